#include "core/browser/web_address.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tarsel {
namespace {

TEST(WebAddress, SchemeHostAndPort) {
  struct Case {
    const char* url;
    bool read;
    const char* scheme;
    const char* host;
    uint16_t port;
  };
  const Case cases[] = {
      {"http://Game.Example/x", true, "http", "game.example", 80},
      {"HTTPS://game.example", true, "https", "game.example", 443},
      {"http://game.example:8080?q", true, "http", "game.example", 8080},
      {"http://u:p@h.example:81#f", true, "http", "h.example", 81},
      {"http://a@b@c.example/", true, "http", "c.example", 80},
      {"http://[::1]:9/", true, "http", "[::1]", 9},
      {"http://[FE80::1]/", true, "http", "[fe80::1]", 80},
      {"smb://share.example/x", true, "smb", "share.example", 0},
      {"http://127.0.0.1:5000/", true, "http", "127.0.0.1", 5000},
      {"http://[::1/", false, "", "", 0},
      {"http://[]/", false, "", "", 0},
      {"http://[::g]/", false, "", "", 0},
      {"http:///x", false, "", "", 0},
      {"http://h:0/", false, "", "", 0},
      {"http://h:65536/", false, "", "", 0},
      {"http://h:8a/", false, "", "", 0},
      {"http://h]/", false, "", "", 0},
      {"http:h.example/", false, "", "", 0},
      {"1http://h/", false, "", "", 0},
      {"no scheme", false, "", "", 0},
  };
  for (const Case& c : cases) {
    const auto address = ReadWebAddress(c.url);
    ASSERT_EQ(address.has_value(), c.read) << c.url;
    if (!address) continue;
    EXPECT_EQ(address->scheme, c.scheme) << c.url;
    EXPECT_EQ(address->reaches, (HostPort{c.host, c.port})) << c.url;
  }
}

TEST(WebAddress, HostListsAsOperatorsWriteThem) {
  EXPECT_EQ(ReadHostList("", 80), std::vector<HostPort>{});
  EXPECT_EQ(ReadHostList("Game.Example", 80), (std::vector<HostPort>{{"game.example", 80}}));
  EXPECT_EQ(ReadHostList("a.example:8080, b.example  [::1]:81", 80),
            (std::vector<HostPort>{{"a.example", 8080}, {"b.example", 80}, {"[::1]", 81}}));
  for (const char* bad : {"a.example/path", "user@a.example", "a.example:x", "a.example:0", "[::1"})
    EXPECT_THROW(ReadHostList(bad, 80), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace tarsel
