/*
 * Implements TParSorter's handlers on top of the published-settings holder. SetSettingsFolder
 * gives the holder its file path and reloads from it. FileType answers for .par and .par2 names.
 * FileSaved tries the saved file as PAR 2.0, then as PAR 1.0, and hands a matching reader to
 * Refile. FileType and FileSaved each call Current() once, so one call acts on a single settings
 * snapshot throughout.
 */
#include "volsort/sorter.h"

#include "platform/path.h"
#include "platform/text.h"
#include "plugin_common/plugincommon.h"
#include "volsort/par2fmt.h"
#include "volsort/parfmt.h"

namespace volsort {

bool TParSorter::SetSettingsFolder(std::string_view folder, const std::string& module_folder) {
  // No folder at all would put the file at the root of the current drive.
  if (folder.empty()) return true;
  // The delimiter is added here so that both the section move and the file path below are built as
  // dir plus file name.
  const std::string dir = platform::IncludeTrailingPathDelimiter(folder);
  if (!module_folder.empty())
    plugin_common::MoveIniSection(plugin_common::kSettingsFileName, module_folder, dir,
                                  kVolsortSection);
  settings_.SetPath(dir + plugin_common::kSettingsFileName);
  // Load runs only after SetPath, because it reads from the path just set.
  return settings_.Load();
}

int32_t TParSorter::FileType(std::string_view name, char* buffer, int32_t capacity) const {
  // Holding the shared_ptr keeps this snapshot alive even if a reload or a confirmed dialog
  // replaces the state during the call.
  const auto state = Current();
  if (!state->Values.EnableFileType) return 0;
  const std::string ext = platform::ExtractFileExt(name);
  // SameText compares without regard to letter case, so "X.PAR2" matches but "x.par3" does not.
  if (!platform::SameText(ext, ".par") && !platform::SameText(ext, ".par2")) return 0;
  return plugin_common::CopyToHostBuffer(state->Values.FileDesc, buffer, capacity) ? 1 : 0;
}

namespace {

void Refile(TPARBase& reader, const std::string& own, const std::string& saved_path,
            const VolsortSettings& settings, const TSorterHost& host) {
  TCategoryTally tally = TallyEntries(reader, host.Classify);
  // The file handle must be released before the file can move.
  reader.Close();
  // The tally is moved in because the reader that filled it is already closed. When a result comes
  // back, it is appended to the log line after the prefix, which is converted to code page 932.
  const auto moved = MoveToTopCategory(std::move(tally), own, saved_path);
  if (moved && settings.EnableShowLog)
    host.WriteLog(platform::Utf8ToCp932(u8"PARファイルを移動:") + *moved);
}

}  // namespace

void TParSorter::FileSaved(const std::string& file_name, const std::string& saved_path,
                           const TSorterHost& host) const {
  const auto state = Current();
  if (!state->Values.EnableFileMove) return;
  // Computed once, before either reader opens, and shared by both attempts.
  const std::string own = host.Classify(file_name);
  {
    TPAR2 par2;
    if (par2.Open(saved_path) && par2.IsPAR2()) {
      Refile(par2, own, saved_path, state->Values, host);
      return;
    }
    // The first reader's mapping goes before the second maps the file.
  }
  TPAR par1;
  if (par1.Open(saved_path) && par1.IsPAR1()) Refile(par1, own, saved_path, state->Values, host);
}

}  // namespace volsort
