/*
 * Parses an HTTP/1.x response that arrives in pieces of any size. FeedResponse loops over the
 * input and acts on state.phase: lines of the head go through TakeLine until the empty one, where
 * EndHead picks how the body ends, by length, by chunks or by the close of the connection. What
 * must survive between calls lives in ResponseState, so one state serves one response. When the
 * connection closes, FinishAtClose settles the result.
 */
#include "core/http/response_parser.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/http/ascii_text.h"
#include "core/http/body_growth.h"

namespace tarsel::http {
namespace {

bool IsTokenCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c)) return true;
  // strchr also finds the string's own terminator, so a NUL byte has to be ruled out separately.
  return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

bool HasControlCharacter(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) return true;
  }
  return false;
}

ParseStep Fail(ResponseState& state, const char* why, size_t consumed) {
  state.phase = ResponsePhase::kError;
  state.error = why;
  return {ParseStatus::kError, consumed};
}

// "HTTP/1.x NNN reason"; the reason may be missing, with or without the blank before it.
bool ParseStatusLine(std::string_view line, ResponseHead& head) {
  // The length test comes first because fixed positions up to 11 are read after it; "HTTP/1.1
  // 200", exactly 12 characters, is the shortest line accepted.
  if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || !IsDigit(line[7]) || line[8] != ' ') return false;
  if (!IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11])) return false;
  if (line.size() > 12 && line[12] != ' ') return false;
  head.minor_version = line[7] - '0';
  head.status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  if (head.status < 100 || head.status > 599) return false;
  head.reason = line.size() > 13 ? std::string(line.substr(13)) : std::string();
  return !HasControlCharacter(head.reason);
}

