// The site object: what the engine sees of its host. One reference-counted object holds every part the
// engine calls back on, so whatever part the engine keeps, the whole site lives as long as that reference
// does, also after the host that made it is gone.
#pragma once

#include <windows.h>

#include "platform_win/com_ptr.h"
#include "ui/browser_win/client_site.h"
#include "ui/browser_win/command_target.h"
#include "ui/browser_win/doc_host_ui_handler.h"
#include "ui/browser_win/embedded_browser.h"
#include "ui/browser_win/event_sink.h"
#include "ui/browser_win/in_place_frame.h"
#include "ui/browser_win/in_place_site.h"

namespace tarsel::ui {

// Deleted only by its own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class BrowserSite final : public IUnknown {
 public:
  // A new site for the engine in `window`; the caller holds its first reference.
  static ComPtr<BrowserSite> Create(HWND window, DWORD host_flags, EmbeddedBrowser::Events events);
  BrowserSite(const BrowserSite&) = delete;
  BrowserSite& operator=(const BrowserSite&) = delete;

  // The site's own identity answers IOleClientSite, IOleWindow, IOleInPlaceSite, IDocHostUIHandler and
  // IOleCommandTarget; the frame and the event sink are objects of their own.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // The host is going away: no more callbacks, no more window for the engine.
  void Detach();

  IOleClientSite* client_site() { return &client_site_; }
  IDocHostUIHandler* ui_handler() { return &ui_handler_; }
  IOleCommandTarget* command_target() { return &command_target_; }
  IDispatch* event_sink() { return &event_sink_; }
  IOleInPlaceSite* in_place_site() { return &in_place_site_; }
  // The engine's user interface is up (it said OnUIActivate).
  bool ui_active() const { return in_place_site_.ui_active(); }
  // The object the engine named active through the frame; null when it named none.
  IOleInPlaceActiveObject* named_active_object() const { return frame_.active_object(); }

 private:
  BrowserSite(HWND window, DWORD host_flags, EmbeddedBrowser::Events events);
  ~BrowserSite() = default;

  ULONG references_ = 1;
  ClientSite client_site_;
  InPlaceFrame frame_;
  InPlaceSite in_place_site_;
  DocHostUiHandler ui_handler_;
  CommandTarget command_target_;
  EventSink event_sink_;
};
#pragma GCC diagnostic pop

}  // namespace tarsel::ui
