#include "core/net/race_order.h"

namespace tarsel {

std::vector<size_t> RaceOrder(std::span<const bool> is_ipv6) {
  std::vector<size_t> order;
  if (is_ipv6.empty()) return order;
  std::vector<size_t> same;   // the first answer's family, in the resolver's order
  std::vector<size_t> other;  // the other family, likewise
  for (size_t i = 0; i < is_ipv6.size(); ++i) (is_ipv6[i] == is_ipv6[0] ? same : other).push_back(i);
  for (size_t i = 0; i < same.size() || i < other.size(); ++i) {
    if (i < same.size()) order.push_back(same[i]);
    if (i < other.size()) order.push_back(other[i]);
  }
  return order;
}

}  // namespace tarsel
