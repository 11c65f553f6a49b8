#include "ui/browser_win/event_sink.h"

#include <exdisp.h>
#include <exdispid.h>

#include "platform_win/com_ptr.h"
#include "ui/browser_win/com_guard.h"
#include "ui/browser_win/event_arguments.h"

namespace tarsel::ui {
namespace {

// BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
constexpr UINT kBeforeNavigate2Arguments = 7;
constexpr UINT kBeforeNavigate2Url = 1;
constexpr UINT kBeforeNavigate2Cancel = 6;
// NavigateComplete2(pDisp, URL)
constexpr UINT kNavigateComplete2Arguments = 2;
constexpr UINT kNavigateComplete2Url = 1;
// NewWindow3(ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl)
constexpr UINT kNewWindow3Arguments = 5;
constexpr UINT kNewWindow3Cancel = 1;
constexpr UINT kNewWindow3Flags = 2;
constexpr UINT kNewWindow3Url = 4;
// NewWindow2(ppDisp, Cancel)
constexpr UINT kNewWindow2Arguments = 2;
constexpr UINT kNewWindow2Cancel = 1;

// NWMF_USERINITIATED (mingw-w64's headers spell it NWMF_USERINITED): the engine saw the player's own click or
// key ask for the window, which no script can forge.
constexpr unsigned long kUserInitiated = 0x2;

// Sets the engine's cancel flag of a new-window event; false when the event holds none where it should.
bool CancelNewWindow(const DISPPARAMS& params, UINT cancel_index) {
  VARIANTARG* argument = EventArgument(params, cancel_index);
  VARIANT_BOOL* cancel = argument ? BoolSlot(*argument) : nullptr;
  if (!cancel) return false;
  *cancel = VARIANT_TRUE;
  return true;
}

}  // namespace

HRESULT STDMETHODCALLTYPE EventSink::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) return Give(out);
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE EventSink::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                            UINT*) {
  // A handler may tear down the very browser whose event it handles (or the whole window): the site,
  // and this sink with it, stay alive until the call is over.
  const ComPtr<IDispatch> keep_alive = ComPtr<IDispatch>::Retain(this);
  return GuardComCall(
      [&]() -> HRESULT {
        switch (id) {
          case DISPID_BEFORENAVIGATE2:
            return params ? BeforeNavigate2(*params) : E_POINTER;
          case DISPID_NAVIGATECOMPLETE2:
            return params ? NavigateComplete2(*params) : E_POINTER;
          case DISPID_NEWWINDOW3:
            return params ? NewWindow3(*params) : E_POINTER;
          case DISPID_NEWWINDOW2:
            return params ? NewWindow2(*params) : E_POINTER;
          default:
            return S_OK;  // events nobody listens to
        }
      },
      S_OK);  // the error box has told the player; the engine goes on as if the event was handled
}

HRESULT EventSink::BeforeNavigate2(const DISPPARAMS& params) {
  if (params.cArgs != kBeforeNavigate2Arguments) return DISP_E_BADPARAMCOUNT;
  // Copied: the handler may detach this sink, and the callback must outlive its own call.
  const auto handler = events_.before_navigate2;
  if (!handler) return S_OK;
  const std::wstring url = VariantText(*EventArgument(params, kBeforeNavigate2Url));
  VARIANT_BOOL* cancel_slot = BoolSlot(*EventArgument(params, kBeforeNavigate2Cancel));
  const bool cancel_before = cancel_slot && *cancel_slot != VARIANT_FALSE;
  bool cancel = cancel_before;
  handler(url, cancel);
  if (cancel_slot && cancel != cancel_before) *cancel_slot = cancel ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT EventSink::NavigateComplete2(const DISPPARAMS& params) {
  if (params.cArgs != kNavigateComplete2Arguments) return DISP_E_BADPARAMCOUNT;
  const auto handler = events_.navigate_complete2;
  if (!handler) return S_OK;
  handler(VariantText(*EventArgument(params, kNavigateComplete2Url)));
  return S_OK;
}

HRESULT EventSink::NewWindow3(const DISPPARAMS& params) {
  if (params.cArgs != kNewWindow3Arguments) return DISP_E_BADPARAMCOUNT;
  // Cancelled before the handler runs: neither a handler that fails nor a host without one (or one torn down)
  // lets the engine open a browser window of the system's. What the player asked for opens the launcher's way.
  if (!CancelNewWindow(params, kNewWindow3Cancel)) return DISP_E_TYPEMISMATCH;
  // Copied: the handler may detach this sink, and the callback must outlive its own call.
  const auto handler = events_.new_window3;
  if (!handler) return S_OK;
  const bool by_player = (VariantBits(*EventArgument(params, kNewWindow3Flags)) & kUserInitiated) != 0;
  handler(VariantText(*EventArgument(params, kNewWindow3Url)), by_player);
  return S_OK;
}

HRESULT EventSink::NewWindow2(const DISPPARAMS& params) {
  if (params.cArgs != kNewWindow2Arguments) return DISP_E_BADPARAMCOUNT;
  // Raised instead of NewWindow3 only by an engine that lacks it: no address and no flags, so nothing tells the
  // player's act from a page's own. The window is refused and nothing else happens.
  return CancelNewWindow(params, kNewWindow2Cancel) ? S_OK : DISP_E_TYPEMISMATCH;
}

}  // namespace tarsel::ui
