#include "ui/browser_win/in_place_site.h"

namespace tarsel::ui {

HRESULT STDMETHODCALLTYPE InPlaceSite::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_;
  return window_ ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE InPlaceSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE InPlaceSite::CanInPlaceActivate() { return window_ ? S_OK : S_FALSE; }

HRESULT STDMETHODCALLTYPE InPlaceSite::OnInPlaceActivate() { return S_OK; }

HRESULT STDMETHODCALLTYPE InPlaceSite::OnUIActivate() {
  ui_active_ = window_ != nullptr;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE InPlaceSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                                        RECT* position, RECT* clip, OLEINPLACEFRAMEINFO* info) {
  if (!frame || !document || !position || !clip || !info) return E_POINTER;
  *frame = nullptr;
  *document = nullptr;  // no document window of its own: the frame serves as one
  if (!window_) return E_FAIL;
  frame_.AddRef();
  *frame = &frame_;
  GetClientRect(window_, position);
  *clip = *position;
  info->fMDIApp = FALSE;
  info->hwndFrame = GetAncestor(window_, GA_ROOT);
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE InPlaceSite::Scroll(SIZE) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE InPlaceSite::OnUIDeactivate(BOOL) {
  ui_active_ = false;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE InPlaceSite::OnInPlaceDeactivate() { return S_OK; }

HRESULT STDMETHODCALLTYPE InPlaceSite::DiscardUndoState() { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE InPlaceSite::DeactivateAndUndo() { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE InPlaceSite::OnPosRectChange(const RECT*) { return S_OK; }

}  // namespace tarsel::ui
