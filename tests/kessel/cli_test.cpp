// kessel-cli from outside: every command on a real tree, as a script would run it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/collection.h"
#include "database/sqlformat.h"
#include "fixture.h"
#include "platform/text.h"
#include "runprogram.h"

using namespace kessel_test;

namespace {

// The built program; under Wine the build tree is reached through drive Z:.
std::string CliPath() {
  // On a platform with backslash paths, an absolute POSIX build path is rewritten for Wine:
  // "/b/kessel-cli.exe" becomes "Z:\b\kessel-cli.exe". Otherwise the path is used as given.
  std::string path = KESSEL_CLI;
  if (platform::PathDelim == '\\' && path.starts_with('/')) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    path = "Z:" + path;
  }
  return path;
}

// The CLI prints UTF-8 while the test's paths are CP932 (such as the "\x83\x5C" folder), so
// expected output is converted before comparing.
std::string Utf8(const std::string& cp932) {
  return platform::Cp932ToUtf8(cp932);
}

// SetUp creates the db folder for every test, and Cli prepends "--db-folder" so each command uses
// it. Run passes arguments unchanged, for "--help" and for a chosen db folder. Programs run in the
// temp folder.
struct CliFixture : ::testing::Test {
  TempDir dir;
  std::string db = dir / "db";
  std::string disk = dir / "disk";

  ProgramRun Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {"--db-folder", db});
    return Run(args);
  }
  ProgramRun Run(const std::vector<std::string>& args) {
    return RunProgram(CliPath(), args, dir.path());
  }
  void SetUp() override { ASSERT_TRUE(platform::CreateDir(db)); }
};

