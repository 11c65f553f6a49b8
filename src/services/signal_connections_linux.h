// GTK and GLib callbacks into C++: every handler runs behind a guard that stops any exception at the C
// boundary (the error box shows it and the program goes on), and each object's handlers are disconnected when
// the object that connected them goes, so no signal reaches a C++ object that no longer exists.
#pragma once

#include <glib-object.h>

#include <functional>
#include <utility>
#include <vector>

#include "services/exception_report.h"

namespace tarsel {

template <typename Signature>
struct SignalHandler;

// A handler of a signal whose C callback is Ret (*)(Instance*, Args..., gpointer user_data).
template <typename Ret, typename... Args>
struct SignalHandler<Ret(Args...)> {
  std::function<Ret(Args...)> body;
  Ret on_error;

  static Ret Invoke(gpointer, Args... args, gpointer self) {
    auto* handler = static_cast<SignalHandler*>(self);
    return Guarded(handler->on_error, [&] { return handler->body(args...); });
  }
  static void Free(gpointer self, GClosure*) { delete static_cast<SignalHandler*>(self); }
};

template <typename... Args>
struct SignalHandler<void(Args...)> {
  std::function<void(Args...)> body;

  static void Invoke(gpointer, Args... args, gpointer self) {
    auto* handler = static_cast<SignalHandler*>(self);
    Guarded([&] { handler->body(args...); });
  }
  static void Free(gpointer self, GClosure*) { delete static_cast<SignalHandler*>(self); }
};

// The handlers one C++ object has connected. Declare it after the owners of the instances it connects to,
// so that it is destroyed, and the handlers disconnected, while the instances are still held.
class SignalConnections {
 public:
  SignalConnections() = default;
  ~SignalConnections() { DisconnectAll(); }
  SignalConnections(const SignalConnections&) = delete;
  SignalConnections& operator=(const SignalConnections&) = delete;

  // `Signature` is the signal's own, without the instance and the user data: for example
  // gboolean(GdkEventButton*) for "button-press-event". The body's exceptions stop at the guard, and then
  // `on_error` is what the signal gets back.
  template <typename Signature, typename Body, typename... OnError>
  void Connect(gpointer instance, const char* signal, Body&& body, OnError... on_error) {
    using Handler = SignalHandler<Signature>;
    auto* handler = new Handler{std::forward<Body>(body), on_error...};
    const gulong id =
        g_signal_connect_data(instance, signal, G_CALLBACK(&Handler::Invoke), handler, &Handler::Free, GConnectFlags{});
    connections_.push_back({instance, id});
  }

  void DisconnectAll() {
    for (const auto& [instance, id] : connections_) {
      if (g_signal_handler_is_connected(instance, id)) g_signal_handler_disconnect(instance, id);
    }
    connections_.clear();
  }

 private:
  std::vector<std::pair<gpointer, gulong>> connections_;
};

}  // namespace tarsel
