// The system's web browser engine (the WebBrowser object, IWebBrowser2) hosted in a child window of ours.
// One object owns the engine and one small forwarder per COM interface that the engine calls back on.
#pragma once

#include <windows.h>

#include <exdisp.h>
#include <mshtmhst.h>

#include <functional>
#include <memory>
#include <string>

namespace tarsel::ui {

// Host flags (DOCHOSTUIFLAG_*) the engine is given for every document it loads.
inline constexpr DWORD kLoginBrowserHostFlags = DOCHOSTUIFLAG_DIALOG | DOCHOSTUIFLAG_DISABLE_HELP_MENU |
                                                DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO |
                                                DOCHOSTUIFLAG_ENABLE_FORMS_AUTOCOMPLETE | DOCHOSTUIFLAG_THEME;
inline constexpr DWORD kGameBrowserHostFlags = DOCHOSTUIFLAG_ENABLE_FORMS_AUTOCOMPLETE | DOCHOSTUIFLAG_THEME;

class EmbeddedBrowser {
 public:
  struct Events {
    // BeforeNavigate2 of any frame: the target address; `cancel` is the engine's flag, left as it comes
    // unless the handler sets it.
    std::function<void(const std::wstring& url, bool& cancel)> before_navigate2;
    std::function<void(const std::wstring& url)> navigate_complete2;
    // NewWindow3: a page asks for a window (a targeted link, a script's window.open); the address it would show
    // and whether the player's own click or key asked for it (the engine's user-initiated flag). The engine's
    // own window never opens, whatever the handler does or throws: the sink has cancelled it before the call.
    std::function<void(const std::wstring& url, bool by_player)> new_window3;
  };

  // Creates the engine in a child window of `parent` at `bounds` (client pixels) and activates it in place.
  // Throws Win32Error when the engine or one of its interfaces cannot be had.
  EmbeddedBrowser(HWND parent, const RECT& bounds, DWORD host_flags, Events events);
  // Tears down in a fixed order: unadvise the event sink, in-place deactivate, drop the client site,
  // close the object, release the engine, destroy the child window.
  ~EmbeddedBrowser();
  EmbeddedBrowser(const EmbeddedBrowser&) = delete;
  EmbeddedBrowser& operator=(const EmbeddedBrowser&) = delete;

  // IWebBrowser2::Navigate with the address only (no flags, target frame, post data or headers).
  // Returns at once; the engine loads the page while the program goes on.
  void Navigate(const std::wstring& url);
  // IWebBrowser2::Refresh: loads the page shown again. When the engine has no document to reload (the page
  // never arrived), it navigates to its current address (or the one last given to Navigate) instead.
  void Refresh();
  void SetBounds(const RECT& bounds);
  // The child window the engine lives in.
  HWND window() const;

  // The keyboard focus goes to the page, as an OLE container hands it to the object it holds: the engine takes
  // its user interface up (OLEIVERB_UIACTIVATE) and the focus lands in its window. The frame window calls this
  // whenever it would take the focus itself. Nothing happens when the page's window has the focus already.
  void TakeFocus();
  // Tells the engine that the frame window holding it became active or inactive (Alt+Tab, a box it owns).
  void FrameActivated(bool active);

  // Hands a keyboard message aimed at a window inside one of the live browsers (the engine's own windows
  // in its child window) to that browser's engine, as a message loop must before dispatching, so that the
  // page's keys and the host's claim on Ctrl+N work. True when the engine took the message (then it is not
  // dispatched).
  static bool PreTranslateMessage(MSG& msg);

  // The interfaces the engine meets, for tests that call them as the engine would.
  IWebBrowser2* web_browser() const;
  IDocHostUIHandler* ui_handler() const;
  IOleCommandTarget* command_target() const;
  IDispatch* event_sink() const;
  IOleInPlaceSite* in_place_site() const;

 private:
  struct Host;
  std::unique_ptr<Host> host_;
};

}  // namespace tarsel::ui
