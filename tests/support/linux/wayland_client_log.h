// What a Wayland compositor told a program, read from the program's own log of its Wayland messages
// (WAYLAND_DEBUG=client): which of its windows holds the pointer and where in it, which holds the keyboard. A
// Wayland client never learns where its windows lie on the screen; the pointer's place in a window is the one thing
// the compositor reports of it, and it is what the compositor delivers a click by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarsel::test {

// A window as the program describes it to the compositor: a top-level window with its title, or a menu (a popup),
// and its size (the window geometry it last set: the window without the shadow it may draw around it).
struct ReportedWindow {
  std::string title;  // empty for a menu
  bool menu = false;
  int width = 0;
  int height = 0;
};

// The pointer over one of the program's windows, at `x`, `y` of that window (from the geometry's top-left corner).
struct ReportedPointer {
  ReportedWindow window;
  int x = 0;
  int y = 0;
};

class WaylandClientLog {
 public:
  // `text` is the program's standard error. The engine's web processes write theirs into it too, with object
  // numbers of their own; they have no windows, so only their requests for surfaces could be mistaken for the
  // program's, and none of those is read.
  explicit WaylandClientLog(const std::string& text);

  // The window the pointer is over, per the last events the compositor sent; nullopt when it is over none.
  const std::optional<ReportedPointer>& pointer() const { return pointer_; }
  // How many pointer events (enter, leave, motion) the program has received: a report after a move of the pointer
  // is new when this has grown.
  int pointer_events() const { return pointer_events_; }
  // The compositor's time stamps (milliseconds of its own clock) on the last pointer event that carries one and on
  // the last press of a pointer button; nullopt before the first.
  std::optional<uint32_t> last_pointer_time() const { return last_pointer_time_; }
  std::optional<uint32_t> last_press_time() const { return last_press_time_; }
  // The window that holds the keyboard focus; nullopt when none does.
  const std::optional<ReportedWindow>& keyboard() const { return keyboard_; }

 private:
  std::optional<ReportedPointer> pointer_;
  int pointer_events_ = 0;
  std::optional<uint32_t> last_pointer_time_;
  std::optional<uint32_t> last_press_time_;
  std::optional<ReportedWindow> keyboard_;
};

}  // namespace tarsel::test
