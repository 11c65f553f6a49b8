// The launcher's icon as the Linux program carries it: the emblem drawn at each size desktops ask for, as PNG
// files in its resource bundle.
#pragma once

#include <cstdint>
#include <span>

namespace tarsel {

// The sizes the icon is carried at, in pixels (square). The one at 32 holds the Windows icon's pixels.
inline constexpr int kApplicationIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The name desktops find the icon under in the user's icon theme ("Icon=" of the desktop entry).
inline constexpr char kApplicationIconName[] = "tarsel";

// The icon at `size` as the program carries it, valid for the whole run. Throws std::runtime_error for a size
// it does not carry.
std::span<const uint8_t> ApplicationIconPng(int size);

}  // namespace tarsel
