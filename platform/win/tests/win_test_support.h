// Helpers for the window manager's tests: a window class whose procedure
// records what its windows receive, names for messages, and a virtual clock.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/apartment.h"
#include "core/clock.h"
#include "win/win.h"

namespace folio::win::test {

std::string MessageName(UINT message);

// Records the messages of the windows it made, as "name: WM_X".
class Recorder {
 public:
  Recorder();
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // A window of the recording class, known by `name` in the log.
  HWND Create(const std::string& name, DWORD style, HWND parent = nullptr, RECT rect = {0, 0, 100, 100},
              DWORD exStyle = 0, UINT_PTR id = 0);
  // Gives a window made elsewhere a name (its messages are logged only when
  // its procedure calls Record).
  void Name(HWND hwnd, const std::string& name);
  void Record(HWND hwnd, UINT message);
  // What happens on a message, before the default handling; answering a
  // value skips the default handling.
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
  void On(UINT message, Handler handler);
  // Drops every handler: a fixture calls it before destroying its windows,
  // since a test body's handlers refer to the body's own locals.
  void DropHandlers();

  // The log, leaving out the messages every action produces in passing
  // (hit tests, cursor shapes, input method context).
  std::vector<std::string> Take();
  std::vector<std::string> TakeAll();
  void Clear();
  // Only these messages are kept from now on (empty: all but the noisy ones).
  void Keep(std::vector<UINT> messages);

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static constexpr const char16_t* kClass = u"FolioTestRecorder";

 private:
  std::map<HWND, std::string> m_names;
  std::vector<std::pair<HWND, UINT>> m_log;
  std::map<UINT, Handler> m_handlers;
  std::vector<UINT> m_keep;
  std::string m_pendingName;
};

// A virtual clock installed for the test's duration.
class VirtualTime {
 public:
  VirtualTime();
  core::VirtualClock& Clock() { return *m_clock; }
  void Advance(int ms) { m_clock->Advance(std::chrono::milliseconds(ms)); }

 private:
  std::shared_ptr<core::VirtualClock> m_clock;
  core::ScopedClock m_scope;
};

// Dispatches everything ready now on the calling thread.
size_t Pump();

}  // namespace folio::win::test
