#include "ui/browser_win/doc_host_ui_handler.h"

#include "platform_win/window_dpi.h"

namespace tarsel::ui {
namespace {

bool KeyHeld(int key) { return GetKeyState(key) < 0; }

// The engine's "new window" key: N with Ctrl held and Shift not held (Ctrl+Shift+N stays the engine's).
bool IsNewWindowShortcut(const MSG& msg) {
  return msg.message == WM_KEYDOWN && msg.wParam == 'N' && KeyHeld(VK_CONTROL) && !KeyHeld(VK_SHIFT);
}

}  // namespace

// S_OK claims the menu: the engine shows none, and neither do we.
HRESULT STDMETHODCALLTYPE DocHostUiHandler::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_OK; }

HRESULT STDMETHODCALLTYPE DocHostUiHandler::GetHostInfo(DOCHOSTUIINFO* info) {
  if (!info) return E_POINTER;
  info->cbSize = sizeof(DOCHOSTUIINFO);
  // On a display of another density the engine draws the page at that scale (a CSS pixel is dpi / 96 device
  // pixels), so the text is sharp and the login page fills its scaled panel. At 96 the flags stay as they were.
  info->dwFlags = host_flags_ | (SystemDpi() == USER_DEFAULT_SCREEN_DPI ? 0 : DOCHOSTUIFLAG_DPI_AWARE);
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  info->pchHostCss = nullptr;  // no style sheet of ours
  info->pchHostNS = nullptr;
  return S_OK;
}

// S_FALSE: the engine shows its own user interface as it would without us.
HRESULT STDMETHODCALLTYPE DocHostUiHandler::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                                   IOleInPlaceFrame*, IOleInPlaceUIWindow*) {
  return S_FALSE;
}

HRESULT STDMETHODCALLTYPE DocHostUiHandler::HideUI() { return S_OK; }

HRESULT STDMETHODCALLTYPE DocHostUiHandler::UpdateUI() { return S_OK; }

HRESULT STDMETHODCALLTYPE DocHostUiHandler::EnableModeless(BOOL) { return S_OK; }

HRESULT STDMETHODCALLTYPE DocHostUiHandler::OnDocWindowActivate(BOOL) { return S_OK; }

HRESULT STDMETHODCALLTYPE DocHostUiHandler::OnFrameWindowActivate(BOOL) { return S_OK; }

HRESULT STDMETHODCALLTYPE DocHostUiHandler::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }

// S_OK claims the key, so the engine does not act on it; S_FALSE lets the engine have it.
HRESULT STDMETHODCALLTYPE DocHostUiHandler::TranslateAccelerator(LPMSG msg, const GUID*, DWORD) {
  if (!msg) return E_POINTER;
  return IsNewWindowShortcut(*msg) ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE DocHostUiHandler::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (!key) return E_POINTER;
  *key = nullptr;  // the engine's own settings in the registry
  return S_FALSE;
}

HRESULT STDMETHODCALLTYPE DocHostUiHandler::GetDropTarget(IDropTarget*, IDropTarget** target) {
  if (!target) return E_POINTER;
  *target = nullptr;  // the engine's own drop target
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE DocHostUiHandler::GetExternal(IDispatch** external) {
  if (!external) return E_POINTER;
  *external = nullptr;  // pages get no window.external from us
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE DocHostUiHandler::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) {
  if (!translated) return E_POINTER;
  *translated = nullptr;  // addresses go as they are
  return S_FALSE;
}

HRESULT STDMETHODCALLTYPE DocHostUiHandler::FilterDataObject(IDataObject*, IDataObject** filtered) {
  if (!filtered) return E_POINTER;
  *filtered = nullptr;
  return S_FALSE;
}

}  // namespace tarsel::ui
