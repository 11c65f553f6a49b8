// What the windows of the test's own thread are told: every message fetched from the thread's queue (input and
// posted messages) and every message sent to one of them, in order, read through the thread's own hooks.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tarsel::test {

struct LoggedMessage {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  bool sent;  // sent to the window procedure (true) or fetched from the queue (false)
};

// Records from construction until destruction; several logs of one thread may be alive at once, each
// recording everything.
class MessageLog {
 public:
  enum class MenuLoops {
    kLeave,  // menus open and close as they would
    kEnd,    // a menu loop that starts is ended at once and noted, so a test that looks for a menu that
             // should never open does not wait on it
  };
  explicit MessageLog(MenuLoops menus = MenuLoops::kLeave);
  ~MessageLog();
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  std::vector<LoggedMessage> Entries() const { return entries_; }
  // The logged messages that satisfy `match`.
  std::vector<LoggedMessage> Matching(const std::function<bool(const LoggedMessage&)>& match) const;
  // True once a message `message` with `wparam` was fetched from the queue (a key given by its virtual key).
  bool Fetched(UINT message, WPARAM wparam) const;
  // True once a message `message` was sent to `window` (any window when null).
  bool Sent(UINT message, HWND window = nullptr) const;
  // True once a menu loop ran in this thread (noted only with MenuLoops::kEnd).
  bool MenuLoopRan() const { return menu_loops_ > 0; }
  void Clear();

 private:
  friend struct MessageHooks;
  MenuLoops menus_;
  std::vector<LoggedMessage> entries_;
  int menu_loops_ = 0;
};

// Real key strokes through the X server (xdotool key syntax, for example "alt+space Escape"), given while the
// top-level `window` has the X input focus; Wine hands them to the window that has the keyboard focus.
// `serve` dispatches this thread's messages meanwhile (see RunUnix).
void PressKeys(HWND window, const std::string& keys, const std::function<void()>& serve = {});

}  // namespace tarsel::test
