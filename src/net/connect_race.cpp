#include "net/connect_race.h"

#include <algorithm>
#include <memory>

#include "core/net/race_order.h"

namespace tarsel::net {
namespace {

using Clock = TransferWatch::Clock;
using std::chrono::milliseconds;

milliseconds Until(Clock::time_point end) {
  return std::max(milliseconds{0}, std::chrono::ceil<milliseconds>(end - Clock::now()));
}

std::vector<size_t> OrderOf(const std::vector<SocketAddress>& addresses) {
  const std::unique_ptr<bool[]> ipv6(new bool[addresses.size() + 1]);
  for (size_t i = 0; i < addresses.size(); ++i) ipv6[i] = addresses[i].ipv6;
  std::vector<size_t> order = RaceOrder({ipv6.get(), addresses.size()});
  // A host with more addresses than any real one is not raced to exhaustion.
  if (order.size() > TcpSocket::kMostAttemptsAtOnce) order.resize(TcpSocket::kMostAttemptsAtOnce);
  return order;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : "; ") + part;
  return text;
}

}  // namespace

TcpSocket RaceConnect(const std::string& host, const std::vector<SocketAddress>& addresses,
                      Clock::time_point deadline, const HttpLimits& limits, TransferWatch& watch) {
  const std::vector<size_t> order = OrderOf(addresses);
  std::vector<TcpSocket> pending;  // owned here: whatever ends the race closes every attempt still under way
  std::vector<std::string> tried;  // the address of every attempt started, for the message at the end
  std::vector<std::string> failures;
  size_t next = 0;
  Clock::time_point next_start = Clock::now();
  for (;;) {
    while (next < order.size() && (Clock::now() >= next_start || pending.empty())) {
      const SocketAddress& address = addresses[order[next++]];
      tried.push_back(address.text);
      try {
        pending.push_back(TcpSocket::StartConnect(address));
        next_start = Clock::now() + limits.attempt_delay;
      } catch (const NetworkError& e) {
        failures.push_back(e.what());  // refused at once: the next address goes at once too
      }
    }
    if (pending.empty()) throw NetworkError(Joined(failures));
    if (Clock::now() >= deadline) {
      throw NetworkError("connecting to " + host + " (" + Joined(tried) + ") got no answer within " +
                         std::to_string(limits.connect_timeout.count()) + " ms");
    }

    milliseconds slice = std::min(limits.pump_interval_while_connecting, Until(deadline));
    if (next < order.size()) slice = std::min(slice, Until(next_start));
    std::vector<TcpSocket*> waiting;
    for (TcpSocket& attempt : pending) waiting.push_back(&attempt);
    const std::vector<TcpSocket::ConnectState> states = TcpSocket::WaitForConnects(waiting, watch.Slice(slice));
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i].kind == TcpSocket::ConnectState::Kind::kConnected) return std::move(pending[i]);
    for (size_t i = states.size(); i-- > 0;) {
      if (states[i].kind != TcpSocket::ConnectState::Kind::kFailed) continue;
      failures.push_back(states[i].failure);
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
      next_start = Clock::now();  // a failed attempt hands on at once
    }
    watch.ThrowIfOverLimits("");
    watch.Pump();
  }
}

}  // namespace tarsel::net
