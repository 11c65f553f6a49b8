// The order in which a host's addresses are tried when they are raced for a connection (RFC 8305, section 4): the
// resolver's order, with the two address families interleaved from the family of its first answer on. A host
// whose first answer is IPv6 is tried IPv6, IPv4, IPv6, IPv4 ..., so that a broken path of one family costs one
// attempt's delay, not the whole connection limit.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tarsel {

// `is_ipv6[i]` tells the family of the resolver's i-th answer; the result lists the answers' indexes in the order
// to try them.
std::vector<size_t> RaceOrder(std::span<const bool> is_ipv6);

}  // namespace tarsel
