#include <gtest/gtest.h>

#include <stdexcept>

#include "core/http/request_builder.h"

namespace tarsel::http {
namespace {

TEST(RequestBuilder, WritesExactlyTheFixedHeadersInOrder) {
  EXPECT_EQ(BuildGetRequest("download.example", 80, "/velmora/kfd_brevik/app.ini", ""),
            "GET /velmora/kfd_brevik/app.ini HTTP/1.1\r\n"
            "Host: download.example\r\n"
            "Accept: text/html, */*\r\n"
            "Accept-Encoding: identity\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
            "\r\n");
}

TEST(RequestBuilder, NamesThePortOnlyWhenItIsNot80) {
  EXPECT_NE(BuildGetRequest("h.example", 8080, "/", "").find("\r\nHost: h.example:8080\r\n"), std::string::npos);
  EXPECT_NE(BuildGetRequest("h.example", 80, "/", "").find("\r\nHost: h.example\r\n"), std::string::npos);
  EXPECT_NE(BuildGetRequest("h.example", 443, "/", "").find("\r\nHost: h.example:443\r\n"), std::string::npos);
}

TEST(RequestBuilder, OverHttpsNamesThePortOnlyWhenItIsNot443) {
  EXPECT_NE(BuildGetRequest("h.example", 443, "/", "", 443).find("\r\nHost: h.example\r\n"), std::string::npos);
  EXPECT_NE(BuildGetRequest("h.example", 8443, "/", "", 443).find("\r\nHost: h.example:8443\r\n"), std::string::npos);
  EXPECT_NE(BuildGetRequest("h.example", 80, "/", "", 443).find("\r\nHost: h.example:80\r\n"), std::string::npos);
  // Everything else is the same bytes as over plain HTTP.
  EXPECT_EQ(BuildGetRequest("h.example", 443, "/a", "k=v", 443), BuildGetRequest("h.example", 80, "/a", "k=v"));
}

TEST(RequestBuilder, AddsCookieAndCookie2LastWhenCookiesAreHeld) {
  EXPECT_EQ(BuildGetRequest("h.example", 80, "/a/b.exe", "sid=1; lang=zh"),
            "GET /a/b.exe HTTP/1.1\r\n"
            "Host: h.example\r\n"
            "Accept: text/html, */*\r\n"
            "Accept-Encoding: identity\r\n"
            "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
            "Cookie: sid=1; lang=zh\r\n"
            "Cookie2: $Version=\"1\"\r\n"
            "\r\n");
}

TEST(RequestBuilder, RefusesWhatWouldSplitTheRequest) {
  EXPECT_THROW(BuildGetRequest("h", 80, "relative", ""), std::invalid_argument);
  EXPECT_THROW(BuildGetRequest("h", 80, "", ""), std::invalid_argument);
  EXPECT_THROW(BuildGetRequest("h", 80, "/a b", ""), std::invalid_argument);
  EXPECT_THROW(BuildGetRequest("h", 80, "/a\r\nX: y", ""), std::invalid_argument);
  EXPECT_THROW(BuildGetRequest("h\r\nX: y", 80, "/", ""), std::invalid_argument);
  EXPECT_THROW(BuildGetRequest("", 80, "/", ""), std::invalid_argument);
  EXPECT_THROW(BuildGetRequest("h", 80, "/", "a=1\r\nX: y"), std::invalid_argument);
}

}  // namespace
}  // namespace tarsel::http
