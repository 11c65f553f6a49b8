#include "core/update/p256_point.h"

#include <array>
#include <cstdint>

namespace tarsel {
namespace {

// 256-bit numbers as eight 32-bit limbs, the least significant first. One check per start: plain and slow is fine.
using Number = std::array<uint32_t, 8>;

Number FromBigEndian(const std::array<uint8_t, 32>& bytes) {
  Number n{};
  for (size_t i = 0; i < 32; ++i) n[(31 - i) / 4] |= uint32_t{bytes[i]} << (8 * ((31 - i) % 4));
  return n;
}

constexpr Number kPrime{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000,
                        0x00000000, 0x00000000, 0x00000001, 0xFFFFFFFF};
constexpr Number kB{0x27D2604B, 0x3BCE3C3E, 0xCC53B0F6, 0x651D06B0,
                    0x769886BC, 0xB3EBBD55, 0xAA3A93E7, 0x5AC635D8};

bool Below(const Number& a, const Number& b) {
  for (size_t i = 8; i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i];
  return false;
}

// a - b, wrapping below zero.
Number Subtract(const Number& a, const Number& b) {
  Number d{};
  int64_t borrow = 0;
  for (size_t i = 0; i < 8; ++i) {
    const int64_t v = int64_t{a[i]} - b[i] - borrow;
    borrow = v < 0;
    d[i] = static_cast<uint32_t>(v);
  }
  return d;
}

// (a + b) mod p for a, b < p.
Number AddMod(const Number& a, const Number& b) {
  Number s{};
  uint64_t carry = 0;
  for (size_t i = 0; i < 8; ++i) {
    const uint64_t v = uint64_t{a[i]} + b[i] + carry;
    s[i] = static_cast<uint32_t>(v);
    carry = v >> 32;
  }
  return carry || !Below(s, kPrime) ? Subtract(s, kPrime) : s;
}

Number SubtractMod(const Number& a, const Number& b) {
  return Below(a, b) ? AddMod(Subtract(kPrime, b), a) : Subtract(a, b);
}

Number MultiplyMod(const Number& a, const Number& b) {
  Number r{};
  for (size_t bit = 256; bit-- > 0;) {
    r = AddMod(r, r);
    if (b[bit / 32] >> (bit % 32) & 1) r = AddMod(r, a);
  }
  return r;
}

}  // namespace

bool IsPointOnP256(const P256PublicKey& key) {
  const Number x = FromBigEndian(key.x);
  const Number y = FromBigEndian(key.y);
  if (!Below(x, kPrime) || !Below(y, kPrime)) return false;
  const Number three_x = AddMod(AddMod(x, x), x);
  const Number right = AddMod(SubtractMod(MultiplyMod(MultiplyMod(x, x), x), three_x), kB);
  return MultiplyMod(y, y) == right;
}

}  // namespace tarsel
