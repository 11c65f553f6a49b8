// IOleCommandTarget on the site: the engine asks its host here what to do about a page's script error.
// The answer is always "go on running the page's scripts" and no dialog is shown.
#pragma once

#include <windows.h>

#include <docobj.h>

#include "ui/browser_win/site_part.h"

namespace tarsel::ui {

// CGID_DocHostCommandHandler. The SDK headers declare it, but mingw-w64's uuid library does not define it.
inline constexpr GUID kDocHostCommandGroup = {
    0xf38bc242, 0xb950, 0x11d1, {0x89, 0x18, 0x00, 0xc0, 0x4f, 0xc2, 0xc8, 0x36}};

class CommandTarget final : public SitePart<IOleCommandTarget> {
 public:
  using SitePart::SitePart;

  HRESULT STDMETHODCALLTYPE QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) override;
  HRESULT STDMETHODCALLTYPE Exec(const GUID* group, DWORD command, DWORD options, VARIANT* in, VARIANT* out) override;
};

}  // namespace tarsel::ui
