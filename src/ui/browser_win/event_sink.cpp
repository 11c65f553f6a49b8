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

}  // namespace tarsel::ui
