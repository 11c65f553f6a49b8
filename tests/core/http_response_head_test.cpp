#include <gtest/gtest.h>

#include "core/http/response_head.h"

namespace tarsel::http {
namespace {

ResponseHead Head(int status, std::vector<HeaderField> fields = {}, int minor = 1) {
  ResponseHead head;
  head.minor_version = minor;
  head.status = status;
  head.reason = "Reason";
  head.fields = std::move(fields);
  return head;
}

struct StatusCase {
  int status;
  bool with_location;
  bool success;
};

class ResponseFailureTable : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ResponseFailureTable, Decides) {
  const auto& c = GetParam();
  const auto head = c.with_location ? Head(c.status, {{"Location", "/elsewhere"}}) : Head(c.status);
  const auto failure = ResponseFailure(head);
  EXPECT_EQ(!failure.has_value(), c.success) << c.status << (c.with_location ? " with Location" : "");
  if (failure) {
    EXPECT_NE(failure->find("HTTP " + std::to_string(c.status)), std::string::npos) << *failure;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ResponseFailureTable,
    ::testing::Values(StatusCase{200, false, true}, StatusCase{203, false, true}, StatusCase{204, false, true},
                      StatusCase{206, false, true}, StatusCase{299, false, true}, StatusCase{201, false, true},
                      StatusCase{201, true, true}, StatusCase{200, true, false}, StatusCase{204, true, false},
                      StatusCase{101, false, false}, StatusCase{102, false, false}, StatusCase{300, false, false},
                      StatusCase{301, true, false}, StatusCase{302, true, false}, StatusCase{304, false, false},
                      StatusCase{307, true, false}, StatusCase{401, false, false}, StatusCase{404, false, false},
                      StatusCase{500, false, false}, StatusCase{503, false, false}));

TEST(KeepsConnectionOpen, FollowsTheVersionAndConnectionField) {
  EXPECT_TRUE(KeepsConnectionOpen(Head(200)));
  EXPECT_FALSE(KeepsConnectionOpen(Head(200, {{"Connection", "close"}})));
  EXPECT_FALSE(KeepsConnectionOpen(Head(200, {{"connection", "Keep-Alive, Close"}})));
  EXPECT_FALSE(KeepsConnectionOpen(Head(200, {}, 0)));
  EXPECT_TRUE(KeepsConnectionOpen(Head(200, {{"Connection", "keep-alive"}}, 0)));
  EXPECT_FALSE(KeepsConnectionOpen(Head(200, {{"Connection", "keep-alive"}, {"Connection", "close"}}, 0)));
}

}  // namespace
}  // namespace tarsel::http