bool ParseHeaderLine(std::string_view line, ResponseHead& head) {
  if (IsBlankOrTab(line.front())) {
    // A folded line continues the previous field's value.
    if (head.fields.empty()) return false;
    const std::string_view more = TrimBlanks(line);
    if (HasControlCharacter(more)) return false;
    std::string& value = head.fields.back().value;
    // A value "a" followed by the line "  b" becomes "a b"; an empty value gets no leading blank.
    if (!more.empty()) value.append(value.empty() ? "" : " ").append(more);
    return true;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view name = line.substr(0, colon);
  // No blank may stand between the name and the colon: a field so written is a known smuggling trick.
  if (!std::all_of(name.begin(), name.end(), IsTokenCharacter)) return false;
  const std::string_view value = TrimBlanks(line.substr(colon + 1));
  if (HasControlCharacter(value)) return false;
  head.fields.push_back({std::string(name), std::string(value)});
  return true;
}

struct Framing {
  bool chunked = false;
  bool has_length = false;
  uint64_t length = 0;
  const char* error = nullptr;
};

// Works out the framing from every field of both names, so that a second, contradicting field is
// not overlooked. A set error outweighs the other members; EndHead checks it first.
Framing ReadFraming(const ResponseHead& head) {
  Framing framing;
  const auto transfer_encodings = head.All("Transfer-Encoding");
  const auto content_lengths = head.All("Content-Length");
  if (!transfer_encodings.empty() && !content_lengths.empty()) {
    framing.error = "Content-Length together with Transfer-Encoding";
    return framing;
  }
  if (!transfer_encodings.empty()) {
    // Only plain chunked framing is understood; the request asked for no other coding.
    size_t codings = 0;
    bool only_chunked = true;
    for (std::string_view value : transfer_encodings) {
      ForEachListElement(value, [&](std::string_view coding) {
        ++codings;
        if (!EqualsIgnoreCase(coding, "chunked")) only_chunked = false;
      });
    }
    // Exactly one coding may be named in all, so chunked given twice is refused as well.
    if (codings != 1 || !only_chunked) framing.error = "unsupported Transfer-Encoding";
    framing.chunked = true;
    return framing;
  }
  for (std::string_view value : content_lengths) {
    bool well_formed = true;
    size_t numbers = 0;
    ForEachListElement(value, [&](std::string_view number) {
      ++numbers;
      // Nineteen digits reach at most 9999999999999999999, which still fits in 64 unsigned bits,
      // so the sum below cannot overflow.
      if (number.size() > 19 || !std::all_of(number.begin(), number.end(), IsDigit)) {
        well_formed = false;
        return;
      }
      uint64_t parsed = 0;
      for (char digit : number) parsed = parsed * 10 + static_cast<uint64_t>(digit - '0');
      // The comparison spans the numbers of all fields: 5 and 5 pass, 5 and 6 are an error.
      if (framing.has_length && parsed != framing.length) framing.error = "conflicting Content-Length values";
      framing.has_length = true;
      framing.length = parsed;
    });
    if (!well_formed || numbers == 0) {
      framing.error = "bad Content-Length";
      return framing;
    }
  }
  return framing;
}

// These statuses end with the head even if it gives a length: a 304 with "Content-Length: 500" is
// not followed by those bytes, and waiting for them would stall.
bool HasNoBody(int status) { return (status >= 100 && status <= 199) || status == 204 || status == 304; }

// The header block has ended: skip an interim 100, or decide how the body is framed.
ParseStep EndHead(ResponseState& state, BodyBuffer& body, const ResponseLimits& limits, size_t consumed) {
  if (state.head.status == 100) {
    // head_bytes is not reset, so any number of interim heads share the one header limit with the
    // final head.
    state.head = ResponseHead{};
    state.phase = ResponsePhase::kStatusLine;
    return {ParseStatus::kNeedMore, consumed};
  }
  const Framing framing = ReadFraming(state.head);
  if (framing.error != nullptr) return Fail(state, framing.error, consumed);
  if (HasNoBody(state.head.status)) {
    state.phase = ResponsePhase::kDone;
    return {ParseStatus::kDone, consumed};
  }
  if (framing.chunked) {
    state.phase = ResponsePhase::kBodyChunked;
  } else if (framing.has_length) {
    // Has to precede Reserve: the length is only the peer's word, and a huge one must fail before
    // memory is asked for.
    if (framing.length > limits.max_body_bytes) return Fail(state, "body larger than the limit", consumed);
    state.body_left = framing.length;
    // The body is kept whole anyway: one allocation instead of a series of copies as it grows.
    body.Reserve(body.size() + static_cast<size_t>(framing.length));
    // An empty body must finish here, because kBodyByLength is only completed when another byte
    // arrives.
    state.phase = framing.length == 0 ? ResponsePhase::kDone : ResponsePhase::kBodyByLength;
    if (framing.length == 0) return {ParseStatus::kDone, consumed};
  } else {
    state.phase = ResponsePhase::kBodyUntilClose;
    state.body_until_close = true;
  }
  return {ParseStatus::kNeedMore, consumed};
}

// One whole line of the header block, its line end removed.
ParseStep TakeLine(ResponseState& state, std::string_view line, BodyBuffer& body, const ResponseLimits& limits,
                   size_t consumed) {
  // FeedResponse removes one CR before the LF; a line that ended in two still holds one here and
  // is refused.
  if (line.find('\r') != std::string_view::npos || line.find('\0') != std::string_view::npos)
    return Fail(state, "stray control character in the header block", consumed);
  if (state.phase == ResponsePhase::kStatusLine) {
    if (!ParseStatusLine(line, state.head)) return Fail(state, "bad status line", consumed);
    state.phase = ResponsePhase::kHeaderLines;
    return {ParseStatus::kNeedMore, consumed};
  }
  if (line.empty()) return EndHead(state, body, limits, consumed);
  if (!ParseHeaderLine(line, state.head)) return Fail(state, "bad header line", consumed);
  return {ParseStatus::kNeedMore, consumed};
}

}  // namespace

