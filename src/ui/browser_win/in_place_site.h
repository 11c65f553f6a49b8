// IOleInPlaceSite: where the engine activates in place. Its window is the browser's child window, which
// alone decides the engine's size (the host sets it; the engine's own wishes are acknowledged only).
#pragma once

#include <ole2.h>

#include "ui/browser_win/site_part.h"

namespace tarsel::ui {

class InPlaceSite final : public SitePart<IOleInPlaceSite> {
 public:
  InPlaceSite(IUnknown& site, HWND window, IOleInPlaceFrame& frame) : SitePart(site), window_(window), frame_(frame) {}
  // After the host is torn down the window is gone: the engine can no longer activate here.
  void Detach() { window_ = nullptr; }
  // Between the engine's OnUIActivate and its OnUIDeactivate: it has its user interface up (and the focus).
  bool ui_active() const { return ui_active_; }

  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter_mode) override;
  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnUIActivate() override;
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                             RECT* clip, OLEINPLACEFRAMEINFO* info) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE extent) override;
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL undoable) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override;
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
  HRESULT STDMETHODCALLTYPE OnPosRectChange(const RECT* position) override;

 private:
  HWND window_;
  IOleInPlaceFrame& frame_;
  bool ui_active_ = false;
};

}  // namespace tarsel::ui
