// IOleInPlaceFrame (with IOleInPlaceUIWindow): the frame the engine believes it sits in. The launcher's
// windows have no menus, tool space or status bar to share, so the engine gets none of them. What the frame
// does keep is the object the engine names as active when it takes the user interface: the message loop hands
// that object the keyboard's messages first.
#pragma once

#include <ole2.h>

#include "platform_win/com_ptr.h"
#include "ui/browser_win/site_part.h"

namespace tarsel::ui {

class InPlaceFrame final : public SiteLifetimePart<IOleInPlaceFrame> {
 public:
  // `window` is the browser's child window; the frame is the top-level window that holds it.
  InPlaceFrame(IUnknown& site, HWND window) : SiteLifetimePart(site), window_(window) {}
  // After the host is torn down the window is gone; late calls then find no window, and the active object
  // is let go (it is the engine, which holds this site: kept, it would keep both alive).
  void Detach() {
    window_ = nullptr;
    active_object_.reset();
  }
  // The object the engine last named in SetActiveObject; null when it named none (or withdrew it).
  IOleInPlaceActiveObject* active_object() const { return active_object_.get(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter_mode) override;
  // IOleInPlaceUIWindow
  HRESULT STDMETHODCALLTYPE GetBorder(RECT* border) override;
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(const BORDERWIDTHS* widths) override;
  HRESULT STDMETHODCALLTYPE SetBorderSpace(const BORDERWIDTHS* widths) override;
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR name) override;
  // IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU shared, OLEMENUGROUPWIDTHS* widths) override;
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU shared, HOLEMENU ole_menu, HWND active_object) override;
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU shared) override;
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR text) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* msg, WORD id) override;

 private:
  HWND window_;
  ComPtr<IOleInPlaceActiveObject> active_object_;
};

}  // namespace tarsel::ui
