// The X server under Wine, as the player's hands and eyes: Wine runs native programs too, so the tests
// drive the real pointer with xdotool and read a window's real shape with xwininfo.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tarsel::test {

struct UnixResult {
  int exit_code = -1;
  std::string output;  // stdout and stderr
};

// Runs a shell command line of this machine (/bin/sh -c) and waits for it, dispatching this thread's messages
// meanwhile with `serve` (the test's own pump unless given; a test of the program's message loop passes that).
UnixResult RunUnix(const std::string& command, const std::function<void()>& serve = {});

// The X window behind a top-level Wine window (0 when it has none yet).
unsigned long XWindowOf(HWND window);

// Whether the X server shows a top-level window (of any process) where Windows has it: its X window is viewable at
// the window's rectangle. Wine maps a window's X window after the window is visible to Windows; a click sent in
// between falls through to whatever lies below.
bool ShownOnTheXServer(HWND window);

// The rectangles of a window's bounding shape, relative to the window, as the X server holds them.
struct ShapeRect {
  int x, y, width, height;
};
std::vector<ShapeRect> XShapeOf(HWND window);

// Real pointer input through the X server (xdotool), in screen pixels. Button 1 left, 2 middle, 3 right.
void XMoveTo(int x, int y);
void XClick(int x, int y, int button = 1);
void XDrag(int from_x, int from_y, int to_x, int to_y, int button = 1);

}  // namespace tarsel::test
