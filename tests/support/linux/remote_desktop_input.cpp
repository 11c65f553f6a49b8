#include "support/linux/remote_desktop_input.h"

#include <gdk/gdk.h>
#include <linux/input-event-codes.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform_linux/glib_owners.h"

namespace tarsel::test {
namespace {

constexpr char kService[] = "org.gnome.Mutter.RemoteDesktop";
constexpr char kSessionInterface[] = "org.gnome.Mutter.RemoteDesktop.Session";

using GVariantOwner = std::unique_ptr<GVariant, FreeWith<g_variant_unref>>;

GVariantOwner CallOrThrow(GDBusConnection* bus, const char* path, const char* interface, const char* method,
                          GVariant* parameters, const GVariantType* reply) {
  GError* raw_error = nullptr;
  GVariantOwner result(g_dbus_connection_call_sync(bus, kService, path, interface, method, parameters, reply,
                                                   G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &raw_error));
  const GErrorOwner error(raw_error);
  if (error) throw std::runtime_error(std::string(method) + ": " + error->message);
  return result;
}

}  // namespace

RemoteDesktopInput::RemoteDesktopInput(const std::string& bus_address) {
  GError* raw_error = nullptr;
  bus_ = GObjectPtr<GDBusConnection>::Adopt(g_dbus_connection_new_for_address_sync(
      bus_address.c_str(),
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &raw_error));
  const GErrorOwner error(raw_error);
  if (error) throw std::runtime_error(std::string("the session bus: ") + error->message);
  // mutter takes its name on the bus a moment after its Wayland socket is there.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    try {
      const GVariantOwner created = CallOrThrow(bus_.get(), "/org/gnome/Mutter/RemoteDesktop", kService,
                                                "CreateSession", nullptr, G_VARIANT_TYPE("(o)"));
      const char* path = nullptr;
      g_variant_get(created.get(), "(&o)", &path);
      session_ = path;
      break;
    } catch (const std::runtime_error&) {
      if (std::chrono::steady_clock::now() >= until) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  Call("Start", nullptr);
  // mutter gives the seat a keyboard only when a session first sends a key: until then no window can be given the
  // keyboard focus, and the first key a test sent would make the keyboard and be lost. A modifier, pressed and
  // released before any program's window is there, makes it at the start, as a player's keyboard is there.
  PressKey("Shift_L");
}

RemoteDesktopInput::~RemoteDesktopInput() {
  try {
    Call("Stop", nullptr);
  } catch (...) {
    // mutter may be gone already; the session ends with the connection anyway.
  }
}

void RemoteDesktopInput::Call(const char* method, GVariant* parameters) {
  CallOrThrow(bus_.get(), session_.c_str(), kSessionInterface, method, parameters, nullptr);
}

void RemoteDesktopInput::MovePointer(int x, int y) {
  Call("NotifyPointerMotionRelative", g_variant_new("(dd)", -100000.0, -100000.0));
  Call("NotifyPointerMotionRelative", g_variant_new("(dd)", static_cast<double>(x), static_cast<double>(y)));
}

void RemoteDesktopInput::Click() {
  Call("NotifyPointerButton", g_variant_new("(ib)", BTN_LEFT, TRUE));
  Call("NotifyPointerButton", g_variant_new("(ib)", BTN_LEFT, FALSE));
}

void RemoteDesktopInput::PressKey(const std::string& name) {
  const guint keysym = gdk_keyval_from_name(name.c_str());
  if (keysym == GDK_KEY_VoidSymbol) throw std::runtime_error("no key " + name);
  Call("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, TRUE));
  Call("NotifyKeyboardKeysym", g_variant_new("(ub)", keysym, FALSE));
}

}  // namespace tarsel::test
