#include "support/linux/launcher_test.h"

#include <gdk/gdkx.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/text/texts.h"
#include "platform_linux/glib_owners.h"
#include "platform_linux/gobject_ptr.h"
#include "support/linux/event_pump.h"
#include "support/linux/test_desktop.h"

namespace tarsel::test {

XWindow XWindowOf(const ui::Form& form) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(form.window()));
  return window ? GDK_WINDOW_XID(window) : 0;
}

gfx::Rect ScreenRectOf(const ui::Form& form) {
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(form.window()));
  if (!window) return {};
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  return {x, y, x + gdk_window_get_width(window), y + gdk_window_get_height(window)};
}

bool ShownOnTheScreen(const ui::Form& form) {
  const XWindow window = XWindowOf(form);
  if (!window) return false;
  const std::vector<XWindow> shown = TestDisplay().WindowsOf(getpid());
  return std::find(shown.begin(), shown.end(), window) != shown.end();
}

bool WaitForLoad(WebKitWebView* view) {
  return PumpUntil([&] {
    return webkit_web_view_get_uri(view) && !webkit_web_view_is_loading(view) &&
           webkit_web_view_get_estimated_load_progress(view) >= 1.0;
  });
}

std::string RunScript(WebKitWebView* view, const std::string& script) {
  struct Outcome {
    bool done = false;
    std::string text;
  } outcome;
  webkit_web_view_evaluate_javascript(
      view, script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Outcome*>(data);
        GError* raw_error = nullptr;
        const GObjectPtr<JSCValue> value = GObjectPtr<JSCValue>::Adopt(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw_error));
        const GErrorOwner error(raw_error);
        if (error) {
          out->text = std::string("<error: ") + error->message + ">";
        } else if (value) {
          const GStringOwner text(jsc_value_to_string(value.get()));
          out->text = text ? text.get() : "";
        }
        out->done = true;
      },
      &outcome);
  if (!PumpUntil([&] { return outcome.done; })) return "<error: no answer>";
  return outcome.text;
}

std::string SaveScreenshot(const gfx::Image& picture, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(TARSEL_BINARY_DIR) / "test-screenshots";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  std::vector<guchar> rgb;
  rgb.reserve(picture.pixels.size() * 3);
  for (const uint32_t p : picture.pixels) {
    const gfx::Rgb c = gfx::ColorOf(p);
    rgb.insert(rgb.end(), {c.r, c.g, c.b});
  }
  const auto pixbuf = GObjectPtr<GdkPixbuf>::Adopt(gdk_pixbuf_new_from_data(
      rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, picture.width, picture.height, picture.width * 3, nullptr, nullptr));
  gdk_pixbuf_save(pixbuf.get(), path.c_str(), "png", nullptr, nullptr);
  return path;
}

std::string PlainPage(const std::string& css_colour, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>html, body { margin: 0; height: 100%; "
         "background: " +
         css_colour + "; }</style></head><body>" + body + "</body></html>";
}

void LauncherTest::SetUp() {
  // The pointer rests in the screen's corner, where no window of a test lies: a window that opens under it
  // would see the pointer enter.
  const gfx::Rect screen = TestDisplay().Screen();
  TestDisplay().MovePointer(screen.right - 1, screen.bottom - 1);
  ServeLoginPage(PlainPage("#132617"));
  // The download host offers nothing newer (an empty manifest): the start-up work ends without a box.
  download_host_ = std::make_unique<RecordingHttpHost>(std::vector<ScriptedAnswer>(4, ScriptedAnswer::Ok("")));
  setenv("TARSEL_GAME_HOST", site_.address().c_str(), 1);
  setenv("TARSEL_DOWNLOAD_HOST", download_host_->address().c_str(), 1);
}

void LauncherTest::StartLauncher() {
  app_ = std::make_unique<ui::Application>();
  app_->SetTitle(kApplicationTitle);
  app_->CreateForm(ui::FormLogin);
  app_->CreateForm(ui::FormMain);
  ui::FormLogin->Show();
}

void LauncherTest::WaitForLoginPage() { ASSERT_TRUE(WaitForLoad(login().browser->view())) << "no login page"; }

void LauncherTest::WaitForShownLoginWindow() {
  ASSERT_TRUE(PumpUntil([&] { return ShownOnTheScreen(login()); })) << "the login window was never shown";
}

void LauncherTest::StartAndWaitForShownLoginPage() {
  StartLauncher();
  WaitForLoginPage();
  if (!HasFatalFailure()) WaitForShownLoginWindow();
}

void LauncherTest::TearDown() {
  app_.reset();
  ui::FormLogin = nullptr;
  ui::FormMain = nullptr;
  // The X server forgets the windows before the next test looks at the screen.
  XSync(gdk_x11_get_default_xdisplay(), False);
}

}  // namespace tarsel::test
