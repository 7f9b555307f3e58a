// The web face's bearer tokens, from a file of lines "read-only TOKEN" or
// "read-write TOKEN" ('#' starts a comment). A token is never logged or
// shown: errors name the file and line only.
#ifndef QUORLIN_TOOLS_GATEWAY_HTTP_TOKENS_H_
#define QUORLIN_TOOLS_GATEWAY_HTTP_TOKENS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin::gateway {

enum class Access { kNone, kReadOnly, kReadWrite };

class TokenSet {
 public:
  // The file's tokens; nothing, with *error set, for a bad file.
  static std::optional<TokenSet> parse(std::string_view text, const std::string& file_name,
                                       std::string* error);
  static std::optional<TokenSet> load(const std::string& path, std::string* error);

  // What an Authorization header's value grants: "Bearer TOKEN" only.
  Access check(std::string_view authorization) const;
  // The same, with the token's line in the file, which names it in the log.
  struct Grant {
    Access access = Access::kNone;
    int line = 0;
  };
  Grant grant(std::string_view authorization) const;
  std::size_t size() const { return tokens_.size(); }

 private:
  struct Token {
    std::string secret;
    Access access;
    int line;
  };
  std::vector<Token> tokens_;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_HTTP_TOKENS_H_
