// The result list: the entries of one collection, and for each the paths where a file
// with its CRC-32 was found. Four searches fill it (the download database, the folder
// cache, both, given files); the move works on what they found. The finder's list view
// draws its rows from here; kessel-cli prints them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "crclist/basecrc.h"

namespace kessel {

// The paths found for one entry, kept sorted, compared without regard to letter case,
// each once.
class FoundList {
 public:
  // False when the path is there already.
  bool Add(const std::string& path);
  bool Remove(const std::string& path);
  const std::vector<std::string>& Paths() const { return Paths_; }
  bool empty() const { return Paths_.empty(); }
  std::size_t size() const { return Paths_.size(); }
  void clear() { Paths_.clear(); }

 private:
  std::vector<std::string> Paths_;
};

// What one row shows.
struct ResultRow {
  std::string FileName;
  std::string SizeText;   // signed decimal, -1 for unknown
  std::string CRCText;    // 8 upper-case hexadecimal digits
  std::string FoundPath;  // the first found path once a result is shown, else ""
  enum class Image { None, Missing, Found } State = Image::None;
};

class ResultList {
 public:
  // Called after each step of a search with the number of steps done.
  using Progress = std::function<void(int done)>;

  // The entries; the collection tree loads a collection into it.
  crclist::TCRCBase& GetList() { return List; }
  // One empty found list per entry; no result shown.
  void ShowList();
  // No rows, no found lists; the entries stay.
  void Clear();
  int RowCount() const { return static_cast<int>(Found.size()); }
  ResultRow Row(int index);
  FoundList& FoundOf(int index) { return Found[static_cast<std::size_t>(index)]; }
  bool Searched() const { return Searched_; }

  // Every existing saved path of download.db with an entry's CRC, whatever its size.
  void SearchFromDB(const std::string& path, const Progress& progress = {});
  // Every existing cached path with an entry's CRC, and its size when the entry's is
  // known.
  void SearchFromCache(const std::string& path, const Progress& progress = {});
  // Checksums each given file and adds it to every entry with its CRC. Missing and empty
  // files match nothing; files that cannot be read are skipped, and counted in the
  // result.
  int SearchFromFiles(const std::vector<std::string>& paths, const Progress& progress = {});
  // Shows the result: "%d files OK, %d files missed or damaged".
  std::string GetResultText();
  int FoundRows() const;
  // Forgets what was found; the rows stay.
  void ClearResult();

 private:
  crclist::TCRCBase List;
  std::vector<FoundList> Found;  // one per row
  bool Searched_ = false;
};

}  // namespace kessel
