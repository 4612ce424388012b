/*
 * Implements kessel-cli's commands on top of the finder's folder cache, CRC list store, result
 * list and move engine. Run parses the arguments and resolves the database folder. It then builds
 * a Context over both stores and dispatches by command name to a handler that returns the exit
 * status. Handlers check their words and options first: malformed input prints the usage text,
 * while an id that names nothing prints only an error, both with status 2. Results go to stdout as
 * tab-separated lines, and diagnostics go to stderr with a "kessel-cli: " prefix.
 */
#include "kessel/cli/commands.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "kessel/cli/commandline.h"
#include "kessel/cli/console.h"
#include "kessel/cli/progressline.h"
#include "kessel/crcfilelist.h"
#include "kessel/dbcount.h"
#include "kessel/dbfolder.h"
#include "kessel/expandfolders.h"
#include "kessel/foldercache.h"
#include "kessel/moveactions.h"
#include "kessel/resultlist.h"
#include "platform/fs.h"
#include "platform/path.h"

namespace kessel::cli {
namespace {

// Printed to stdout for a lone help argument, and to stderr after each usage problem.
constexpr char kUsageText[] =
    "kessel-cli [--db-folder DIR] COMMAND ...\n"
    "  folders                                 id, name, path and cached files of each "
    "registered folder\n"
    "  folder-add PATH [--name NAME] [--workers N]   register a folder and build its cache\n"
    "  folder-update ID [--workers N]          cache the files not cached yet\n"
    "  folder-rebuild ID [--workers N]         cache every file again\n"
    "  folder-remove ID\n"
    "  lists                                   categories and collections: ids, names, entries, "
    "folders\n"
    "  list-add FILE... [--category ID]        add SFV / CSV / CRC list files as collections\n"
    "  category-add NAME\n"
    "  search ID [--from db|cache|all] [--files PATH...]\n"
    "  move ID --to DIR [--from db|cache|all] [--no-static] [--keep-list] [--keep-cache]\n"
    "  count                                   entries recorded in download.db\n"
    "\n"
    "Without --db-folder the database folder is the one the finder uses. search and move look\n"
    "in all sources unless --from or --files says otherwise. Output is tab-separated.\n"
    "Exit status: 0 done, 1 when a search missed entries or something failed, 2 for usage\n"
    "errors (also an unknown id).\n";

// Used when --workers is absent; a given value must lie in 1..kMostWorkers.
constexpr int kDefaultWorkers = 5;
constexpr int kMostWorkers = 1024;

// No newline is added, so callers pass whole lines such as Tabbed's.
void Out(const std::string& text) {
  Write(Stream::Out, text);
}

void Err(const std::string& text) {
  Write(Stream::Err, "kessel-cli: " + text + "\n");
}

// Every usage error prints its problem, then the full usage text, and yields status 2.
int Usage(const std::string& problem) {
  Err(problem);
  Write(Stream::Err, kUsageText);
  return kUsage;
}

// An argument that parses but names nothing: no usage text, the same status.
int BadArgument(const std::string& problem) {
  Err(problem);
  return kUsage;
}

// Joins the fields with tabs and ends the line: {"added", "7", "a.sfv"} gives "added\t7\ta.sfv\n".
std::string Tabbed(std::initializer_list<std::string> fields) {
  std::string line;
  for (const std::string& f : fields) line += (line.empty() ? "" : "\t") + f;
  return line + "\n";
}

// What every command works on.
struct Context {
  // Refers to the caller's CommandLine, which must outlive the Context.
  const CommandLine& Args;
  DatabasePaths Paths;
  FolderCache Cache;
  CRCFileList Lists;
  RunningRegistrations Registrations;

