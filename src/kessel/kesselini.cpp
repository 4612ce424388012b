/*
 * Loads and saves kessel's settings through an in-memory INI image: the collection folder under
 * Folders and three boolean keys under Option. One table of key names and member pointers drives
 * both functions, so reading and writing walk the same keys in the same order.
 */
#include "kessel/kesselini.h"

#include "platform/ini.h"

namespace kessel {
namespace {

constexpr char kFolders[] = "Folders";
constexpr char kCollectionDir[] = "CollectionDir";
constexpr char kOption[] = "Option";

struct OptionKey {
  const char* Name;
  bool KesselSettings::*Field;
};
// In the order they are written.
constexpr OptionKey kOptionKeys[] = {
    {"AddToStaticDB", &KesselSettings::AddToStaticDB},
    {"RemoveFromFolder", &KesselSettings::RemoveFromFolder},
    {"RemoveFromCRC", &KesselSettings::RemoveFromCRC},
};

}  // namespace

KesselSettings LoadKesselIni(const std::string& path, const std::string& default_collection_dir) {
  KesselSettings s;
  platform::IniImage ini(path);
  // A failed load is replaced by a fresh image for the same path, so each read below falls back to
  // its default.
  if (!ini.Load()) ini = platform::IniImage(path);
  s.CollectionDir = ini.ReadString(kFolders, kCollectionDir, default_collection_dir);
  for (const OptionKey& key : kOptionKeys) {
    s.*key.Field = ini.ReadBool(kOption, key.Name, s.*key.Field);
  }
  return s;
}

bool SaveKesselIni(const std::string& path, const KesselSettings& settings) {
  platform::IniImage ini(path);
  // A file that cannot be loaded is not written at all, and false is returned.
  if (!ini.Load()) return false;
  ini.WriteString(kFolders, kCollectionDir, settings.CollectionDir);
  for (const OptionKey& key : kOptionKeys) ini.WriteBool(kOption, key.Name, settings.*key.Field);
  return ini.Save();
}

}  // namespace kessel
