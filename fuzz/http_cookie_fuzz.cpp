// Set-Cookie values and cookie dates from a hostile host: no crash, and nothing that could break the
// request apart ever reaches the Cookie field.
#include <cstdint>
#include <string>

#include "core/http/cookie_jar.h"
#include "core/http/request_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto now = std::chrono::sys_seconds{std::chrono::seconds{1'700'000'000}};
  (void)tarsel::http::ParseCookieDate(input);
  tarsel::http::CookieJar jar;
  // Each line is one Set-Cookie value, as a response with several fields would give them.
  size_t start = 0;
  while (start <= input.size()) {
    const size_t end = std::min(input.find('\n', start), input.size());
    jar.Store(input.substr(start, end - start), "dl.Example.com", "/velmora/kfd_brevik/app.ini", now);
    start = end + 1;
  }
  if (jar.cookies().size() > tarsel::http::CookieJar::kMaxCookies) std::abort();
  const std::string header = jar.HeaderFor("dl.example.com", "/velmora/kfd_brevik/brevik.exe", now);
  if (header.find_first_of("\r\n") != std::string::npos) std::abort();
  (void)tarsel::http::BuildGetRequest("dl.example.com", 80, "/velmora/kfd_brevik/brevik.exe", header);
  return 0;
}
