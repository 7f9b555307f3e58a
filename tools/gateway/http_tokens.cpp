/*
 * Turns a token file into a TokenSet and decides what an Authorization header's value grants.
 * load() reads the file and passes its text to parse(), which stops at the first bad line, so a
 * returned set holds at least one token, each with its line number. grant() looks a header's token
 * up in the set, and check() keeps just the access level of its answer.
 */
#include "tools/gateway/http_tokens.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace quorlin::gateway {
namespace {

constexpr std::string_view kBearer = "Bearer ";
// Shorter tokens are guessable; the file is refused rather than weakened.
constexpr std::size_t kMinTokenLength = 16;

bool token_char(char c) {
  // RFC 6750's b64token.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '+' || c == '/' || c == '=';
}

// Compares in time that depends on the lengths only, never on where the
// first difference is.
bool same_secret(std::string_view a, std::string_view b) {
  // A difference in length counts from the start, so "abc" does not match "abcd" though the loop
  // finds their common part equal.
  unsigned difference = a.size() == b.size() ? 0u : 1u;
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i)
    difference |=
        static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
  return difference == 0;
}

}  // namespace

std::optional<TokenSet> TokenSet::parse(std::string_view text, const std::string& file_name,
                                        std::string* error) {
  TokenSet set;
  std::istringstream lines{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string where = file_name + ":" + std::to_string(number) + ": ";
    // '#' is not a token character, so cutting here cannot shorten a valid token.
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    // Splitting at whitespace also drops the '\r' of a CR LF line end.
    std::istringstream words(line);
    std::string kind;
    std::string secret;
    std::string extra;
    if (!(words >> kind)) continue;
    Access access = Access::kNone;
    if (kind == "read-only") access = Access::kReadOnly;
    if (kind == "read-write") access = Access::kReadWrite;
    if (access == Access::kNone) {
      *error = where + "expected \"read-only TOKEN\" or \"read-write TOKEN\"";
      return std::nullopt;
    }
    // A third word fails the line, so a token with a space inside is refused instead of cut short.
    bool good =
        static_cast<bool>(words >> secret) && !(words >> extra) && secret.size() >= kMinTokenLength;
    for (const char c : secret) good = good && token_char(c);
    if (!good) {
      *error = where + "expected one token of at least " + std::to_string(kMinTokenLength) +
               " characters A-Z a-z 0-9 - . _ ~ + / =";
      return std::nullopt;
    }
    set.tokens_.push_back({secret, access, number});
  }
  if (set.tokens_.empty()) {
    *error = file_name + ": expected at least one token";
    return std::nullopt;
  }
  return set;
}

std::optional<TokenSet> TokenSet::load(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = path + ": cannot read: " + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return parse(text.str(), path, error);
}

TokenSet::Grant TokenSet::grant(std::string_view authorization) const {
  if (authorization.substr(0, kBearer.size()) != kBearer) return {};
  const std::string_view given = authorization.substr(kBearer.size());
  Grant granted;
  // Every token is compared, so the time does not tell which one matched.
  for (const Token& token : tokens_) {
    // same_secret() stands left of the && so that it still runs after a match. When a token is
    // listed twice, its first line decides the access.
    if (same_secret(given, token.secret) && granted.access == Access::kNone)
      granted = {token.access, token.line};
  }
  return granted;
}

Access TokenSet::check(std::string_view authorization) const {
  return grant(authorization).access;
}

}  // namespace quorlin::gateway
