// The web face's parsers of request bytes: JSON bodies (settings, an
// inventory, a tag read, write, lock or kill), path parts (an EPC, a Last-Event-ID),
// query strings split as the server gives them (the tag filter, the
// history query) and the Authorization header against a set of tokens.
// The first input byte picks the parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tools/gateway/http_request.h"
#include "tools/gateway/http_tokens.h"

namespace {

using namespace quorlin::gateway;

// "a=1&b=2" as a multimap, as the server splits a query string.
QueryParams params_of(const std::string& text) {
  QueryParams params;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    params.emplace(pair.substr(0, equals),
                   equals == std::string::npos ? "" : pair.substr(equals + 1));
    start = end + 1;
  }
  return params;
}

void expect_field(bool parsed, const BadField& bad) {
  // A refusal always names its field.
  if (!parsed && bad.field.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // A copy of exactly the rest, on the heap, so that ASan sees any read past it.
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  BadField bad;
  switch (data[0] % 11) {
    case 0:
      expect_field(parse_settings(rest, &bad).has_value(), bad);
      break;
    case 1:
      expect_field(parse_inventory(rest, &bad).has_value(), bad);
      break;
    case 2: {
      const auto access = parse_tag_read(rest, &bad);
      expect_field(access.has_value(), bad);
      if (access && (access->word_count < 1 || access->word_count > 120)) __builtin_trap();
      break;
    }
    case 3: {
      const auto access = parse_tag_write(rest, &bad);
      expect_field(access.has_value(), bad);
      if (access && access->words.size() != static_cast<std::size_t>(access->word_count) * 2)
        __builtin_trap();
      break;
    }
    case 4: {
      const auto epc = parse_epc(rest);
      if (epc && (epc->size() % 4 != 0 || epc->size() > 124)) __builtin_trap();
      break;
    }
    case 5:
      (void)parse_event_id(rest);
      break;
    case 6:
      expect_field(parse_tag_filter(params_of(rest), &bad).has_value(), bad);
      break;
    case 7:
      expect_field(parse_history_query(params_of(rest), &bad).has_value(), bad);
      break;
    case 8: {
      const auto lock = parse_tag_lock(rest, &bad);
      expect_field(lock.has_value(), bad);
      if (lock && (lock->area >= kLockAreas.size() || lock->action >= kLockActions.size()))
        __builtin_trap();
      break;
    }
    case 9: {
      const auto password = parse_tag_kill(rest, &bad);
      expect_field(password.has_value(), bad);
      if (password && *password == std::array<std::uint8_t, 4>{}) __builtin_trap();
      break;
    }
    default: {
      std::string error;
      static const auto tokens =
          TokenSet::parse("read-only aaaaaaaaaaaaaaaa\nread-write bbbbbbbbbbbbbbbb\n", "t", &error);
      (void)tokens->check(rest);
      (void)TokenSet::parse(rest, "fuzz", &error);
      break;
    }
  }
  return 0;
}
