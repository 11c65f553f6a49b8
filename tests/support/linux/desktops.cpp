#include "support/linux/desktops.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

#include "support/linux/remote_desktop_input.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(20ms);
  }
}

std::string LogOf(const BackgroundProcess& process) {
  try {
    return ReadFileBytes(process.log_file());
  } catch (...) {
    return "";
  }
}

void ClickWithTheLeftButton(const XDisplay& display) {
  display.PressButton(1);
  display.ReleaseButton(1);
}

[[noreturn]] void DidNotStart(const std::string& what, const BackgroundProcess& process) {
  throw std::runtime_error(what + " did not start; its log:\n" + LogOf(process));
}

// A runtime folder as the Wayland and D-Bus conventions ask for: the user's own, mode 0700.
std::string RuntimeFolder(const std::string& folder) {
  const std::string runtime = folder + "/runtime";
  std::filesystem::create_directories(runtime);
  chmod(runtime.c_str(), 0700);
  return runtime;
}

// A socket name no other test run uses at the same time.
std::string SocketName(const char* kind) { return std::string("tarsel-") + kind + "-" + std::to_string(getpid()); }

class XDesktop : public Desktop {
 public:
  XDesktop(const std::string& folder, int width, int height)
      : Desktop({0, 0, width, height}), server_(folder, width, height) {}
  bool wayland() const override { return false; }
  std::map<std::string, std::string> Environment() const override {
    return {{"DISPLAY", server_.display_name()}};
  }
  std::vector<std::string> RemovedVariables() const override { return {"WAYLAND_DISPLAY"}; }
  std::optional<gfx::Image> Capture() const override { return server_.display().Capture(Screen()); }
  void MovePointer(int x, int y) override { server_.display().MovePointer(x, y); }
  void ClickHere() override { ClickWithTheLeftButton(server_.display()); }
  void PressKey(const std::string& name) override { server_.display().PressKeys({name}); }
  const XDisplay* x() const override { return &server_.display(); }

 protected:
  XServer server_;
};

class BareX final : public XDesktop {
 public:
  using XDesktop::XDesktop;
  std::string name() const override { return "bare X server"; }
  gfx::Rect WorkArea() const override { return Screen(); }
};

// openbox, and a panel of the test's own along the top that holds a strut, as a desktop's panel or dock does.
class Openbox final : public XDesktop {
 public:
  static constexpr int kPanelHeight = 40;

  explicit Openbox(const std::string& folder) : XDesktop(folder, 1280, 800) {
    const XDisplay& x = server_.display();
    BackgroundProcess::Options options;
    options.environment = Environment();
    options.environment["HOME"] = folder;
    options.environment["XDG_CONFIG_HOME"] = folder + "/config";
    options.removed = RemovedVariables();
    options.log_file = folder + "/openbox.log";
    openbox_ = std::make_unique<BackgroundProcess>(std::vector<std::string>{"openbox", "--sm-disable"}, options);
    // It publishes a work area once it has taken the screen.
    if (!WaitFor([&] { return !x.NumberProperty(x.root(), "_NET_WORKAREA").empty(); }, 20s))
      DidNotStart("openbox", *openbox_);
    Display* d = x.get();
    panel_ = XCreateSimpleWindow(d, x.root(), 0, 0, static_cast<unsigned>(Screen().width()), kPanelHeight, 0, 0,
                                 0x1b2d45);
    x.SetNumbers(panel_, "_NET_WM_WINDOW_TYPE", "ATOM", {static_cast<long>(x.AtomOf("_NET_WM_WINDOW_TYPE_DOCK"))});
    // Where the panel asks to be, or the window manager places it as it places any window.
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    XSetWMNormalHints(d, panel_, &hints);
    // One rectangle for each of the window manager's workspaces; the first is the one shown.
    const std::vector<long> area{0, kPanelHeight, Screen().width(), Screen().height() - kPanelHeight};
    const auto published_area = [&] {
      const std::vector<long> published = x.NumberProperty(x.root(), "_NET_WORKAREA");
      return published.size() >= 4 && std::equal(area.begin(), area.end(), published.begin());
    };
    // openbox publishes a work area before it has taken every window on a busy machine, and a panel mapped in
    // that moment may be left unmanaged (no WM_STATE) or managed without its strut: the panel maps again, or
    // sets its strut again, as a real panel does when it finds no window manager, until the area shows it.
    const auto until = std::chrono::steady_clock::now() + 30s;
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < until) {
      SetStrut(x);
      if (x.NumberProperty(panel_, "WM_STATE", "WM_STATE").empty()) {
        XUnmapWindow(d, panel_);
        XMapWindow(d, panel_);
      }
      XSync(d, False);
      shown = WaitFor(published_area, 3s);
    }
    if (!shown) {
      std::string published;
      for (const long v : x.NumberProperty(x.root(), "_NET_WORKAREA")) published += " " + std::to_string(v);
      DidNotStart("openbox's work area beside the panel (it publishes" + published + ")", *openbox_);
    }
  }
  std::string name() const override { return "X with openbox and a panel"; }
  gfx::Rect WorkArea() const override { return {0, kPanelHeight, Screen().width(), Screen().height()}; }

 private:
  void SetStrut(const XDisplay& x) const {
    x.SetNumbers(panel_, "_NET_WM_STRUT", "CARDINAL", {0, 0, kPanelHeight, 0});
    x.SetNumbers(panel_, "_NET_WM_STRUT_PARTIAL", "CARDINAL",
                 {0, 0, kPanelHeight, 0, 0, 0, 0, 0, 0, Screen().width() - 1, 0, 0});
  }

  std::unique_ptr<BackgroundProcess> openbox_;
  unsigned long panel_ = 0;
};

