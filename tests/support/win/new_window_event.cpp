#include "support/win/new_window_event.h"

#include <exdispid.h>

namespace tarsel::test {
namespace {

void SetWindowSlot(VARIANTARG& argument, IDispatch** slot) {
  V_VT(&argument) = VT_BYREF | VT_DISPATCH;
  V_DISPATCHREF(&argument) = slot;
}

void SetCancelSlot(VARIANTARG& argument, VARIANT_BOOL* slot) {
  V_VT(&argument) = VT_BYREF | VT_BOOL;
  V_BOOLREF(&argument) = slot;
}

HRESULT Invoke(IDispatch* sink, DISPID id, DISPPARAMS& params) {
  return sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

}  // namespace

NewWindow3Event::NewWindow3Event(const std::wstring& url, unsigned long flags, VARTYPE flags_type,
                                 const std::wstring& opener) {
  SetWindowSlot(args_[4], &new_window);
  SetCancelSlot(args_[3], &cancel);
  V_VT(&args_[2]) = flags_type;
  if (flags_type == VT_UI4)
    V_UI4(&args_[2]) = flags;
  else
    V_I4(&args_[2]) = static_cast<LONG>(flags);
  V_VT(&args_[1]) = VT_BSTR;
  V_BSTR(&args_[1]) = SysAllocString(opener.c_str());
  V_VT(&args_[0]) = VT_BSTR;
  V_BSTR(&args_[0]) = SysAllocString(url.c_str());
  params.rgvarg = args_;
  params.cArgs = 5;
}

NewWindow3Event::~NewWindow3Event() {
  // Only the two addresses are owned here; the slots point into this object.
  VariantClear(&args_[1]);
  VariantClear(&args_[0]);
  if (V_VT(&args_[2]) == VT_BSTR) VariantClear(&args_[2]);
}

HRESULT NewWindow3Event::InvokeOn(IDispatch* sink) { return Invoke(sink, DISPID_NEWWINDOW3, params); }

NewWindow2Event::NewWindow2Event() {
  SetWindowSlot(args_[1], &new_window);
  SetCancelSlot(args_[0], &cancel);
  params.rgvarg = args_;
  params.cArgs = 2;
}

HRESULT NewWindow2Event::InvokeOn(IDispatch* sink) { return Invoke(sink, DISPID_NEWWINDOW2, params); }

}  // namespace tarsel::test
