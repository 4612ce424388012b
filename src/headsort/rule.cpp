/*
 * Turns the host's settings folder into the path of the switches' file, and answers both save
 * rules by handing the current switch state and the compiled expressions to the clean-up in
 * subject.h. A rule call reads Current() once, so it works with one set of switches even if a
 * confirmed dialog publishes new ones meanwhile.
 */
#include "headsort/rule.h"

#include "platform/path.h"
#include "plugin_common/plugincommon.h"

namespace headsort {

void THeadsortRule::SetSettingsFolder(std::string_view folder, const std::string& module_folder) {
  // No folder at all would put the file at the root of the current drive.
  if (folder.empty()) return;
  const std::string dir = platform::IncludeTrailingPathDelimiter(folder);
  // Without a known module folder there is no old file to move a section from; the path below is
  // set either way.
  if (!module_folder.empty())
    plugin_common::MoveIniSection(plugin_common::kSettingsFileName, module_folder, dir,
                                  kHeadsortSection);
  switches_.SetPath(dir + plugin_common::kSettingsFileName);
}

int32_t THeadsortRule::Subject(std::string_view subject, std::string_view file_name, char* out,
                               int32_t capacity) const {
  // The shared state that Current() returns is held until this full expression ends, so Values
  // stays valid for the whole clean-up.
  return SubjectRule(subject, file_name, Current()->Values, &expressions_, out, capacity);
}

int32_t THeadsortRule::InitialLetter(std::string_view subject, std::string_view file_name,
                                     char* out, int32_t capacity) const {
  return InitialLetterRule(subject, file_name, Current()->Values, &expressions_, out, capacity);
}

}  // namespace headsort
