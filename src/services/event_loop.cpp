#include "services/event_loop.h"

namespace tarsel {
namespace {

EventLoop* g_loop = nullptr;

}  // namespace

void SetEventLoop(EventLoop* loop) { g_loop = loop; }

bool ServeWaitingEvents() {
  // Without a loop (code that runs before the application object, or a test without one) nothing waits.
  if (!g_loop) return true;
  g_loop->ProcessMessages();
  return !g_loop->terminated();
}

void RequestQuit() {
  if (g_loop) g_loop->Terminate();
}

bool QuitRequested() { return g_loop && g_loop->quit_requested(); }

}  // namespace tarsel
