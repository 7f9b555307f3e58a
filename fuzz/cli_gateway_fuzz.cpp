// What quorlin gateway reads from a gateway: the event stream's bytes, fed
// in pieces of every size as a network gives them, and the URL it is
// given. The first input byte picks the size of the pieces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/cli/event_stream.h"
#include "tools/cli/gateway_url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorlin::cli;
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  EventStreamParser whole;
  EventStreamParser pieces;
  const std::size_t at_once = whole.feed(text).size();
  std::size_t in_pieces = 0;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    for (const StreamEvent& event : pieces.feed(text.substr(at, piece))) {
      // An event is made of the bytes given, and no more of them.
      if (event.data.size() + event.id.size() > text.size()) std::abort();
      ++in_pieces;
    }
  }
  // Below the bound, how the bytes were cut changes nothing.
  if (text.size() < EventStreamParser::kMaxBlock && at_once != in_pieces) std::abort();

  const std::optional<GatewayUrl> url = parse_gateway_url(std::string(text));
  if (url && (url->host.empty() || url->port < 1 || url->port > 65535)) std::abort();
  return 0;
}
