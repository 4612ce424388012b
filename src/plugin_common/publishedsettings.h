// A plug-in's switches, kept in its settings file and read by host threads on every call:
// the file's path and the switches form one immutable state, replaced whole when the path
// arrives, the file is read or a confirmed dialog saves new switches.
#pragma once

#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "plugin_common/published.h"

namespace plugin_common {

template <class Settings>
class TPublishedSettings {
 public:
  struct State {
    Settings Values;
    std::string Path;  // empty until known
  };
  // The plug-in's readers and writers of its section (false: the file cannot be read or
  // written; a failed read leaves the values as they were).
  using LoadFn = bool (*)(const std::string& path, Settings& values);
  using SaveFn = bool (*)(const std::string& path, const Settings& values);

  TPublishedSettings(LoadFn load, SaveFn save) : load_(load), save_(save) {}

  // What a call reads; valid for as long as the caller holds it.
  std::shared_ptr<const State> Current() const { return state_.Get(); }

  void SetPath(std::string path) {
    Change([&](State& s) {
      s.Path = std::move(path);
      return true;
    });
  }

  // Reads the switches when the path is known; false when the file exists but cannot be
  // read (the switches then stay).
  bool Load() {
    return Change([&](State& s) { return s.Path.empty() || load_(s.Path, s.Values); },
                  /*publish_on_failure=*/false);
  }

  // Publishes the switches and saves them; false when saving failed, also when no path
  // is known yet. The new switches are in use either way.
  bool Confirm(const Settings& values) {
    return Change([&](State& s) {
      s.Values = values;
      return !s.Path.empty() && save_(s.Path, s.Values);
    });
  }

 private:
  // Applies a change to a copy of the current state under the writers' lock; an
  // exception counts as failure.
  template <class Edit>
  bool Change(Edit edit, bool publish_on_failure = true) {
    std::lock_guard lock(write_mutex_);
    auto next = std::make_shared<State>(*state_.Get());
    bool ok = false;
    try {
      ok = edit(*next);
    } catch (const std::exception&) {
    }
    if (ok || publish_on_failure) state_.Publish(std::move(next));
    return ok;
  }

  LoadFn load_;
  SaveFn save_;
  TPublished<State> state_;
  std::mutex write_mutex_;  // one writer at a time
};

}  // namespace plugin_common
