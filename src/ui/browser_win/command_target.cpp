#include "ui/browser_win/command_target.h"

namespace tarsel::ui {
namespace {

bool IsDocHostGroup(const GUID* group) { return group && *group == kDocHostCommandGroup; }

}  // namespace

HRESULT STDMETHODCALLTYPE CommandTarget::QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT*) {
  if (!commands && count) return E_POINTER;
  if (!IsDocHostGroup(group)) return group ? OLECMDERR_E_UNKNOWNGROUP : OLECMDERR_E_NOTSUPPORTED;
  for (ULONG i = 0; i < count; ++i)
    commands[i].cmdf = commands[i].cmdID == OLECMDID_SHOWSCRIPTERROR ? OLECMDF_SUPPORTED | OLECMDF_ENABLED : 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE CommandTarget::Exec(const GUID* group, DWORD command, DWORD, VARIANT*, VARIANT* out) {
  if (!IsDocHostGroup(group)) return group ? OLECMDERR_E_UNKNOWNGROUP : OLECMDERR_E_NOTSUPPORTED;
  if (command != OLECMDID_SHOWSCRIPTERROR) return OLECMDERR_E_NOTSUPPORTED;
  // VARIANT_TRUE in the answer tells the engine to keep running the page's scripts; S_OK says the host
  // has dealt with the error, so the engine shows no dialog.
  if (out) {
    VariantClear(out);
    V_VT(out) = VT_BOOL;
    V_BOOL(out) = VARIANT_TRUE;
  }
  return S_OK;
}

}  // namespace tarsel::ui