// Exit status 0 is for help, 2 for each usage error (always with a "kessel-cli: " prefix), and 1
// for a runtime failure such as a missing database folder.
TEST_F(CliFixture, HelpAndUsageErrors) {
  const ProgramRun help = Run({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_TRUE(help.Out.starts_with("kessel-cli [--db-folder DIR] COMMAND ...\n")) << help.Out;
  EXPECT_NE(
      help.Out.find("  count                                   entries recorded in download.db\n"),
      std::string::npos);

  const std::vector<std::vector<std::string>> usage_errors = {
      {},
      {"frobnicate"},
      {"folder-update"},
      {"folder-update", "x"},
      {"folder-update", "99"},  // an unknown id
      {"folder-add", disk, "--workers", "0"},
      {"search", "1", "--from", "nowhere"},
      {"move", "1"},
      {"list-add", "a.sfv", "--category", "7"},
      {"lists", "--bogus"},
  };
  for (const auto& args : usage_errors) {
    const ProgramRun run = Cli(args);
    EXPECT_EQ(run.Status, 2) << (args.empty() ? "" : args[0]) << run.Err;
    EXPECT_TRUE(run.Err.starts_with("kessel-cli: ")) << run.Err;
  }
  const ProgramRun nowhere = Run({"--db-folder", dir / "no-such-folder", "folders"});
  EXPECT_EQ(nowhere.Status, 1);
  EXPECT_NE(nowhere.Err.find("foldercache.db"), std::string::npos) << nowhere.Err;
}

// The disk holds three files in three folders (disk, sub, "\x83\x5C"); saved/d.bin lies outside it
// and is known only to download.db.
TEST_F(CliFixture, RegisterUpdateAddListsSearchAndMove) {
  const std::string a = Join(disk, "a.bin"), tricky = Join(Join(disk, "sub"), kTrickyName),
                    c = Join(Join(disk, "\x83\x5C"), "c.rar"), saved = Join(dir / "saved", "d.bin");
  Put(a, "alpha");
  Put(tricky, "tricky");
  Put(c, "charlie");
  Put(saved, "delta");
  // dupvault's databases: a recorded download outside the registered folder.
  database::CreateCollectionTables(Join(db, "static.db"));
  {
    database::TSQLiteDB conn;
    ASSERT_TRUE(conn.OpenOrCreate(Join(db, "download.db")));
    ASSERT_TRUE(conn.Exec(
        "CREATE TABLE dlfile_crcdata(dlday integer,fullpath text NOT NULL,filename text NOT "
        "NULL,fileext text, crc integer, size integer);"));
    ASSERT_TRUE(conn.Exec(
        database::FormatSQL("INSERT INTO dlfile_crcdata VALUES (45000,'%s','d.bin','.bin',%u,5);",
                            {std::string_view(saved), Crc("delta")})));
  }
  Put(dir / "set.sfv", "; list\r\na.bin D0E0396A\r\n\"" + kTrickyName + "\" 010CEBDF\r\n");
  Put(dir / "set.csv", "c.rar,7,6EDB45A6,cd1\r\nmissing.bin,1,12345678\r\n");
  Put(dir / "set.crc",
      "name         size       date       crc      memo\r\n"
      "------------ ---------- ---------- -------- ----\r\n"
      "d.bin                 5 2020-01-01 9643FED9 memo\r\n");

  ProgramRun run = Cli({"folder-add", disk, "--name", "disk 'one'", "--workers", "2"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "registered\t1\tdisk 'one'\nfolder\t1\t3 folders\t3 files found\t3 checksummed\n");
  EXPECT_EQ(Cli({"folders"}).Out, Utf8("1\tdisk 'one'\t" + disk + "\t3\n"));

  // After new.bin is added, the update finds 4 files but checksums only the new one, while the
  // rebuild checksums all 4.
  Put(Join(disk, "new.bin"), "newfile");
  run = Cli({"folder-update", "1"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "folder\t1\t3 folders\t4 files found\t1 checksummed\n");
  run = Cli({"folder-rebuild", "1", "--workers", "1"});
  EXPECT_EQ(run.Out, "folder\t1\t3 folders\t4 files found\t4 checksummed\n");

  // The missing list is reported on stderr and sets status 1, but the lists after it are still
  // added; ids 1 to 3 go to the three lists that exist.
  run = Cli({"list-add", dir / "set.sfv", dir / "set.csv", dir / "missing.csv", dir / "set.crc"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "added\t1\tset.sfv\t2\nadded\t2\tset.csv\t2\nadded\t3\tset.crc\t1\n");
  EXPECT_EQ(run.Err, Utf8("kessel-cli: list file not found: " + (dir / "missing.csv") + "\n"));
  run = Cli({"category-add", "cat;1"});
  EXPECT_EQ(run.Out, "category\t1\tcat;1\n");
  EXPECT_EQ(Cli({"list-add", dir / "set.csv", "--category", "1"}).Out, "added\t4\tset.csv\t2\n");
  // Categories come first, then collections by descending id. The last field is the category id,
  // with -1 for none.
  EXPECT_EQ(Cli({"lists"}).Out,
            "category\t1\tcat;1\n"
            "collection\t4\tset.csv\t2\t\t1\n"
            "collection\t3\tset.crc\t1\t\t-1\n"
            "collection\t2\tset.csv\t2\t\t-1\n"
            "collection\t1\tset.sfv\t2\t\t-1\n");

  // Each source on its own, both, and given files.
  run = Cli({"search", "1", "--from", "cache"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Utf8("a.bin\t-1\tD0E0396A\t" + a + "\n" + kTrickyName + "\t-1\t010CEBDF\t" +
                          tricky + "\n2 files OK, 0 files missed or damaged\n"));
  run = Cli({"search", "3", "--from", "db"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Utf8("d.bin       \t5\t9643FED9\t" + saved +
                          "\n1 files OK, 0 files missed or damaged\n"));
  EXPECT_EQ(Cli({"search", "3", "--from", "cache"}).Status, 1);
  run = Cli({"search", "2"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, Utf8("c.rar\t7\t6EDB45A6\t" + c + "\nmissing.bin\t1\t12345678\t\n" +
                          "1 files OK, 1 files missed or damaged\n"));
  // "--files" scans the given folders, so d.bin in saved is found without either database.
  run = Cli({"search", "1", "--files", disk, dir / "saved"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.substr(run.Out.rfind("2 files")), "2 files OK, 0 files missed or damaged\n");
  EXPECT_EQ(Cli({"count"}).Out, "1\n");

  // The move with its three after-move steps.
  const std::string out = dir / "out";
  // c.rar goes into the subfolder cd1 named by its list entry. The emptied "\x83\x5C" folder is
  // removed, static.db gains the moved row, crcfile.db keeps only the unmoved entry and records
  // out as the folder, and the folder listing is unchanged.
  run = Cli({"move", "2", "--to", out});
  EXPECT_EQ(run.Status, 0) << run.Err;
  const std::string target = Join(Join(out, "cd1"), "c.rar");
  EXPECT_EQ(run.Out,
            Utf8("moved\t" + c + "\t" + target + "\nresult\t1 entries moved\tcollection kept\n"));
  EXPECT_EQ(platform::ReadWholeFile(target).value_or(""), "charlie");
  EXPECT_FALSE(platform::FileExists(c));
  EXPECT_FALSE(platform::DirectoryExists(Join(disk, "\x83\x5C")));  // emptied, removed
  EXPECT_EQ(Rows(Join(db, "static.db"),
                 "SELECT n.collectionname, d.filename, d.subdir FROM collection_crcdata d, "
                 "collectionnames n WHERE d.collectionid = n.collectionid;",
                 3),
            std::vector<std::string>{"set.csv|c.rar|cd1"});
  EXPECT_EQ(Rows(Join(db, "crcfile.db"),
                 "SELECT filename FROM collection_crcdata WHERE collectionid = 2;"),
            std::vector<std::string>{"missing.bin"});
  EXPECT_EQ(Rows(Join(db, "crcfile.db"),
                 "SELECT foldername FROM collectionfolder WHERE collectionid = 2;"),
            std::vector<std::string>{out});
  EXPECT_EQ(Cli({"folders"}).Out, Utf8("1\tdisk 'one'\t" + disk + "\t3\n"));

  // With the steps switched off, everything but the files stays as it was.
  run = Cli(
      {"move", "1", "--to", out, "--from", "cache", "--no-static", "--keep-list", "--keep-cache"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(platform::ReadWholeFile(Join(out, kTrickyName)).value_or(""), "tricky");
  EXPECT_EQ(platform::ReadWholeFile(Join(out, "a.bin")).value_or(""), "alpha");
  EXPECT_EQ(Rows(Join(db, "static.db"), "SELECT COUNT(*) FROM collection_crcdata;"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(Rows(Join(db, "crcfile.db"),
                 "SELECT COUNT(*) FROM collection_crcdata WHERE collectionid = 1;"),
            std::vector<std::string>{"2"});
  EXPECT_EQ(Cli({"folders"}).Out, Utf8("1\tdisk 'one'\t" + disk + "\t3\n"));

  // Removing the only registered folder leaves "folders" with no output.
  EXPECT_EQ(Cli({"folder-remove", "1"}).Status, 0);
  EXPECT_EQ(Cli({"folders"}).Out, "");
}

}  // namespace