  // Members initialise in declaration order, so Cache and Lists read their paths from the already
  // moved-in Paths member, not from the moved-from parameter.
  Context(const CommandLine& args, DatabasePaths paths)
      : Args(args),
        Paths(std::move(paths)),
        Cache(Paths.FolderCacheDBPath),
        Lists(Paths.CRCFileDBPath) {}
};

// Parses the word at index as an id in 0..0x7FFFFFFF; a missing word or a non-number gives
// nullopt, which callers turn into a usage error.
std::optional<int32_t> IdWord(const CommandLine& args, std::size_t index = 0) {
  if (args.Words.size() <= index) return std::nullopt;
  const auto n = ParseNumber(args.Words[index], 0, 0x7FFFFFFF);
  if (!n) return std::nullopt;
  return static_cast<int32_t>(*n);
}

// nullopt only when --workers is given but is not a whole number from 1 to 1024.
std::optional<int> Workers(const CommandLine& args) {
  const std::string* w = args.Option("--workers");
  if (!w) return kDefaultWorkers;
  return ParseNumber(*w, 1, kMostWorkers);
}

// The database file must be there after its creation; a folder that does not exist or
// cannot be written leaves it out.
bool DatabaseReady(const std::string& path) {
  // Callers run this right after LoadFolders, EnsureDatabase or LoadTree, so it sees the file as
  // those calls left it.
  if (platform::FileExists(path)) return true;
  Err("cannot open or create the database " + path);
  return false;
}

// Runs a cache build to its end, with the progress line, and reports it.
int RunBuild(Context& c, int32_t folder_id, bool rebuild, int workers) {
  // A null build means the cache could not be started; the result is status 1 without a summary.
  auto build = c.Cache.StartCache(folder_id, rebuild, workers);
  if (!build) {
    Err("cannot build the cache of folder " + std::to_string(folder_id) + " in " +
        c.Paths.FolderCacheDBPath);
    return kMissedOrFailed;
  }
  {
    ProgressLine line("caching");
    // Polls every 200 ms, redrawing the counts until the builder ends; the braces end the
    // ProgressLine before the summary is written.
    while (!build->WaitFinished(200)) {
      line.Show(build->CRCDone(), build->FilesQueued(), build->BytesDone(), build->BytesQueued());
    }
  }
  Out(Tabbed({"folder", std::to_string(folder_id),
              std::to_string(build->FoldersFound()) + " folders",
              std::to_string(build->FilesFound()) + " files found",
              std::to_string(build->CRCDone()) + " checksummed"}));
  if (build->NamesSkipped() > 0) {
    Err(std::to_string(build->NamesSkipped()) +
        " file names cannot be held in code page 932 and were skipped");
  }
  if (build->FilesTooLarge() > 0) {
    Err(std::to_string(build->FilesTooLarge()) + " files of 4 GiB or more were skipped");
  }
  // Queued files that never got a CRC: 10 queued with 8 checksummed reports 2 unread.
  const uint32_t unread = build->FilesQueued() - build->CRCDone();
  if (unread > 0) Err(std::to_string(unread) + " files could not be read and were skipped");
  if (!build->LastError().empty()) Err(build->LastError());
  // Skipped or unreadable files and a caught error are only reported on stderr; the build itself
  // still counts as done.
  return kDone;
}

// Reloads the whole folder list and scans it; nullopt for an id that is not registered.
std::optional<RegisteredFolder> FindFolder(Context& c, int32_t id) {
  for (RegisteredFolder& f : c.Cache.LoadFolders()) {
    if (f.FolderId == id) return f;
  }
  return std::nullopt;
}

int Folders(Context& c) {
  const auto folders = c.Cache.LoadFolders();
  if (!DatabaseReady(c.Paths.FolderCacheDBPath)) return kMissedOrFailed;
  for (const RegisteredFolder& f : folders) {
    // One row per folder: id, name, path and its cached-file count, which is queried separately
    // for each folder.
    Out(Tabbed({std::to_string(f.FolderId), f.Name, f.FolderPath,
                std::to_string(c.Cache.CachedFileCount(f.FolderId))}));
  }
  return kDone;
}

int FolderAdd(Context& c) {
  if (c.Args.Words.size() != 1) return Usage("folder-add takes one folder");
  const auto workers = Workers(c.Args);
  if (!workers) return Usage("--workers takes a number from 1 to " + std::to_string(kMostWorkers));
  const std::string& path = c.Args.Words[0];
  if (!platform::DirectoryExists(path)) {
    Err("no such folder: " + path);
    return kMissedOrFailed;
  }
  // Without --name, the folder is registered and printed under its path.
  const std::string* name = c.Args.Option("--name");
  c.Cache.EnsureDatabase();
  if (!DatabaseReady(c.Paths.FolderCacheDBPath)) return kMissedOrFailed;
  int32_t id = -1;
  // id is read only on Registered; the other outcomes return status 1 first.
  switch (c.Cache.RegisterFolder(name ? *name : path, path, id)) {
    case FolderCache::RegisterResult::AlreadyRegistered:
      Err("folder already registered: " + path);
      return kMissedOrFailed;
    case FolderCache::RegisterResult::Failed:
      Err("cannot register the folder in " + c.Paths.FolderCacheDBPath);
      return kMissedOrFailed;
    case FolderCache::RegisterResult::Registered:
      break;
  }
  Out(Tabbed({"registered", std::to_string(id), name ? *name : path}));
  // A newly registered folder is built with rebuild set, as folder-rebuild does.
  return RunBuild(c, id, true, *workers);
}

int FolderBuild(Context& c, bool rebuild) {
  const auto id = IdWord(c.Args);
  // Command names the message, so folder-update and folder-rebuild share this check.
  if (!id || c.Args.Words.size() != 1) return Usage(c.Args.Command + " takes one folder id");
  const auto workers = Workers(c.Args);
  if (!workers) return Usage("--workers takes a number from 1 to " + std::to_string(kMostWorkers));
  if (!FindFolder(c, *id)) return BadArgument("unknown folder id " + std::to_string(*id));
  return RunBuild(c, *id, rebuild, *workers);
}

int FolderRemove(Context& c) {
  const auto id = IdWord(c.Args);
  if (!id || c.Args.Words.size() != 1) return Usage("folder-remove takes one folder id");
  if (!FindFolder(c, *id)) return BadArgument("unknown folder id " + std::to_string(*id));
  c.Cache.RemoveFolder(*id);
  return kDone;
}

int Lists(Context& c) {
  // Prints one collection row: id, name, entry count, collection folder and category id.
  const auto collection = [&](const TreeNode& n) {
    Out(Tabbed({"collection", std::to_string(n.Rec.CollectionId), n.Text,
                std::to_string(c.Lists.EntryCount(n.Rec.CollectionId)),
                c.Lists.GetCollectionFolder(n.Rec.CollectionId),
                std::to_string(n.Rec.CategoryId)}));
  };
  const auto tree = c.Lists.LoadTree();
  if (!DatabaseReady(c.Paths.CRCFileDBPath)) return kMissedOrFailed;
  // A category row is followed by its child collections; a top-level node that is not a category
  // prints as a collection on its own.
  for (const TreeNode& node : tree) {
    if (node.IsCategory()) {
      Out(Tabbed({"category", std::to_string(node.Rec.CategoryId), node.Text}));
      for (const TreeNode& child : node.Children) collection(child);
    } else {
      collection(node);
    }
  }
  return kDone;
}

int ListAdd(Context& c) {
  if (c.Args.Words.empty()) return Usage("list-add takes one or more list files");
  // -1 is passed on when --category is absent.
  int32_t category = -1;
  if (const std::string* cat = c.Args.Option("--category")) {
    const auto n = ParseNumber(*cat, 0, 0x7FFFFFFF);
    // The category is checked once before any file, so a bad id adds nothing.
    if (!n || !FindCategory(c.Lists.LoadTree(), *n))
      return BadArgument("unknown category id " + *cat);
    category = *n;
  }
  int status = kDone;
  // Every file is tried. Added continues past the status line, while each failure's break reaches
  // it and sets status 1.
  for (const std::string& file : c.Args.Words) {
    const AddListOutcome added = c.Lists.AddCRCFile(file, category);
    switch (added.Result) {
      case AddListResult::Added:
        Out(Tabbed({"added", std::to_string(added.CollectionId), added.Name,
                    std::to_string(added.Entries)}));
        continue;
      case AddListResult::Missing:
        Err("list file not found: " + file);
        break;
      case AddListResult::NotAList:
        Err("not an SFV, CSV or CRC list file: " + file);
        break;
      case AddListResult::Unreadable:
        Err("cannot read the list file " + file);
        break;
      case AddListResult::Refused:
        Err("cannot add " + file + " to " + c.Paths.CRCFileDBPath);
        break;
    }
    status = kMissedOrFailed;
  }
  return status;
}

int CategoryAdd(Context& c) {
  if (c.Args.Words.size() != 1) return Usage("category-add takes one name");
  const int32_t id = c.Lists.AddCategory(c.Args.Words[0]);
  if (id == -1) {
    Err("cannot add the category to " + c.Paths.CRCFileDBPath);
    return kMissedOrFailed;
  }
  Out(Tabbed({"category", std::to_string(id), c.Args.Words[0]}));
  return kDone;
}

// Loads the collection and searches it as the options say; kDone, or the status of a
// usage error.
int Search(Context& c, ResultList& list, int32_t id) {
  // The collection is loaded and shown first; rows is its entry count before any search.
  c.Lists.LoadCollection(id, list.GetList());
  list.ShowList();
  const int rows = list.RowCount();
  // --files searches only the named files and folders, expanded by FilesOfPaths, and excludes
  // --from.
  if (c.Args.HasFiles) {
    if (c.Args.Files.empty()) return Usage("--files takes one or more files or folders");
    if (c.Args.Option("--from")) return Usage("--files and --from exclude each other");
    const std::vector<std::string> files = FilesOfPaths(c.Args.Files);
    int lost = 0;
    for (const std::string& f : files) {
      // A name with '?' that does not exist as given is counted as one whose characters code page
      // 932 could not hold.
      if (f.find('?') != std::string::npos && !platform::FileExists(f)) ++lost;
    }
    if (lost > 0) {
      Err(std::to_string(lost) + " file names cannot be held in code page 932 and were skipped");
    }
    ProgressLine line("searching");
    const int unreadable = list.SearchFromFiles(
        files, [&](int done) { line.Show(uint64_t(done), uint64_t(files.size())); });
    line.Clear();
    if (unreadable > 0)
      Err(std::to_string(unreadable) + " files could not be read and were skipped");
    return kDone;
  }
  const std::string* from = c.Args.Option("--from");
  const std::string source = from ? *from : "all";
  if (source != "db" && source != "cache" && source != "all") {
    return Usage("--from takes db, cache or all");
  }
  // db covers "db" and "all", and cache covers "cache" and "all".
  const bool db = source != "cache", cache = source != "db";
  ProgressLine line("searching");
  // Progress spans one pass per source: 50 rows with both sources give a total of 100, and the
  // cache pass then shows 50 + done.
  const uint64_t total = uint64_t(rows) * ((db && cache) ? 2 : 1);
  if (db) {
    // A missing or unreadable download.db is only reported; SearchFromDB still runs with that
    // path.
    if (c.Paths.DownloadDBPath.empty()) {
      Err("download.db not found in " + c.Paths.Folder);
    } else if (!CountDownloadEntries(c.Paths.DownloadDBPath)) {
      Err("cannot read the database " + c.Paths.DownloadDBPath);
    }
    list.SearchFromDB(c.Paths.DownloadDBPath, [&](int done) { line.Show(uint64_t(done), total); });
  }
  if (cache) {
    if (!platform::FileExists(c.Paths.FolderCacheDBPath)) {
      Err("no folder cache in " + c.Paths.Folder);
    }
    // This offset makes the cache pass continue where the database pass ended.
    const uint64_t before = db ? uint64_t(rows) : 0;
    list.SearchFromCache(c.Paths.FolderCacheDBPath,
                         [&](int done) { line.Show(before + uint64_t(done), total); });
  }
  // Rows that were not found do not change the status here; callers judge them.
  return kDone;
}

void PrintRows(ResultList& list) {
  // The result text is fetched before the rows are read, and printed after them as the summary
  // line.
  const std::string text = list.GetResultText();
  for (int i = 0; i < list.RowCount(); ++i) {
    const ResultRow row = list.Row(i);
    Out(Tabbed({row.FileName, row.SizeText, row.CRCText, row.FoundPath}));
  }
  Out(text + "\n");
}

int SearchCommand(Context& c) {
  const auto id = IdWord(c.Args);
  if (!id || c.Args.Words.size() != 1) return Usage("search takes one collection id");
  const auto tree = c.Lists.LoadTree();
  const TreeNode* node = FindCollection(tree, *id);
  if (!node) return BadArgument("unknown collection id " + std::to_string(*id));
  ResultList list;
  if (const int usage = Search(c, list, *id); usage != kDone) return usage;
  PrintRows(list);
  // Status 1 as soon as any entry stayed unfound.
  return list.FoundRows() == list.RowCount() ? kDone : kMissedOrFailed;
}

int MoveCommand(Context& c) {
  const auto id = IdWord(c.Args);
  if (!id || c.Args.Words.size() != 1) return Usage("move takes one collection id");
  const std::string* to = c.Args.Option("--to");
  if (!to || to->empty()) return Usage("move needs --to DIR");
  if (c.Args.HasFiles) return Usage("move searches the databases; --files is for search");
  const auto tree = c.Lists.LoadTree();
  const TreeNode* node = FindCollection(tree, *id);
  if (!node) return BadArgument("unknown collection id " + std::to_string(*id));
  // The name is copied out of the tree before the move and passed on to MoveFilesTo.
  const std::string name = node->Text;
  ResultList list;
  if (const int usage = Search(c, list, *id); usage != kDone) return usage;
  // Called as PrintRows does before rows are used; the text itself is not needed here.
  list.GetResultText();

  AfterMoveSteps steps;
  // Each flag drops one after-move step; with no flags, all three steps run.
  steps.AddToStaticDB = !c.Args.Flag("--no-static");
  steps.RemoveFromCRC = !c.Args.Flag("--keep-list");
  steps.RemoveFromFolder = !c.Args.Flag("--keep-cache");
  // A missing static.db only warns; the move still goes ahead.
  if (steps.AddToStaticDB && c.Paths.StaticDBPath.empty()) {
    Err("static.db not found in " + c.Paths.Folder + "; the moved files are not registered");
  }
  // The collection's folder is set to the target before any file moves.
  c.Lists.SetCollectionFolder(*id, *to);
  MoveReport report;
  MoveFilesToResult result;
  {
    ProgressLine line("moving");
    const int rows = list.RowCount();
    result = MoveFilesTo(list, *to, *id, name, steps,
                         MoveContext{c.Lists, c.Cache, c.Paths.StaticDBPath, c.Registrations},
                         report, [&](int done) { line.Show(uint64_t(done), uint64_t(rows)); });
  }
  // Each report list becomes tagged rows: moved with from and to, deleted with its path, left with
  // path and reason.
  for (const auto& m : report.Moved) Out(Tabbed({"moved", m.From, m.To}));
  for (const auto& d : report.Deleted) Out(Tabbed({"deleted", d}));
  for (const auto& l : report.Left) Out(Tabbed({"left", l.Path, l.Reason}));
  for (const auto& u : report.Unsafe) {
    Err("entry left where it is, its name or sub-folder would leave " + *to + ": " + u.SubDir +
        " " + u.FileName);
  }
  Out(Tabbed({"result", std::to_string(result.MovedEntries) + " entries moved",
              result.CollectionRemoved ? "collection removed" : "collection kept"}));
  // CR and LF become blanks so the failure stays on Err's single line.
  if (!result.Ok && report.Failed) {
    std::string message = report.FailureMessage;
    for (char& ch : message) {
      if (ch == '\r' || ch == '\n') ch = ' ';
    }
    Err(message);
  }
  // Waits on the running registrations with -1; a false result gives status 1.
  if (!c.Registrations.WaitForNone(-1)) return kMissedOrFailed;
  // Status 1 also when entries were left for unsafe names, even if the move itself succeeded.
  return report.Failed || !report.Unsafe.empty() ? kMissedOrFailed : kDone;
}

int Count(Context& c) {
  if (c.Paths.DownloadDBPath.empty()) {
    Err("download.db not found in " + c.Paths.Folder);
    return kMissedOrFailed;
  }
  // An empty optional means the database could not be read.
  const auto count = CountDownloadEntries(c.Paths.DownloadDBPath);
  if (!count) {
    Err("cannot read the database " + c.Paths.DownloadDBPath);
    return kMissedOrFailed;
  }
  Out(std::to_string(*count) + "\n");
  return kDone;
}

}  // namespace

int Run(const std::vector<std::string>& args, const std::string& program_folder) {
  // Help is recognised only as the sole argument; "--help" among other arguments reaches the
  // parser and fails as an unknown option.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    Out(kUsageText);
    return kDone;
  }
  std::string error;
  const auto cl = ParseCommandLine(args, error);
  if (!cl) return Usage(error);
  // --db-folder overrides the folder the finder itself uses.
  const std::string folder =
      cl->DatabaseFolder.empty() ? ResolveDatabaseFolder(program_folder) : cl->DatabaseFolder;
  Context c(*cl, LocateDatabases(folder));

  using Command = std::function<int(Context&)>;
  // Maps each command name to its handler; the two folder-build commands differ only in the
  // rebuild flag.
  const std::map<std::string, Command> commands = {
      {"folders", Folders},
      {"folder-add", FolderAdd},
      {"folder-update", [](Context& x) { return FolderBuild(x, false); }},
      {"folder-rebuild", [](Context& x) { return FolderBuild(x, true); }},
      {"folder-remove", FolderRemove},
      {"lists", Lists},
      {"list-add", ListAdd},
      {"category-add", CategoryAdd},
      {"search", SearchCommand},
      {"move", MoveCommand},
      {"count", Count},
  };
  const auto it = commands.find(cl->Command);
  // An unknown command is a usage error, checked only after the Context is built.
  if (it == commands.end()) return Usage("unknown command " + cl->Command);
  const int status = it->second(c);
  // Registrations into static.db finish before the program ends.
  c.Registrations.WaitForNone(-1);
  return status;
}

}  // namespace kessel::cli
