// Names come from strangers (article subjects, CRC list files) and go into statements as
// quoted texts. Whatever their bytes, each must be stored as one value and read back
// unchanged but for the code page conversion every stored text passes through, and no
// row of any table may appear or vanish. A NUL byte cannot go into a statement: such a
// text must be refused, not cut short.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "database/collection.h"
#include "database/db_operate.h"
#include "platform/text.h"

using namespace crclist;
using namespace database;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The file lives in memory-backed /dev/shm, one per fuzzing process, made once and
// removed at exit.
const std::string& DatabaseFile() {
  // Never destroyed, so that the clean-up at exit can still name it.
  static const std::string& path = *[] {
    auto* p =
        new std::string("/dev/shm/qorv-collection-fuzz-" + std::to_string(::getpid()) + ".db");
    ::unlink(p->c_str());
    CreateCollectionTables(*p);
    std::atexit([] { ::unlink(DatabaseFile().c_str()); });
    return p;
  }();
  return path;
}

// The first column of the first row, as text.
std::string Query(const std::string& sql) {
  TSQLiteDB db;
  TFreeSQLiteResult rows;
  Check(db.Open(DatabaseFile(), false) && db.Exec(sql, &rows) && rows->Next() == 1);
  return rows->GetText(0);
}

void EmptyTables() {
  TSQLiteDB db;
  Check(db.Open(DatabaseFile(), false));
  for (const char* table : {"collectionnames", "collection_crcdata", "collectionfolder"}) {
    Check(db.Exec(std::string("DELETE FROM ") + table + ";"));
  }
}

// What a stored text reads back as: code page 932 through UTF-8 and back.
std::string Stored(const std::string& text) {
  return platform::Utf8ToCp932(platform::Cp932ToUtf8(text));
}

bool Storable(const std::string& text) {
  return text.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  TFileInfo entry;
  entry.FileName = in.ConsumeRandomLengthString(300);
  entry.SubDir = in.ConsumeRandomLengthString(300);
  entry.CRC = in.ConsumeIntegral<uint32_t>();
  entry.Size = in.ConsumeIntegral<int32_t>();
  const std::string folder = in.ConsumeRemainingBytesAsString();
  const std::string& name = entry.FileName;
  const std::string& path = DatabaseFile();
  EmptyTables();

  const int32_t inserted = InsertCollection(path, name, -1);
  Check((inserted > 0) == Storable(name));
  // Entries go only into a collection that exists: one with a plain name when this one
  // was refused.
  const int32_t id = inserted > 0 ? inserted : InsertCollection(path, "fallback", -1);
  Check(id > 0);
  if (inserted > 0) {
    Check(FindCollectionId(path, name) == (name.empty() ? -1 : id));
    NameValueList listed;
    Check(SelectAllCollections(path, listed));
    // An empty name removes its line rather than setting it.
    Check(listed.Count() == (Stored(name).empty() ? 0u : 1u));
    Check(listed.Value(std::to_string(id)) == Stored(name));
  }

  TCRCBase entries;
  entries.Add(&entry);
  const bool entry_storable = Storable(entry.FileName) && Storable(entry.SubDir);
  Check(InsertCollectionEntries(path, id, &entries) == entry_storable);
  TCRCBase back;
  Check(SelectCollectionEntries(path, id, &back));
  Check(back.GetCount() == (entry_storable ? 1 : 0));
  if (entry_storable) {
    const TFileInfo* e = back.GetItem(0);
    Check(e->FileName == Stored(entry.FileName) && e->SubDir == Stored(entry.SubDir));
    Check(e->CRC == entry.CRC && e->Size == entry.Size && e->Extra.empty());
  }

  StoreCollectionFolder(path, id, folder);
  Check(SelectCollectionFolder(path, id) == (Storable(folder) ? Stored(folder) : ""));

  // Nothing else was written, and the schema is whole.
  Check(Query("SELECT COUNT(*) FROM collectionnames;") == "1");
  Check(Query("SELECT COUNT(*) FROM collection_crcdata;") == (entry_storable ? "1" : "0"));
  Check(Query("SELECT COUNT(*) FROM collectionfolder;") == (Storable(folder) ? "1" : "0"));
  Check(Query("SELECT COUNT(*) FROM sqlite_master;") == "9");
  return 0;
}
