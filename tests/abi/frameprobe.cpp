// A plug-in on the shared frame that does nothing of its own, so that the frame's entry
// points can be watched alone: two handlers, one withdrawn by name and one left to the
// frame, and a start-up that fails when a file "fail-start" lies beside the DLL.
#include <stdexcept>

#include "platform/fs.h"
#include "plugin_frame/plugin.h"

using namespace plugin_frame;

namespace {

int32_t __stdcall Handler(int32_t, int32_t, int32_t, int32_t, int32_t) {
  return 1;
}

constexpr HandlerRegistration kRegistrations[] = {
    {hostabi::kHostReady, Handler, 0, 0},
    {hostabi::kDownloadEnd, Handler, 3, 1},
};
constexpr HandlerWithdrawal kWithdrawals[] = {
    {hostabi::kDownloadEnd, Handler, 3},
};

}  // namespace

const PluginDescription& plugin_frame::Description() {
  static const PluginDescription d = {
      .EntryName = u8"枠",
      .EntryDescription = u8"frame probe",
      .SettingsCallback = Handler,
      .Registrations = kRegistrations,
      .Withdrawals = kWithdrawals,
      .Start =
          [] {
            if (platform::FileExists(Module().Folder + "fail-start"))
              throw std::runtime_error("start-up failed");
          },
  };
  return d;
}
