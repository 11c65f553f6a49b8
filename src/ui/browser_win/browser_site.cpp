#include "ui/browser_win/browser_site.h"

#include <new>

namespace tarsel::ui {

ComPtr<BrowserSite> BrowserSite::Create(HWND window, DWORD host_flags, EmbeddedBrowser::Events events) {
  return ComPtr<BrowserSite>(new BrowserSite(window, host_flags, std::move(events)));
}

BrowserSite::BrowserSite(HWND window, DWORD host_flags, EmbeddedBrowser::Events events)
    : client_site_(*this),
      frame_(*this, window),
      in_place_site_(*this, window, frame_),
      ui_handler_(*this, host_flags),
      command_target_(*this),
      event_sink_(*this, std::move(events)) {}

HRESULT STDMETHODCALLTYPE BrowserSite::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown)
    *out = static_cast<IUnknown*>(this);
  else if (iid == IID_IOleClientSite)
    *out = static_cast<IOleClientSite*>(&client_site_);
  else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite)
    *out = static_cast<IOleInPlaceSite*>(&in_place_site_);
  else if (iid == IID_IDocHostUIHandler)
    *out = static_cast<IDocHostUIHandler*>(&ui_handler_);
  else if (iid == IID_IOleCommandTarget)
    *out = static_cast<IOleCommandTarget*>(&command_target_);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

// The engine and the host live on the one UI thread (single-threaded apartment): a plain count will do.
ULONG STDMETHODCALLTYPE BrowserSite::AddRef() { return ++references_; }

ULONG STDMETHODCALLTYPE BrowserSite::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

void BrowserSite::Detach() {
  event_sink_.Detach();
  in_place_site_.Detach();
  frame_.Detach();
}

}  // namespace tarsel::ui
