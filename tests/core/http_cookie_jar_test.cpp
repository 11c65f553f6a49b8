#include <gtest/gtest.h>

#include "core/http/cookie_jar.h"
#include "core/http/cookie_match.h"

namespace tarsel::http {
namespace {

using namespace std::chrono_literals;

// 2024-03-01 12:00:00 UTC.
const CookieTime kNow = CookieTime{std::chrono::sys_days{std::chrono::year{2024} / 3 / 1}} + 12h;

CookieTime At(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  return CookieTime{std::chrono::sys_days{std::chrono::year{y} / m / d}} + std::chrono::hours{hh} +
         std::chrono::minutes{mm} + std::chrono::seconds{ss};
}

TEST(CookieJar, SendsNothingUntilACookieIsSet) {
  CookieJar jar;
  EXPECT_EQ(jar.HeaderFor("dl.example", "/velmora/kfd_brevik/app.ini", kNow), "");
}

TEST(CookieJar, DefaultPathIsTheDirectoryOfTheRequest) {
  CookieJar jar;
  jar.Store("sid=abc", "dl.example", "/velmora/kfd_brevik/app.ini", kNow);
  EXPECT_EQ(jar.HeaderFor("dl.example", "/velmora/kfd_brevik/brevik.exe", kNow), "sid=abc");
  EXPECT_EQ(jar.HeaderFor("dl.example", "/velmora/kfd_brevik", kNow), "sid=abc");
  EXPECT_EQ(jar.HeaderFor("dl.example", "/velmora/other.exe", kNow), "");
  EXPECT_EQ(jar.HeaderFor("dl.example", "/velmora/kfd_brevikX/a", kNow), "");
}

TEST(CookieJar, HostOnlyCookiesStayWithTheirHost) {
  CookieJar jar;
  jar.Store("a=1; Path=/", "dl.example", "/", kNow);
  EXPECT_EQ(jar.HeaderFor("DL.Example", "/", kNow), "a=1");
  EXPECT_EQ(jar.HeaderFor("sub.dl.example", "/", kNow), "");
  EXPECT_EQ(jar.HeaderFor("example", "/", kNow), "");
}

TEST(CookieJar, DomainCookiesReachSubdomains) {
  CookieJar jar;
  jar.Store("a=1; Domain=.Example.com; Path=/", "dl.example.com", "/", kNow);
  EXPECT_EQ(jar.HeaderFor("example.com", "/", kNow), "a=1");
  EXPECT_EQ(jar.HeaderFor("other.example.com", "/x", kNow), "a=1");
  EXPECT_EQ(jar.HeaderFor("badexample.com", "/", kNow), "");
}

TEST(CookieJar, RefusesCookiesForForeignDomains) {
  CookieJar jar;
  jar.Store("a=1; Domain=other.com", "dl.example.com", "/", kNow);
  jar.Store("b=1; Domain=ample.com", "dl.example.com", "/", kNow);
  jar.Store("c=1; Domain=sub.dl.example.com", "dl.example.com", "/", kNow);
  jar.Store("d=1; Domain=0.1", "127.0.0.1", "/", kNow);
  EXPECT_TRUE(jar.cookies().empty());
}

TEST(CookieJar, IpAddressHostsMatchOnlyThemselves) {
  CookieJar jar;
  jar.Store("a=1; Domain=127.0.0.1", "127.0.0.1", "/", kNow);
  EXPECT_EQ(jar.HeaderFor("127.0.0.1", "/", kNow), "a=1");
}

TEST(CookieJar, PathAttributeLimitsAndWidens) {
  CookieJar jar;
  jar.Store("wide=1; Path=/", "h", "/deep/dir/file", kNow);
  jar.Store("narrow=2; Path=/deep/dir/", "h", "/", kNow);
  jar.Store("relative=3; Path=nope", "h", "/deep/dir/file", kNow);  // not absolute: the default path
  EXPECT_EQ(jar.HeaderFor("h", "/deep/dir/x", kNow), "narrow=2; relative=3; wide=1");
  EXPECT_EQ(jar.HeaderFor("h", "/deep/x", kNow), "wide=1");
  EXPECT_EQ(jar.HeaderFor("h", "/deep/dir?q=1", kNow), "relative=3; wide=1");
}

TEST(CookieJar, LongerPathsFirstThenOlderFirst) {
  CookieJar jar;
  jar.Store("b=2; Path=/", "h", "/", kNow);
  jar.Store("a=1; Path=/", "h", "/", kNow);
  jar.Store("c=3; Path=/x", "h", "/", kNow);
  EXPECT_EQ(jar.HeaderFor("h", "/x/y", kNow), "c=3; b=2; a=1");
}

TEST(CookieJar, ReplacesByNameDomainAndPathKeepingTheOrder) {
  CookieJar jar;
  jar.Store("a=1; Path=/", "h", "/", kNow);
  jar.Store("b=2; Path=/", "h", "/", kNow);
  jar.Store("a=9; Path=/", "h", "/", kNow);
  jar.Store("a=7; Path=/other", "h", "/", kNow);
  EXPECT_EQ(jar.HeaderFor("h", "/", kNow), "a=9; b=2");
  EXPECT_EQ(jar.cookies().size(), 3u);
}

TEST(CookieJar, ExpiryByMaxAgeAndExpires) {
  CookieJar jar;
  jar.Store("soon=1; Max-Age=60", "h", "/", kNow);
  jar.Store("dated=2; Expires=Sat, 02 Mar 2024 12:00:00 GMT", "h", "/", kNow);
  jar.Store("both=3; Max-Age=10; Expires=Sat, 02 Mar 2030 12:00:00 GMT", "h", "/", kNow);  // Max-Age wins
  jar.Store("session=4", "h", "/", kNow);
  EXPECT_EQ(jar.HeaderFor("h", "/", kNow), "soon=1; dated=2; both=3; session=4");
  EXPECT_EQ(jar.HeaderFor("h", "/", kNow + 30s), "soon=1; dated=2; session=4");
  EXPECT_EQ(jar.HeaderFor("h", "/", kNow + 2h), "dated=2; session=4");
  EXPECT_EQ(jar.HeaderFor("h", "/", kNow + 48h), "session=4");
}

TEST(CookieJar, ExpiredCookiesDeleteTheirNamesake) {
  CookieJar jar;
  jar.Store("a=1", "h", "/", kNow);
  jar.Store("b=1", "h", "/", kNow);
  jar.Store("a=; Max-Age=0", "h", "/", kNow);
  jar.Store("b=; Expires=Thu, 01 Jan 1970 00:00:00 GMT", "h", "/", kNow);
  jar.Store("c=1; Max-Age=-5", "h", "/", kNow);
  EXPECT_TRUE(jar.cookies().empty());
}

TEST(CookieJar, IgnoresMalformedCookiesAndAttributes) {
  CookieJar jar;
  jar.Store("no-equals-sign", "h", "/", kNow);
  jar.Store("=value-without-name", "h", "/", kNow);
  jar.Store(std::string("bad=a\x01z"), "h", "/", kNow);
  jar.Store("secure=1; Secure", "h", "/", kNow);
  jar.Store("big=" + std::string(5000, 'x'), "h", "/", kNow);
  EXPECT_TRUE(jar.cookies().empty());
  jar.Store("  spaced = v w ; Max-Age=abc; Expires=never; Domain=; HttpOnly", "h", "/", kNow);
  ASSERT_EQ(jar.cookies().size(), 1u);
  EXPECT_FALSE(jar.cookies()[0].expires.has_value());
  EXPECT_EQ(jar.HeaderFor("h", "/", kNow), "spaced=v w");
}

TEST(CookieJar, KeepsAndSendsSecureCookiesOverASecureChannelOnly) {
  CookieJar jar;
  jar.Store("plain=1; Secure", "h", "/", kNow);  // over plain HTTP: not the host's to give
  EXPECT_TRUE(jar.cookies().empty());
  jar.Store("edge=7; Secure; Path=/", "h", "/", kNow, true);
  jar.Store("lang=zh", "h", "/", kNow, true);
  EXPECT_EQ(jar.HeaderFor("h", "/x", kNow, true), "edge=7; lang=zh");
  EXPECT_EQ(jar.HeaderFor("h", "/x", kNow), "lang=zh");
}

TEST(CookieJar, AFloodEvictsTheOldest) {
  CookieJar jar;
  for (size_t i = 0; i < CookieJar::kMaxCookies + 5; ++i) {
    std::string cookie = "c";
    cookie.append(std::to_string(i)).append("=1");
    jar.Store(cookie, "h", "/", kNow);
  }
  EXPECT_EQ(jar.cookies().size(), CookieJar::kMaxCookies);
  EXPECT_EQ(jar.HeaderFor("h", "/", kNow).find("c4=1"), std::string::npos);
  EXPECT_NE(jar.HeaderFor("h", "/", kNow).find("c5=1"), std::string::npos);
}

TEST(CookieDate, ReadsTheUsualFormats) {
  EXPECT_EQ(ParseCookieDate("Sun, 06 Nov 1994 08:49:37 GMT"), At(1994, 11, 6, 8, 49, 37));
  EXPECT_EQ(ParseCookieDate("Sunday, 06-Nov-94 08:49:37 GMT"), At(1994, 11, 6, 8, 49, 37));
  EXPECT_EQ(ParseCookieDate("Sun Nov  6 08:49:37 1994"), At(1994, 11, 6, 8, 49, 37));
  EXPECT_EQ(ParseCookieDate("Wed, 09 Jun 2021 10:18:14 GMT"), At(2021, 6, 9, 10, 18, 14));
  EXPECT_EQ(ParseCookieDate("09-jun-21 1:2:3"), At(2021, 6, 9, 1, 2, 3));
  EXPECT_EQ(ParseCookieDate("29 Feb 2024 00:00:00"), At(2024, 2, 29, 0, 0, 0));
  EXPECT_EQ(ParseCookieDate("31 Dec 9999 23:59:59"), At(9999, 12, 31, 23, 59, 59));
}

TEST(CookieDate, RefusesImpossibleDates) {
  EXPECT_EQ(ParseCookieDate(""), std::nullopt);
  EXPECT_EQ(ParseCookieDate("never"), std::nullopt);
  EXPECT_EQ(ParseCookieDate("06 Nov 1994"), std::nullopt);           // no time
  EXPECT_EQ(ParseCookieDate("30 Feb 2024 00:00:00"), std::nullopt);  // no such day
  EXPECT_EQ(ParseCookieDate("29 Feb 2023 00:00:00"), std::nullopt);
  EXPECT_EQ(ParseCookieDate("06 Nov 1994 24:00:00"), std::nullopt);
  EXPECT_EQ(ParseCookieDate("06 Nov 1600 08:49:37"), std::nullopt);   // before 1601
  EXPECT_EQ(ParseCookieDate("06 Nov 19940 08:49:37"), std::nullopt);  // five-digit year
  EXPECT_EQ(ParseCookieDate("06 Xyz 1994 08:49:37"), std::nullopt);
}

TEST(CookieMatch, FollowsTheDomainAndPathRules) {
  EXPECT_TRUE(DomainMatches("a.b.com", "b.com"));
  EXPECT_TRUE(DomainMatches("b.com", "b.com"));
  EXPECT_FALSE(DomainMatches("ab.com", "b.com"));
  EXPECT_FALSE(DomainMatches("b.com", "a.b.com"));
  EXPECT_FALSE(DomainMatches("1.2.3.4", "2.3.4"));
  EXPECT_TRUE(PathMatches("/a/b", "/a"));
  EXPECT_TRUE(PathMatches("/a/b", "/a/"));
  EXPECT_TRUE(PathMatches("/a", "/a"));
  EXPECT_FALSE(PathMatches("/ab", "/a"));
  EXPECT_FALSE(PathMatches("/a", "/a/"));
  EXPECT_EQ(DefaultCookiePath("/a/b/c.ini"), "/a/b");
  EXPECT_EQ(DefaultCookiePath("/c.ini"), "/");
  EXPECT_EQ(DefaultCookiePath(""), "/");
  EXPECT_EQ(DefaultCookiePath("x"), "/");
}

}  // namespace
}  // namespace tarsel::http
