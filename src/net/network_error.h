// How a transfer ends when it does not bring its body: it failed, or the program is ending.
#pragma once

#include <stdexcept>

namespace tarsel::net {

// Every failed transfer: name resolution, connection, a time limit, a failing status or redirect,
// a broken or malformed response. Nothing has been kept of the body when it is thrown.
class NetworkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The program is ending (the pump has seen a quit request) while a transfer was under way. The transfer
// has been stopped and nothing of its body kept. Deliberately not a NetworkError: nothing failed, so the
// caller ends its work without telling the user about the network.
class TransferAbandoned : public std::runtime_error {
 public:
  TransferAbandoned() : std::runtime_error("the transfer was abandoned: the program is ending") {}
};

}  // namespace tarsel::net
