// Waiting in a GTK test: the GLib main loop keeps running (windows paint, the browser's events arrive) until a
// condition holds or the time is up. Never a fixed sleep: every wait ends as soon as its condition is met.
#pragma once

#include <chrono>
#include <functional>

namespace tarsel::test {

// True once `done` holds; false when `timeout` passed first.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace tarsel::test
