#include "ui/web_view_linux.h"

#include <gdk/gdkkeysyms.h>

#include <cmath>
#include <memory>

#include "core/text/texts.h"
#include "platform_linux/glib_owners.h"
#include "ui/download_linux.h"
#include "ui/web_context_linux.h"

namespace tarsel::ui {
namespace {

// The login area has no scroll bars, and its text cannot be selected; form fields stay editable.
constexpr char kLoginAreaStyle[] =
    "html { overflow: hidden !important; }\n"
    "html, body { -webkit-user-select: none !important; user-select: none !important; }\n"
    "input, textarea, [contenteditable] { -webkit-user-select: text !important; user-select: text !important; }\n";

GObjectPtr<WebKitSettings> MakeSettings(WebView::Look look) {
  auto settings = GObjectPtr<WebKitSettings>::Adopt(webkit_settings_new());
  // The page's script messages and errors stay out of sight: nothing is printed, no inspector opens.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), FALSE);
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  // A script's own window.open reaches the host's new-window rule (which drops it or hands off) instead of being
  // swallowed by the engine before anyone sees the address.
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), look == WebView::Look::kLoginArea);
  return settings;
}

GObjectPtr<WebKitUserContentManager> MakeUserContent(WebView::Look look) {
  auto content = GObjectPtr<WebKitUserContentManager>::Adopt(webkit_user_content_manager_new());
  if (look == WebView::Look::kLoginArea) {
    const std::unique_ptr<WebKitUserStyleSheet, FreeWith<webkit_user_style_sheet_unref>> sheet(
        webkit_user_style_sheet_new(kLoginAreaStyle, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
    webkit_user_content_manager_add_style_sheet(content.get(), sheet.get());
  }
  return content;
}

std::string AddressOf(WebKitNavigationAction* action) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  return uri ? uri : "";
}

// Ctrl+N without Shift: the engine's key for a new browser window, which the host claims.
bool IsNewWindowKey(const GdkEventKey& key) {
  const guint modifiers = key.state & gtk_accelerator_get_default_mod_mask();
  return (key.keyval == GDK_KEY_n || key.keyval == GDK_KEY_N) && modifiers == GDK_CONTROL_MASK;
}

// The page zoom the engine gives every page for the desktop's text scaling (GNOME's Large Text, GDK_DPI_SCALE): the
// font resolution over 96, applied to the whole page, and only when it moves more than 2 % from the zoom it applied
// before (WebKitGTK 2.50, refreshInternalScaling). The zoom level a host sets is on top of it.
double EngineTextZoom(double applied, double font_resolution) {
  if (font_resolution <= 0) return applied;
  const double zoom = font_resolution / 96.0;
  return std::abs(zoom / applied - 1.0) > 0.02 ? zoom : applied;
}

MonotonicTime Now() { return std::chrono::steady_clock::now(); }

// What the browser area shows when its web process has ended twice within a minute: a still page, never the
// last frame frozen. Plain text on the page's own background, no script.
std::string StoppedPage() {
  return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body style=\"margin: 0; "
                     "display: flex; height: 100vh; align-items: center; justify-content: center; font: 14px "
                     "sans-serif; color: #333; background: #fff\"><p>") +
         std::string(kPageStoppedText) + "</p></body></html>";
}

}  // namespace

