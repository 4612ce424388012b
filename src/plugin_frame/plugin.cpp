/*
 * Carries out the host link's calls through the IHostService function table, and fills the
 * descriptors that answer the host's registration events. Acquire asks the host record for the
 * interface once. Every later call checks the held pointer first, so before Acquire or after
 * Release the calls do nothing, MainWindow gives null and Query gives false. Release clears the
 * pointer, so a second Release returns at once.
 */
#include "plugin_frame/plugin.h"

#include <cstring>
#include <vector>

namespace plugin_frame {

bool HostLink::Acquire(int32_t host_object) {
  auto* object = HostRecord<hostabi::IHostService>(host_object);
  // A null record or a null function table counts as a refusal, and no call is made through it.
  if (object == nullptr || object->vtbl == nullptr) return false;
  void* out = nullptr;
  // A nonzero result and a null out pointer both count as refusals; in either case service_ keeps
  // its old value.
  if (object->vtbl->QueryInterface(object, &hostabi::IID_IHostService, &out) != 0 || out == nullptr)
    return false;
  service_ = static_cast<hostabi::IHostService*>(out);
  return true;
}

void HostLink::Release() {
  if (service_ == nullptr) return;
  service_->vtbl->Release(service_);
  // Clearing the pointer is what turns every later call into a no-op.
  service_ = nullptr;
}

void HostLink::WriteLog(const std::string& text) const {
  if (service_) service_->vtbl->WriteLog(service_, text.c_str(), 0);
}

void HostLink::RegisterHandler(int32_t plugin, int32_t event, hostabi::Handler handler,
                               int32_t index, int32_t flag) const {
  if (service_) service_->vtbl->RegisterHandler(service_, plugin, event, handler, index, flag);
}

void HostLink::UnregisterHandler(int32_t plugin, int32_t event, hostabi::Handler handler,
                                 int32_t index) const {
  if (service_) service_->vtbl->UnregisterHandler(service_, plugin, event, handler, index);
}

void HostLink::RegisterSettingsEntry(int32_t plugin, const hostabi::SettingsEntry* entry) const {
  if (service_) service_->vtbl->RegisterSettingsEntry(service_, plugin, 0, entry, 18);
}

void HostLink::UnregisterSettingsEntry(int32_t plugin) const {
  if (service_) service_->vtbl->UnregisterSettingsEntry(service_, plugin, 0);
}

void* HostLink::MainWindow() const {
  uint32_t hwnd = 0;
  if (!service_ || service_->vtbl->GetMainWindow(service_, &hwnd) != 0) return nullptr;
  // The host gives the window as 32 bits. The value is widened through uintptr_t before it becomes
  // a pointer.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(hwnd));
}

bool HostLink::Query(int32_t code, const std::string& text, std::string& answer,
                     int32_t capacity) const {
  if (!service_ || capacity <= 0) return false;
  // The buffer is one byte longer than capacity and filled with zeros, so it stays terminated even
  // when the host fills every byte. For example, a capacity of 260 gives 261 bytes.
  std::vector<char> buffer(static_cast<std::size_t>(capacity) + 1, '\0');
  if (service_->vtbl->Query(service_, code, text.c_str(), buffer.data(), capacity) != 0)
    return false;
  answer.assign(buffer.data());
  return true;
}

bool FillRuleDescriptor(hostabi::RuleDescriptor& descriptor, hostabi::Handler rule,
                        const std::string& name) {
  descriptor.Rule = rule;
  // The rule is stored before this check, so it is set even when false is returned. The name must
  // be strictly shorter than the capacity: a capacity of 8 takes a 7-byte name but refuses an
  // 8-byte one.
  if (descriptor.NameBuffer == nullptr || descriptor.Capacity <= 0 ||
      name.size() >= static_cast<std::size_t>(descriptor.Capacity))
    return false;
  descriptor.Zero = 0;
  std::memcpy(descriptor.NameBuffer, name.data(), name.size());
  return true;
}

void FillFilterDescriptor(hostabi::FilterDescriptor& descriptor, const std::string& name,
                          hostabi::Handler filter, int32_t flag, hostabi::Handler settings) {
  // Every field after the name is set whatever length the name is cut to.
  plugin_common::CopyToHostBuffer(name, descriptor.NameBuffer, descriptor.Capacity);
  descriptor.Kind = hostabi::kFilterCall;
  descriptor.Field16 = 0;
  descriptor.Filter = filter;
  descriptor.Flag = flag;
  descriptor.Settings = settings;
}

}  // namespace plugin_frame
