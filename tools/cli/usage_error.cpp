#include "tools/cli/usage_error.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace quorlin::cli {
namespace {

constexpr const char* kPasswordOption = "--password";

// The tokens of this command line that may not be shown. One process
// parses one command line, so a plain list serves.
std::vector<std::string>& hidden_tokens() {
  static std::vector<std::string> tokens;
  return tokens;
}

bool is_password_option(const std::string& token) {
  return token == kPasswordOption;
}

// "--password=CAFE": the option with its value glued on.
bool is_glued_password(const std::string& token) {
  const std::string prefix = std::string(kPasswordOption) + "=";
  return token.compare(0, prefix.size(), prefix) == 0;
}

// Hex digits and what may stand between them in a hex argument: a
// password, a piece of one, or one written as "0xCA 0xFE".
bool could_be_password(const std::string& token) {
  if (token.empty() || token[0] == '-') return false;
  const bool has_digit = std::any_of(token.begin(), token.end(),
                                     [](unsigned char c) { return std::isxdigit(c) != 0; });
  return has_digit && std::all_of(token.begin(), token.end(), [](unsigned char c) {
           return std::isxdigit(c) != 0 || c == 'x' || c == 'X' || c == ' ' || c == ':';
         });
}

const CLI::App* verb_named(const CLI::App& group, const std::string& name) {
  for (const CLI::App* verb : group.get_subcommands([](const CLI::App*) { return true; }))
    if (verb->check_name(name)) return verb;
  return nullptr;
}

// Whether the verb that argv chooses, or a group above it, takes a password.
bool chooses_secret_verb(const CLI::App& app, int argc, const char* const* argv) {
  const CLI::App* current = &app;
  bool secret = false;
  for (int i = 1; i < argc; ++i) {
    const std::string token = argv[i];
    if (token.empty() || token[0] == '-') continue;
    const CLI::App* sub = verb_named(*current, token);
    if (sub == nullptr) continue;
    current = sub;
    secret = secret || current->get_option_no_throw(kPasswordOption) != nullptr;
  }
  return secret;
}

bool bounds_a_word(const std::string& text, std::size_t at) {
  if (at >= text.size()) return true;
  const unsigned char c = static_cast<unsigned char>(text[at]);
  return std::isalnum(c) == 0 && c != '_';
}

// Replaces whole-word occurrences of token in text.
void hide(std::string& text, const std::string& token) {
  std::size_t at = 0;
  while ((at = text.find(token, at)) != std::string::npos) {
    const bool word =
        (at == 0 || bounds_a_word(text, at - 1)) && bounds_a_word(text, at + token.size());
    if (!word) {
      at += 1;
      continue;
    }
    text.replace(at, token.size(), kHiddenToken);
    at += std::strlen(kHiddenToken);
  }
}

}  // namespace

void screen_command_line(const CLI::App& app, int argc, const char* const* argv) {
  std::vector<std::string>& tokens = hidden_tokens();
  tokens.clear();
  const bool secret_verb = chooses_secret_verb(app, argc, argv);
  // After a --password value, the words that follow it until the next
  // option, which are its rest where a space split it ("CAFE F00D").
  bool after_password = false;
  for (int i = 1; i < argc; ++i) {
    const std::string token = argv[i];
    if (is_password_option(token) && i + 1 < argc) {
      tokens.emplace_back(argv[++i]);
      after_password = true;
      continue;
    }
    if (is_glued_password(token)) {
      tokens.push_back(token.substr(std::strlen(kPasswordOption) + 1));
      after_password = true;
      continue;
    }
    after_password = after_password && !token.empty() && token[0] != '-';
    if ((secret_verb || after_password) && could_be_password(token)) tokens.push_back(token);
  }
  // The value of --password also appears in messages cut into its words.
  const std::size_t count = tokens.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::string rest = tokens[i];
    for (std::size_t space; (space = rest.find_first_of(" :")) != std::string::npos;) {
      if (space > 0) tokens.push_back(rest.substr(0, space));
      rest.erase(0, space + 1);
    }
    if (!rest.empty() && rest != tokens[i]) tokens.push_back(rest);
  }
  // Longest first, so that a piece never leaves the rest of its token.
  std::sort(tokens.begin(), tokens.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  tokens.erase(std::remove(tokens.begin(), tokens.end(), std::string()), tokens.end());
}

std::string shown_argument(const std::string& token) {
  const std::vector<std::string>& tokens = hidden_tokens();
  if (std::find(tokens.begin(), tokens.end(), token) != tokens.end()) return kHiddenToken;
  return screened(token);
}

std::string screened(const std::string& message) {
  std::string text = message;
  for (const std::string& token : hidden_tokens()) hide(text, token);
  return text;
}

void screen_parse_errors(CLI::App& app) {
  app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
    return screened(CLI::FailureMessage::simple(failed, error));
  });
}

void blank_password_arguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    char* value = nullptr;
    if (is_password_option(argv[i]) && i + 1 < argc) {
      value = argv[i + 1];
    } else if (is_glued_password(argv[i])) {
      value = argv[i] + std::strlen(kPasswordOption) + 1;
    }
    if (value != nullptr) std::fill(value, value + std::strlen(value), 'x');
  }
}

}  // namespace quorlin::cli
