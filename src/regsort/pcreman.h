// regsort's pattern table: an ordered list of entries, each naming the article text it
// looks at (its match target), a regular expression with capturing parentheses and an
// output pattern in which $1 ... $9 stand for the captured texts. The table is stored in
// the INI file "pcretable", one section per entry in table order.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "crclist/taglist.h"

namespace regex {
class CompiledRegex;
class MatchData;
}  // namespace regex

namespace regsort {

// The five texts of one article that an entry can be matched against. An entry's target
// number selects one; any other number selects an empty text.
struct TMatchTarget {
  enum Number : int32_t { kGroupName = 0, kGroupAlias, kSubject, kFrom, kFileName };

  std::string GroupName;
  std::string GroupAlias;  // the host's alias of the group; GroupName when it has none
  std::string Subject;
  std::string From;  // poster
  std::string FileName;

  const std::string& Text(int32_t target) const;
};

// The caption of a target number in the table's list (code page 932); empty for a number
// outside 0-4.
std::string TargetCaption(int32_t target);

// Where one subpattern matched in the text; an unset subpattern has no length.
struct CapturedText {
  std::size_t Start = 0;
  std::size_t End = 0;
};

// Expands an output pattern after a match, scanning it byte by byte: "$N" (N = 1-9) becomes
// the text of subpattern N (groups[N]) when N < groups.size() and that subpattern matched
// at least one byte, and nothing otherwise; "\" keeps the byte after it as it is (a final
// "\" goes); every other byte stays. Inserted text is never scanned again. Every 0x5C byte
// is an escape, also the second byte of a double-byte character: tables written for this
// rule put "\\" where such a character is meant, and changing that would change their
// results.
std::string ExpandFormat(std::string_view format, std::string_view text,
                         std::span<const CapturedText> groups);

class TPCRE;

// Told the first time an entry gives up on a text (see TPCRE::Apply), on whichever thread
// was running it.
using TGaveUpReport = std::function<void(const TPCRE& entry)>;

// One table entry. Its expression is compiled on first use and kept; a pattern that does
// not compile is remembered as such and yields nothing until the entry is assigned anew.
class TPCRE {
 public:
  TPCRE(std::string pattern, std::string format);
  ~TPCRE();
  TPCRE(const TPCRE&) = delete;
  TPCRE& operator=(const TPCRE&) = delete;

  // Replaces both texts and forgets the compiled expression, a failed compilation and
  // having given up.
  void Assign(std::string pattern, std::string format);
  const std::string& GetPattern() const { return Pattern; }
  const std::string& GetFormat() const { return Format; }
  bool Compiled() const { return Code.load(std::memory_order_acquire) != nullptr; }
  // The pattern was compiled and failed.
  bool Broken() const { return CompileFailed.load(std::memory_order_acquire); }
  // A text has needed more work than an entry may do (below).
  bool GaveUp() const { return HasGivenUp.load(std::memory_order_acquire); }

  // Matches the expression (without regard to letter case) against the whole text and
  // returns the output pattern expanded, or "" when the pattern does not compile, has no
  // capturing parentheses, does not match, sets no subpattern, or the output pattern is
  // empty. An execution error counts as no match.
  //
  // The work of one execution is bounded, whatever the pattern and the text (a pattern
  // that backtracks over a long text could otherwise hold the host's thread for minutes):
  // a text that needs more gives no match, and the first time that happens the entry says
  // so through `report`.
  std::string Apply(std::string_view text) const;
  // The same with match data of the caller's, which a table reuses for all its entries; it
  // is used when it holds enough pairs for this expression.
  std::string Apply(std::string_view text, regex::MatchData& match,
                    const TGaveUpReport& report = {}) const;

 private:
  const regex::CompiledRegex* Compile() const;

  std::string Pattern;
  std::string Format;  // stored under the key "Format"
  // Owned. Set once by whichever thread compiles first; the host may run the rule on
  // several threads at once.
  mutable std::atomic<regex::CompiledRegex*> Code{nullptr};
  mutable std::atomic<bool> CompileFailed{false};
  mutable std::atomic<bool> HasGivenUp{false};
};

// The ordered table. It owns its entries and takes no locks: once a rule has published it,
// it is only read (by the host's calls of the rule, on any thread); the settings dialog
// edits a clone, which replaces it whole when confirmed.
class TPCREManager {
 public:
  TPCREManager() = default;
  ~TPCREManager();
  TPCREManager(const TPCREManager&) = delete;
  TPCREManager& operator=(const TPCREManager&) = delete;

  // Appends an entry and returns its index.
  int32_t Add(std::string pattern, std::string format, int32_t target);
  // A table with the same entries, patterns, formats and targets, compiled anew on use:
  // what the settings dialog edits while the host goes on matching with this one.
  std::unique_ptr<TPCREManager> Clone() const;
  // Removes and destroys an entry; an index not below the count is ignored.
  void Delete(int32_t index);
  int32_t Count() const { return static_cast<int32_t>(List.GetCount()); }
  // Entry access; bad indices raise the tagged list's EListError.
  TPCRE& Item(int32_t index) const;
  int32_t Target(int32_t index) const;
  void SetTarget(int32_t index, int32_t target);
  // Swaps two entries together with their targets.
  void Exchange(int32_t i, int32_t j);

  // The three columns of an entry's row in the settings dialog's list: the target's
  // caption, the pattern and the output pattern.
  std::array<std::string, 3> FillListItem(int32_t index) const;
  // Lets editor change one entry: it gets the entry's pattern, output pattern and target
  // and answers whether the user confirmed them. False, with the entry unchanged, for an
  // index not below the count or an unconfirmed edit; a confirmed one is assigned (its
  // compiled expression goes) and true.
  struct EditedEntry {
    std::string Pattern;
    std::string Format;
    int32_t Target = 0;
  };
  bool Edit(int32_t index, const std::function<bool(EditedEntry&)>& editor);

  // Runs the table in order over the texts. Policy 0 returns the first non-empty result;
  // any other policy joins every entry's result, without a separator. An entry that gives
  // up for the first time is reported to `report`.
  std::string Match(const TMatchTarget& target, int32_t policy,
                    const TGaveUpReport& report = {}) const;

  // Writes the table over every section the file held: sections "0", "1", ... with the
  // keys "Pattern", "Format" and "Target". Raises EFOpenError / EFCreateError (with the
  // file name) when the file cannot be read or written.
  void SaveToFile(const std::string& path) const;
  // Appends one entry per section of the file, in file order, whatever the sections are
  // named; missing keys read as "" and a missing or non-numeric "Target" as 0. Nothing is
  // compiled. A missing file adds nothing; one that cannot be read raises EFOpenError.
  void LoadFromFile(const std::string& path);

 private:
  // Tag: the target number; pointer: a TPCRE owned by this table.
  crclist::TTaggedList List;
};

}  // namespace regsort
