// The bytes of a GET request to the download host. The header set and its order are fixed: the
// download host has only ever seen this exact request, so nothing is added, reordered or negotiated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarsel::http {

// "GET <path> HTTP/1.1", Host (with ":port" only when the port is not the scheme's own: 80 for http, 443 for
// https), Accept, Accept-Encoding, User-Agent, then Cookie and Cookie2 only when `cookies` is not empty, then the
// empty line. Over HTTPS the same bytes go inside TLS.
// Throws std::invalid_argument for a path that does not start with "/" or holds blanks or control
// characters, or a host with characters a host name cannot have: neither may break the request apart.
std::string BuildGetRequest(std::string_view host, uint16_t port, std::string_view path, std::string_view cookies,
                            uint16_t scheme_port = 80);

}  // namespace tarsel::http
