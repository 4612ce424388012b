// kessel.ini beside the program: the base folder of collection folders and the three
// after-move options.
#pragma once

#include <string>

namespace kessel {

struct KesselSettings {
  std::string CollectionDir;
  bool AddToStaticDB = true;     // register moved entries in static.db
  bool RemoveFromFolder = true;  // drop folder-cache rows with the moved CRCs
  bool RemoveFromCRC = true;     // drop moved entries from their collection in crcfile.db
};

// Reads the file; a missing or unreadable file gives the defaults, with
// default_collection_dir (the user's documents folder, else the program's folder) for
// CollectionDir.
KesselSettings LoadKesselIni(const std::string& path, const std::string& default_collection_dir);
// Writes the four keys, keeping whatever else the file holds; false when it cannot.
bool SaveKesselIni(const std::string& path, const KesselSettings& settings);

}  // namespace kessel
