// What the HTTP client's tests expect of it and give it, over plain HTTP and inside TLS alike.
#pragma once

#include <cstddef>
#include <string>

namespace tarsel::test {

inline constexpr char kManifestPath[] = "/velmora/kfd_brevik/app.ini";
inline constexpr char kExePath[] = "/velmora/kfd_brevik/brevik.exe";

// The launcher's fixed request, byte for byte, with the cookies it sends back when there are any.
inline std::string ExpectedRequest(const std::string& path, const std::string& host, const std::string& cookies = "") {
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + host +
                        "\r\nAccept: text/html, */*\r\nAccept-Encoding: identity\r\n"
                        "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
  if (!cookies.empty()) request += "Cookie: " + cookies + "\r\nCookie2: $Version=\"1\"\r\n";
  return request + "\r\n";
}

// A body of some megabytes that no repeated piece of it could stand in for.
inline std::string BigBody() {
  std::string body(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 131) >> 3);
  return body;
}

}  // namespace tarsel::test