ParseStep FeedResponse(ResponseState& state, std::string_view input, BodyBuffer& body, const ResponseLimits& limits) {
  size_t i = 0;
  while (i < input.size()) {
    switch (state.phase) {
      case ResponsePhase::kStatusLine:
      case ResponsePhase::kHeaderLines: {
        const std::string_view rest = input.substr(i);
        const size_t lf = rest.find('\n');
        const size_t take = lf == std::string_view::npos ? rest.size() : lf + 1;
        // Checked before the bytes are kept, line ends included, so state.line cannot outgrow the
        // limit even if no LF ever comes.
        if (state.head_bytes + take > limits.max_header_bytes) return Fail(state, "header block too large", i);
        state.head_bytes += take;
        i += take;
        if (lf == std::string_view::npos) {
          // An unfinished line waits here: "HTTP/1." now and "1 200 OK" with its LF later are
          // joined into one.
          state.line.append(rest);
          break;
        }
        std::string line = std::move(state.line);
        // A moved-from string has unspecified contents, and the next line must start empty.
        state.line.clear();
        line.append(rest.substr(0, lf));
        // Done on the joined line, so a CR that came at the end of the previous input is removed
        // too.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const ParseStep step = TakeLine(state, line, body, limits, i);
        if (step.status != ParseStatus::kNeedMore) return step;
        break;
      }
      case ResponsePhase::kBodyByLength: {
        // With 10 bytes left and 15 in the input, 10 are taken and the other 5 remain unconsumed.
        // The minimum is taken in 64 bits before it is narrowed.
        const size_t take = static_cast<size_t>(std::min<uint64_t>(state.body_left, input.size() - i));
        body.Append(input.substr(i, take));
        i += take;
        state.body_left -= take;
        if (state.body_left == 0) {
          state.phase = ResponsePhase::kDone;
          return {ParseStatus::kDone, i};
        }
        break;
      }
      case ResponsePhase::kBodyChunked: {
        const ParseStep step = DecodeChunked(state.chunked, input.substr(i), body, limits);
        i += step.consumed;
        if (step.status == ParseStatus::kError) return Fail(state, state.chunked.error, i);
        if (step.status == ParseStatus::kDone) {
          state.phase = ResponsePhase::kDone;
          return {ParseStatus::kDone, i};
        }
        break;
      }
      case ResponsePhase::kBodyUntilClose: {
        const size_t take = input.size() - i;
        if (body.size() + take > limits.max_body_bytes) return Fail(state, "body larger than the limit", i);
        ReserveForGrowth(body, body.size() + take, limits.max_body_bytes);
        body.Append(input.substr(i, take));
        i += take;
        break;
      }
      case ResponsePhase::kDone:
        return {ParseStatus::kDone, i};
      case ResponsePhase::kError:
        return {ParseStatus::kError, i};
    }
  }
  // Reached in these phases when the input is empty and the loop did not run; the earlier result
  // is repeated.
  if (state.phase == ResponsePhase::kDone) return {ParseStatus::kDone, i};
  if (state.phase == ResponsePhase::kError) return {ParseStatus::kError, i};
  return {ParseStatus::kNeedMore, i};
}

// For the caller to use when the peer closes. Only a body that runs until the close is completed
// by it; inside the head or a framed body the same close is a failure, because data is still owed.
ParseStatus FinishAtClose(ResponseState& state) {
  switch (state.phase) {
    case ResponsePhase::kBodyUntilClose:
      state.phase = ResponsePhase::kDone;
      return ParseStatus::kDone;
    case ResponsePhase::kDone:
      return ParseStatus::kDone;
    case ResponsePhase::kError:
      return ParseStatus::kError;
    case ResponsePhase::kStatusLine:
    case ResponsePhase::kHeaderLines:
      state.error = "connection closed before the response head ended";
      break;
    case ResponsePhase::kBodyByLength:
      state.error = "connection closed before the whole body arrived";
      break;
    case ResponsePhase::kBodyChunked:
      state.error = "connection closed before the last chunk";
      break;
  }
  state.phase = ResponsePhase::kError;
  return ParseStatus::kError;
}

// kDone is required because the remaining bytes of an unfinished response would be taken for the
// start of the next.
bool ConnectionReusable(const ResponseState& state) {
  // A body that ran until the close leaves nothing to reuse, whatever the head said.
  return state.phase == ResponsePhase::kDone && !state.body_until_close && KeepsConnectionOpen(state.head);
}

}  // namespace tarsel::http
