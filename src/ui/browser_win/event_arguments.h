// Reading the arguments of the engine's events. The engine passes most of them by reference inside
// variants, and other engines (or other frames) have been seen passing them directly, so every reader
// takes whichever shape comes.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>

namespace tarsel::ui {

// The text a variant holds: a BSTR directly, by reference, or inside a variant passed by reference;
// anything else as the system converts it to text. Empty when it holds no text or cannot become one.
std::wstring VariantText(const VARIANT& value);

// The bits a variant holds as a 32-bit integer, signed or not (the engine's flags), directly or by reference;
// 0 when it holds no integer.
unsigned long VariantBits(const VARIANT& value);

// Where a by-reference boolean (the engine's cancel flag) lives; null when the variant holds none.
VARIANT_BOOL* BoolSlot(VARIANT& value);

// The argument at `index` as the event declares it (0 = first); DISPPARAMS keeps them in reverse order.
// Null when the event came with fewer arguments.
VARIANTARG* EventArgument(const DISPPARAMS& params, UINT index);

}  // namespace tarsel::ui