// weston with its desktop shell, drawing into a window of an X server of its own (the pixman renderer, no GPU), so
// that the pointer and the keyboard reach it and its screen can be read.
class Weston final : public Desktop {
 public:
  // The desktop shell's panel along the top.
  static constexpr int kPanelHeight = 32;

  explicit Weston(const std::string& folder)
      : Desktop({0, 0, 1280, 800}), server_(folder, 1280, 800), runtime_(RuntimeFolder(folder)),
        socket_(SocketName("weston")) {
    // No clock in the panel, so that two pictures of the same desktop are the same.
    WriteFileBytes(folder + "/weston.ini", "[shell]\nclock-format=none\nlocking=false\n");
    BackgroundProcess::Options options;
    options.environment = {{"DISPLAY", server_.display_name()}, {"XDG_RUNTIME_DIR", runtime_},
                           {"HOME", folder}, {"XDG_CONFIG_HOME", folder + "/config"}};
    options.removed = {"WAYLAND_DISPLAY"};
    options.log_file = folder + "/weston.log";
    weston_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman", "--width=1280", "--height=800",
                                 "--idle-time=0", "--socket=" + socket_, "--config=" + folder + "/weston.ini"},
        options);
    // Up once its socket is there and the shell has drawn its panel and its background, and the fade from black it
    // starts with is over: two pictures a moment apart are the same.
    const bool up = WaitFor(
        [&] {
          if (!std::filesystem::exists(runtime_ + "/" + socket_)) return false;
          const XDisplay& x = server_.display();
          if (x.PixelAt(640, kPanelHeight / 2) == gfx::Rgb{0, 0, 0} || x.PixelAt(40, 400) == gfx::Rgb{0, 0, 0})
            return false;
          const gfx::Image first = x.Capture(Screen());
          std::this_thread::sleep_for(300ms);
          return x.Capture(Screen()).pixels == first.pixels;
        },
        30s);
    if (!up) DidNotStart("weston", *weston_);
  }
  std::string name() const override { return "weston"; }
  bool wayland() const override { return true; }
  std::map<std::string, std::string> Environment() const override {
    return {{"WAYLAND_DISPLAY", socket_}, {"XDG_RUNTIME_DIR", runtime_}};
  }
  std::vector<std::string> RemovedVariables() const override { return {"DISPLAY"}; }
  gfx::Rect WorkArea() const override { return {0, kPanelHeight, Screen().width(), Screen().height()}; }
  std::optional<gfx::Image> Capture() const override { return server_.display().Capture(Screen()); }
  void MovePointer(int x, int y) override { server_.display().MovePointer(x, y); }
  void ClickHere() override { ClickWithTheLeftButton(server_.display()); }
  void PressKey(const std::string& name) override { server_.display().PressKeys({name}); }

 private:
  XServer server_;
  std::string runtime_;
  std::string socket_;
  std::unique_ptr<BackgroundProcess> weston_;
};

