#include "ui/browser_win/event_arguments.h"

namespace tarsel::ui {
namespace {

// Variants by reference to variants may nest; a bound keeps a malformed chain from looping forever.
constexpr int kMaxIndirections = 8;

const VARIANT* Unwrap(const VARIANT* value) {
  for (int i = 0; value && V_VT(value) == (VT_BYREF | VT_VARIANT) && i < kMaxIndirections; ++i)
    value = V_VARIANTREF(value);
  return value;
}

std::wstring BstrText(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

}  // namespace

std::wstring VariantText(const VARIANT& value) {
  const VARIANT* inner = Unwrap(&value);
  if (!inner) return {};
  switch (V_VT(inner)) {
    case VT_BSTR:
      return BstrText(V_BSTR(inner));
    case VT_BYREF | VT_BSTR:
      return V_BSTRREF(inner) ? BstrText(*V_BSTRREF(inner)) : std::wstring();
    case VT_EMPTY:
    case VT_NULL:
      return {};
    default:
      break;
  }
  VARIANT converted;
  VariantInit(&converted);
  std::wstring text;
  // The source is only read; the declaration merely lacks the const.
  if (SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(inner), 0, VT_BSTR)))
    text = BstrText(V_BSTR(&converted));
  VariantClear(&converted);
  return text;
}

unsigned long VariantBits(const VARIANT& value) {
  const VARIANT* inner = Unwrap(&value);
  if (!inner) return 0;
  switch (V_VT(inner)) {
    case VT_I4:
      return static_cast<unsigned long>(V_I4(inner));
    case VT_UI4:
      return V_UI4(inner);
    case VT_INT:
      return static_cast<unsigned long>(V_INT(inner));
    case VT_UINT:
      return V_UINT(inner);
    case VT_BYREF | VT_I4:
      return V_I4REF(inner) ? static_cast<unsigned long>(*V_I4REF(inner)) : 0;
    case VT_BYREF | VT_UI4:
      return V_UI4REF(inner) ? *V_UI4REF(inner) : 0;
    default:
      return 0;
  }
}

VARIANT_BOOL* BoolSlot(VARIANT& value) {
  VARIANT* inner = const_cast<VARIANT*>(Unwrap(&value));
  if (!inner) return nullptr;
  if (V_VT(inner) == (VT_BYREF | VT_BOOL)) return V_BOOLREF(inner);
  // A variant passed by reference that holds the flag itself can be written through too.
  if (inner != &value && V_VT(inner) == VT_BOOL) return &V_BOOL(inner);
  return nullptr;
}

VARIANTARG* EventArgument(const DISPPARAMS& params, UINT index) {
  if (!params.rgvarg || index >= params.cArgs) return nullptr;
  return &params.rgvarg[params.cArgs - 1 - index];
}

}  // namespace tarsel::ui
