#include "ui/browser_win/in_place_frame.h"

namespace tarsel::ui {

HRESULT STDMETHODCALLTYPE InPlaceFrame::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame)
    return Give(out);
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE InPlaceFrame::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_ ? GetAncestor(window_, GA_ROOT) : nullptr;
  return *window ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE InPlaceFrame::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE InPlaceFrame::GetBorder(RECT*) { return INPLACE_E_NOTOOLSPACE; }

HRESULT STDMETHODCALLTYPE InPlaceFrame::RequestBorderSpace(const BORDERWIDTHS*) { return INPLACE_E_NOTOOLSPACE; }

HRESULT STDMETHODCALLTYPE InPlaceFrame::SetBorderSpace(const BORDERWIDTHS* widths) {
  // Asking for no space at all is the one request a frame without tool space can grant.
  if (!widths) return S_OK;
  const bool none = widths->left == 0 && widths->top == 0 && widths->right == 0 && widths->bottom == 0;
  return none ? S_OK : OLE_E_INVALIDRECT;
}

HRESULT STDMETHODCALLTYPE InPlaceFrame::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  active_object_ = window_ ? ComPtr<IOleInPlaceActiveObject>::Retain(object) : ComPtr<IOleInPlaceActiveObject>();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE InPlaceFrame::InsertMenus(HMENU, OLEMENUGROUPWIDTHS*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE InPlaceFrame::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }

HRESULT STDMETHODCALLTYPE InPlaceFrame::RemoveMenus(HMENU) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE InPlaceFrame::SetStatusText(LPCOLESTR) { return S_OK; }

HRESULT STDMETHODCALLTYPE InPlaceFrame::EnableModeless(BOOL) { return S_OK; }

HRESULT STDMETHODCALLTYPE InPlaceFrame::TranslateAccelerator(MSG*, WORD) { return S_FALSE; }

}  // namespace tarsel::ui