// mutter as GNOME runs it, without GNOME Shell: headless, one virtual monitor, on a session bus of its own.
class Mutter final : public Desktop {
 public:
  explicit Mutter(const std::string& folder)
      : Desktop({0, 0, 1280, 800}), runtime_(RuntimeFolder(folder)), socket_(SocketName("mutter")) {
    const std::string bus_file = folder + "/bus-address";
    BackgroundProcess::Options options;
    options.environment = {{"XDG_RUNTIME_DIR", runtime_}, {"HOME", folder}, {"XDG_CONFIG_HOME", folder + "/config"},
                           {"GSETTINGS_BACKEND", "memory"}};
    options.removed = {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
    options.log_file = folder + "/mutter.log";
    mutter_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"dbus-run-session", "--", "sh", "-c",
                                 "printf %s \"$DBUS_SESSION_BUS_ADDRESS\" > \"$0\" && exec mutter --headless --wayland "
                                 "--no-x11 --virtual-monitor 1280x800 --wayland-display=\"$1\"",
                                 bus_file, socket_},
        options);
    const bool up = WaitFor(
        [&] {
          return std::filesystem::exists(runtime_ + "/" + socket_) && std::filesystem::exists(bus_file) &&
                 !ReadFileBytes(bus_file).empty();
        },
        30s);
    if (!up) DidNotStart("mutter", *mutter_);
    bus_ = ReadFileBytes(bus_file);
    try {
      input_ = std::make_unique<RemoteDesktopInput>(bus_);
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("mutter's remote desktop: ") + e.what() + "; its log:\n" + LogOf(*mutter_));
    }
  }
  std::string name() const override { return "mutter"; }
  bool wayland() const override { return true; }
  // The session bus stays the test's: without GNOME's accessibility bus on it, the engine's sandbox would not start.
  std::map<std::string, std::string> Environment() const override {
    return {{"WAYLAND_DISPLAY", socket_}, {"XDG_RUNTIME_DIR", runtime_}};
  }
  std::vector<std::string> RemovedVariables() const override { return {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}; }
  gfx::Rect WorkArea() const override { return Screen(); }
  std::optional<gfx::Image> Capture() const override { return std::nullopt; }
  void MovePointer(int x, int y) override { input_->MovePointer(x, y); }
  void ClickHere() override { input_->Click(); }
  void PressKey(const std::string& name) override { input_->PressKey(name); }

 private:
  std::string runtime_;
  std::string socket_;
  std::string bus_;
  std::unique_ptr<BackgroundProcess> mutter_;
  std::unique_ptr<RemoteDesktopInput> input_;
};

}  // namespace

XServer::XServer(const std::string& folder, int width, int height, gfx::Rgb root_colour) {
  const std::string number_file = folder + "/xvfb-display";
  BackgroundProcess::Options options;
  options.log_file = folder + "/xvfb.log";
  options.fd3_file = number_file;
  // Xvfb picks a free display number itself and writes it once it takes clients; -noreset keeps the root as it is
  // painted when a client goes.
  process_ = std::make_unique<BackgroundProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0",
                               std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                               "-noreset"},
      options);
  if (!WaitFor([&] { return std::filesystem::exists(number_file) && ReadFileBytes(number_file).find('\n') !=
                                                                           std::string::npos; },
               20s))
    DidNotStart("Xvfb", *process_);
  const std::string number = ReadFileBytes(number_file);
  name_ = ":" + number.substr(0, number.find('\n'));
  display_ = std::make_unique<XDisplay>(name_);
  Display* d = display_->get();
  XSetWindowBackground(d, display_->root(),
                       (static_cast<unsigned long>(root_colour.r) << 16) | (root_colour.g << 8) | root_colour.b);
  XClearWindow(d, display_->root());
  XSync(d, False);
}

std::unique_ptr<Desktop> StartBareX(const std::string& folder, int width, int height) {
  return std::make_unique<BareX>(folder, width, height);
}
std::unique_ptr<Desktop> StartOpenbox(const std::string& folder) { return std::make_unique<Openbox>(folder); }
std::unique_ptr<Desktop> StartWeston(const std::string& folder) { return std::make_unique<Weston>(folder); }
std::unique_ptr<Desktop> StartMutter(const std::string& folder) { return std::make_unique<Mutter>(folder); }

}  // namespace tarsel::test