WebView::WebView(Look look, Events events) : events_(std::move(events)) {
  const auto settings = MakeSettings(look);
  const auto content = MakeUserContent(look);
  view_ = GObjectPtr<WebKitWebView>::Adopt(
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SharedWebContext(), "settings", settings.get(),
                                   "user-content-manager", content.get(), nullptr)));
  signals_.Connect<gboolean(WebKitPolicyDecision*, WebKitPolicyDecisionType)>(
      view_.get(), "decide-policy",
      [this](WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) { return DecidePolicy(decision, type); },
      FALSE);
  signals_.Connect<GtkWidget*(WebKitNavigationAction*)>(
      view_.get(), "create",
      [this](WebKitNavigationAction* action) -> GtkWidget* {
        NewWindowRequested(action);
        return nullptr;  // no window of the engine's own, ever
      },
      nullptr);
  // No context menu of any kind: nothing is shown in its place.
  signals_.Connect<gboolean(WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*)>(
      view_.get(), "context-menu", [](WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*) { return TRUE; }, TRUE);
  // The player's own presses, as the desktop delivers them: the doors below open only soon after one.
  signals_.Connect<gboolean(GdkEventKey*)>(
      view_.get(), "key-press-event",
      [this](GdkEventKey* key) {
        player_acts_.Acted(Now());
        return IsNewWindowKey(*key) ? TRUE : FALSE;
      },
      FALSE);
  signals_.Connect<gboolean(GdkEventButton*)>(
      view_.get(), "button-press-event",
      [this](GdkEventButton*) {
        player_acts_.Acted(Now());
        return FALSE;
      },
      FALSE);
  signals_.Connect<void(WebKitLoadEvent)>(view_.get(), "load-changed", [this](WebKitLoadEvent event) {
    if (event == WEBKIT_LOAD_COMMITTED && events_.page_changed) events_.page_changed();
  });
  // Every download starts in the shared context; this browser takes its own.
  signals_.Connect<void(WebKitDownload*)>(SharedWebContext(), "download-started",
                                          [this](WebKitDownload* download) {
                                            if (webkit_download_get_web_view(download) == view_.get())
                                              DownloadStarted(download);
                                          });
  signals_.Connect<gboolean(WebKitPrintOperation*)>(
      view_.get(), "print", [this](WebKitPrintOperation*) { return PrintRequested(); }, TRUE);
  signals_.Connect<void(WebKitWebProcessTerminationReason)>(
      view_.get(), "web-process-terminated", [this](WebKitWebProcessTerminationReason) { WebProcessEnded(); });
  if (look == Look::kLoginArea) {
    // The login page is laid out for its fixed panel in 96-DPI CSS pixels (times the display's scale, which the
    // engine applies apart): the desktop's text scaling would push the form out of the panel, so it is undone here.
    // The game page follows the text scaling, as a browser's pages do.
    KeepPageAt96Dpi();
    signals_.Connect<void(GParamSpec*)>(gtk_widget_get_screen(widget()), "notify::resolution",
                                        [this](GParamSpec*) { KeepPageAt96Dpi(); });
  }
}

void WebView::KeepPageAt96Dpi() {
  engine_text_zoom_ = EngineTextZoom(engine_text_zoom_, gdk_screen_get_resolution(gtk_widget_get_screen(widget())));
  webkit_web_view_set_zoom_level(view_.get(), 1.0 / engine_text_zoom_);
}

WebView::~WebView() {
  if (reload_source_) g_source_remove(reload_source_);
  signals_.DisconnectAll();
  webkit_web_view_stop_loading(view_.get());
  gtk_widget_destroy(widget());
}

void WebView::Navigate(const std::string& address) { webkit_web_view_load_uri(view_.get(), address.c_str()); }

void WebView::Refresh() { webkit_web_view_reload(view_.get()); }

std::string WebView::address() const {
  const char* uri = webkit_web_view_get_uri(view_.get());
  return uri ? uri : "";
}

gboolean WebView::DecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // A targeted link: decided here, so the engine never goes on to ask for a window.
    webkit_policy_decision_ignore(decision);
    NewWindowRequested(action);
    return TRUE;
  }
  if (events_.before_navigate && events_.before_navigate(AddressOf(action))) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

void WebView::DownloadStarted(WebKitDownload* download) {
  // Files reach the player's folders only where the player asked for one and then chose where it goes; a page
  // saving on its own (an attachment, a script's a.download) gets nothing written.
  if (player_acts_.TakeFor(Now()))
    AskWhereToSave(download);
  else
    webkit_download_cancel(download);
}

gboolean WebView::PrintRequested() {
  // FALSE lets the engine show its print dialog; TRUE ends the request here. A page that prints in a loop would
  // otherwise hold the player in a row of modal dialogs.
  return player_acts_.TakeFor(Now()) ? FALSE : TRUE;
}

void WebView::WebProcessEnded() {
  switch (process_ends_.Ended(Now())) {
    case WebProcessEnds::Action::kReload:
      // From the loop, once the engine has finished with the process that ended: a reload asked inside its own
      // signal is dropped.
      if (!reload_source_)
        reload_source_ = g_idle_add(
            [](gpointer self) -> gboolean {
              auto* view = static_cast<WebView*>(self);
              view->reload_source_ = 0;
              webkit_web_view_reload(view->view_.get());
              return G_SOURCE_REMOVE;
            },
            this);
      break;
    case WebProcessEnds::Action::kShowMessage:
      // Under an address of no site, so that nothing the page shows can hand off or reach a site.
      webkit_web_view_load_alternate_html(view_.get(), StoppedPage().c_str(), "about:blank", nullptr);
      break;
  }
}

void WebView::NewWindowRequested(WebKitNavigationAction* action) {
  if (events_.new_window) events_.new_window(AddressOf(action), webkit_navigation_action_is_user_gesture(action));
}

}  // namespace tarsel::ui
