// The player's pointer and keyboard on a headless mutter, through its remote-desktop interface on the session bus
// (the one remote-desktop servers use): a session of the test's own, held as long as this object lives.
#pragma once

#include <gio/gio.h>

#include <string>

#include "platform_linux/gobject_ptr.h"

namespace tarsel::test {

class RemoteDesktopInput {
 public:
  // Connects to the bus at `bus_address` and starts a session; throws when mutter does not answer.
  explicit RemoteDesktopInput(const std::string& bus_address);
  ~RemoteDesktopInput();
  RemoteDesktopInput(const RemoteDesktopInput&) = delete;
  RemoteDesktopInput& operator=(const RemoteDesktopInput&) = delete;

  // Puts the pointer at (x, y) of the screen: the session's motions are relative and unaccelerated, so the pointer
  // is first pushed into the top-left corner, where the screen stops it, then moved from there.
  void MovePointer(int x, int y);
  // A press and release of the left button where the pointer is.
  void Click();
  // A press and release of the key named (X key names: "Return").
  void PressKey(const std::string& name);

 private:
  void Call(const char* method, GVariant* parameters);

  GObjectPtr<GDBusConnection> bus_;
  std::string session_;
};

}  // namespace tarsel::test
