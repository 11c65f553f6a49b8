// The browser host: one WebKitWebView in the shared web context, with the settings both browsers have (no
// context menu, Ctrl+N claimed, script errors never shown) and, for the login browser, the look of the login
// area (no text selection, no scroll bars). The page's navigations and its requests for new windows are handed
// to the window that hosts it. The engine's other doors out of the page open only for the player's own act: a
// download goes through a save dialog, a print through the print dialog, each only soon after the player pressed
// a button or a key in this browser; a web process that ends is replaced once, then the page says it has stopped.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "core/browser/page_doors.h"
#include "platform_linux/gobject_ptr.h"
#include "services/signal_connections_linux.h"

namespace tarsel::ui {

class WebView {
 public:
  enum class Look {
    // Text cannot be selected (form fields excepted), the page shows no scroll bars, and its CSS pixels stay at 96
    // DPI (times the display's scale) whatever the desktop's text scaling.
    kLoginArea,
    kGameArea,  // the engine's defaults
  };
  struct Events {
    // Every navigation the browser is about to make: main frame or frame, server redirect, script navigation.
    // True stops it: the browser does not go there.
    std::function<bool(const std::string& address)> before_navigate;
    // A page asks for a new window (a targeted link, window.open); `by_player` tells whether the player's own
    // click or key led to it. Nothing opens in this browser. Without a handler the request is dropped.
    std::function<void(const std::string& address, bool by_player)> new_window;
    // The main frame has committed a new page (the one before it, and its scripts, are gone).
    std::function<void()> page_changed;
  };

  WebView(Look look, Events events);
  ~WebView();
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
  WebKitWebView* view() const { return view_.get(); }
  // Returns at once; the page loads while the program goes on.
  void Navigate(const std::string& address);
  // The page shown is loaded again.
  void Refresh();
  // The address of the page shown (or being loaded); empty before the first.
  std::string address() const;

 private:
  gboolean DecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  void NewWindowRequested(WebKitNavigationAction* action);
  void DownloadStarted(WebKitDownload* download);
  gboolean PrintRequested();
  void WebProcessEnded();
  // Sets the zoom level that cancels the engine's zoom for the desktop's text scaling.
  void KeepPageAt96Dpi();

  Events events_;
  // The zoom the engine applies for the text scaling, as it last applied it.
  double engine_text_zoom_ = 1.0;
  PlayerActs player_acts_;
  WebProcessEnds process_ends_;
  guint reload_source_ = 0;  // a reload waiting for the loop after the web process ended
  GObjectPtr<WebKitWebView> view_;
  SignalConnections signals_;
};

}  // namespace tarsel::ui
