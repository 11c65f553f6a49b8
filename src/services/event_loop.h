// The program's event loop as the code below the windows sees it: the transfers serve the windows while they
// wait, and the update ends the program. The application object is the loop and makes itself known here, so
// nothing below the windows needs to know the windows.
#pragma once

namespace tarsel {

class EventLoop {
 public:
  // Dispatches the events that wait and returns.
  virtual void ProcessMessages() = 0;
  // The quit request: returns at once; the loop ends when it next looks for an event.
  virtual void Terminate() = 0;
  virtual bool terminated() const = 0;
  // A quit request has been made (the loop may not have seen it yet).
  virtual bool quit_requested() const = 0;

 protected:
  ~EventLoop() = default;
};

// The loop the two calls below reach: the application object's while it exists, else none.
void SetEventLoop(EventLoop* loop);

// Dispatches the window events that wait and returns; the HTTP transfers call it while they wait, so the
// windows keep painting and the login browser's events run. False once a quit request has been seen.
bool ServeWaitingEvents();

// The quit request: returns at once; the event loop ends when it next looks for an event.
void RequestQuit();

// True once a quit request has been made: the program is ending, and the login window will not show.
bool QuitRequested();

}  // namespace tarsel
