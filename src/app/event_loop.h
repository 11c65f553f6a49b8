// What code shared by both front ends needs of the program's event loop, implemented by each platform's
// application object.
#pragma once

namespace tarsel {

// Dispatches the window events that wait and returns; the HTTP transfers call it while they wait, so the
// windows keep painting and the login browser's events run. False once a quit request has been seen.
bool ServeWaitingEvents();

// The quit request: returns at once; the event loop ends when it next looks for an event.
void RequestQuit();

}  // namespace tarsel
