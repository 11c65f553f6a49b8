// The host settings as the environment overrides them: the download host may name https://, the game site may not
// (its login page is plain HTTP, and its setting is the host alone).
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "services/hosts.h"

namespace tarsel {
namespace {

// Sets one variable for the test's length and puts back what was there.
class Override {
 public:
  Override(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    setenv(name, value, 1);
  }
  ~Override() {
    if (before_) {
      setenv(name_, before_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  Override(const Override&) = delete;
  Override& operator=(const Override&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

TEST(DownloadHostSetting, TakesHttpsWithItsOwnPortOrTheDefault) {
  {
    const Override host("TARSEL_DOWNLOAD_HOST", "https://dl.example.com:8443");
    const net::Endpoint endpoint = DownloadHost();
    EXPECT_EQ(endpoint.scheme, net::Scheme::kHttps);
    EXPECT_EQ(endpoint.host, "dl.example.com");
    EXPECT_EQ(endpoint.port, 8443);
  }
  {
    const Override host("TARSEL_DOWNLOAD_HOST", "https://dl.example.com");
    EXPECT_EQ(DownloadHost().port, 443);
  }
  {
    const Override host("TARSEL_DOWNLOAD_HOST", "dl.example.com");
    EXPECT_EQ(DownloadHost().scheme, net::Scheme::kHttp);
    EXPECT_EQ(DownloadHost().port, 80);
  }
}

TEST(DownloadHostSetting, RefusesAnyOtherSchemeOrAPath) {
  for (const char* bad : {"http://dl.example.com", "ftp://dl.example.com", "https://dl.example.com/updates"}) {
    const Override host("TARSEL_DOWNLOAD_HOST", bad);
    try {
      DownloadHost();
      ADD_FAILURE() << bad << " was taken";
    } catch (const HostSettingError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("TARSEL_DOWNLOAD_HOST: ", 0), 0u) << e.what();
    }
  }
}

TEST(GameHostSetting, StaysTheHostAloneOverPlainHttp) {
  {
    const Override host("TARSEL_GAME_HOST", "game.example.com:8080");
    EXPECT_EQ(LoginPageUrl(), "http://game.example.com:8080/game/index.html");
  }
  const Override host("TARSEL_GAME_HOST", "https://game.example.com");
  const Override hand_off("TARSEL_HAND_OFF_HOSTS", "");
  EXPECT_THROW(LoginPageUrl(), HostSettingError);
  EXPECT_THROW(HandOffHosts(), HostSettingError);
}

}  // namespace
}  // namespace tarsel
