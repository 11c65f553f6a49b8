// The desktops players run the launcher on, each started from nothing by a test and ended with it, with the
// player's pointer and keyboard and, where the desktop allows it, its screen:
// - a bare X server (Xvfb): no window manager, no work area;
// - X with a window manager that publishes a work area (openbox) and a panel of the test's own holding a strut;
// - weston, the reference Wayland compositor, with its desktop shell and panel, nested in an X server of its own
//   so that the test can give it input and read its screen;
// - mutter, GNOME's compositor, headless with a virtual monitor; input through its remote-desktop interface; its
//   screen cannot be read without a screen-cast stack, so a test sees it only through what the program does.
// Starting one that does not come up throws: a missing compositor fails the test, it never skips it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/graphics/image.h"
#include "support/linux/background_process.h"
#include "support/linux/x_display.h"

namespace tarsel::test {

class Desktop {
 public:
  virtual ~Desktop() = default;

  virtual std::string name() const = 0;
  virtual bool wayland() const = 0;
  // What a program started on this desktop finds in its environment, and what is taken out of it (a Wayland
  // desktop's program has no X display to fall back to, so a program that did not take Wayland fails).
  virtual std::map<std::string, std::string> Environment() const = 0;
  virtual std::vector<std::string> RemovedVariables() const { return {}; }

  gfx::Rect Screen() const { return screen_; }
  // What the desktop gives a maximised window: the screen less its panels.
  virtual gfx::Rect WorkArea() const = 0;
  // The screen's pixels, where the desktop can be captured.
  virtual std::optional<gfx::Image> Capture() const = 0;

  // The player's pointer and keyboard; each call has reached the desktop when it returns (which is not to say the
  // desktop has acted on it: a compositor delivers input to the window that holds the pointer or the keyboard
  // when it gets to it, so a test first waits until the window it means has them).
  virtual void MovePointer(int x, int y) = 0;
  // Presses and releases the left button where the pointer is.
  virtual void ClickHere() = 0;
  // Presses and releases one key, by its X name ("Return", "Escape").
  virtual void PressKey(const std::string& name) = 0;

  // The X display of an X desktop (nullptr on Wayland): the tests read window geometry and shapes there.
  virtual const XDisplay* x() const { return nullptr; }

 protected:
  explicit Desktop(const gfx::Rect& screen) : screen_(screen) {}

 private:
  gfx::Rect screen_;
};

// An X server of the test's own (Xvfb, 24 bits), its root painted in one colour so that what a window lets through
// can be told from black; the connection the test keeps to it.
class XServer {
 public:
  XServer(const std::string& folder, int width, int height, gfx::Rgb root_colour = {38, 84, 124});
  const std::string& display_name() const { return name_; }
  const XDisplay& display() const { return *display_; }

 private:
  std::unique_ptr<BackgroundProcess> process_;
  std::string name_;
  std::unique_ptr<XDisplay> display_;
};

// Each desktop keeps its files (logs, sockets, settings) in `folder`, which must exist and outlive it.
std::unique_ptr<Desktop> StartBareX(const std::string& folder, int width = 1280, int height = 800);
std::unique_ptr<Desktop> StartOpenbox(const std::string& folder);
std::unique_ptr<Desktop> StartWeston(const std::string& folder);
std::unique_ptr<Desktop> StartMutter(const std::string& folder);

}  // namespace tarsel::test
