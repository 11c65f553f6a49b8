#include "core/update/p256_point.h"

#include <gtest/gtest.h>

#include <string>

namespace tarsel {
namespace {

std::array<uint8_t, 32> Hex(const std::string& hex) {
  std::array<uint8_t, 32> bytes{};
  for (size_t i = 0; i < 32; ++i) bytes[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return bytes;
}

const P256PublicKey kGenerator{Hex("6B17D1F2E12C4247F8BCE6E563A440F277037D812DEB33A0F4A13945D898C296"),
                               Hex("4FE342E2FE1A7F9B8EE7EB4A7C0F9E162BCE33576B315ECECBB6406837BF51F5")};
const std::string kPrimeHex = "FFFFFFFF00000001000000000000000000000000FFFFFFFFFFFFFFFFFFFFFFFF";

struct PointCase {
  const char* name;
  P256PublicKey key;
  bool on_curve;
};

P256PublicKey YChanged() {
  P256PublicKey key = kGenerator;
  key.y[31] ^= 0x01;
  return key;
}
// -G: (x, p - y), on the curve as well.
P256PublicKey Negated() {
  P256PublicKey key = kGenerator;
  key.y = Hex("B01CBD1C01E58065711814B583F061E9D431CCA994CEA1313449BF97C840AE0A");
  return key;
}
// X not reduced: x + p would name the same point, if it were below 2^256; p itself is refused.
P256PublicKey XIsThePrime() {
  P256PublicKey key = kGenerator;
  key.x = Hex(kPrimeHex);
  return key;
}

class P256Points : public ::testing::TestWithParam<PointCase> {};

TEST_P(P256Points, AreOnTheCurveOnlyWhenTheEquationHolds) {
  EXPECT_EQ(IsPointOnP256(GetParam().key), GetParam().on_curve);
}

INSTANTIATE_TEST_SUITE_P(Table, P256Points,
                         ::testing::Values(PointCase{"Generator", kGenerator, true},
                                           PointCase{"NegatedGenerator", Negated(), true},
                                           PointCase{"YChanged", YChanged(), false},
                                           PointCase{"Origin", P256PublicKey{}, false},
                                           PointCase{"XIsThePrime", XIsThePrime(), false},
                                           PointCase{"AllOnes", P256PublicKey{Hex(std::string(64, 'F')),
                                                                              Hex(std::string(64, 'F'))},
                                                     false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tarsel
