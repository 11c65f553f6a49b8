#include "ui/browser_win/client_site.h"

namespace tarsel::ui {

HRESULT STDMETHODCALLTYPE ClientSite::SaveObject() { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE ClientSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (!moniker) return E_POINTER;
  *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE ClientSite::GetContainer(IOleContainer** container) {
  if (!container) return E_POINTER;
  *container = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE ClientSite::ShowObject() { return S_OK; }

HRESULT STDMETHODCALLTYPE ClientSite::OnShowWindow(BOOL) { return S_OK; }

HRESULT STDMETHODCALLTYPE ClientSite::RequestNewObjectLayout() { return E_NOTIMPL; }

}  // namespace tarsel::ui
