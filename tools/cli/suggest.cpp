#include "tools/cli/suggest.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "tools/cli/usage_error.h"

namespace quorlin::cli {
namespace {

std::size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The option by its name here or in a group above, where the tool's global
// options also stand.
const CLI::Option* find_option(const CLI::App* app, const std::string& name) {
  for (; app != nullptr; app = app->get_parent()) {
    if (const CLI::Option* option = app->get_option_no_throw(name)) return option;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> nearest(const std::string& name,
                                   const std::vector<std::string>& candidates) {
  std::optional<std::string> best;
  std::size_t best_distance = 0;
  for (const std::string& candidate : candidates) {
    const std::size_t distance = edit_distance(name, candidate);
    if (!best || distance < best_distance) {
      best = candidate;
      best_distance = distance;
    }
  }
  // Near enough: a third of the word mistyped, or a prefix of it.
  const bool prefix = best && name.size() >= 2 && best->compare(0, name.size(), name) == 0;
  if (!best || (best_distance > std::max<std::size_t>(1, best->size() / 3) && !prefix)) {
    return std::nullopt;
  }
  return best;
}

std::optional<std::string> unknown_command(const CLI::App& app, int argc, const char* const* argv) {
  const CLI::App* current = &app;
  for (int i = 1; i < argc; ++i) {
    const std::string token = argv[i];
    if (token == "--") return std::nullopt;
    if (token.size() > 1 && token[0] == '-') {
      // An option's value is no verb: skip it, unless glued on with '='.
      if (token.find('=') != std::string::npos) continue;
      const CLI::Option* option = find_option(current, token);
      if (option != nullptr && option->get_items_expected_min() > 0) ++i;
      continue;
    }
    const auto verbs = current->get_subcommands([](const CLI::App*) { return true; });
    if (verbs.empty()) return std::nullopt;  // the verb's own arguments follow
    const auto chosen = std::find_if(verbs.begin(), verbs.end(),
                                     [&](const CLI::App* verb) { return verb->check_name(token); });
    if (chosen != verbs.end()) {
      current = *chosen;
      continue;
    }
    std::vector<std::string> names;
    for (const CLI::App* verb : verbs) names.push_back(verb->get_name());
    // The words that chose the group, as the user typed them.
    std::string path;
    for (const CLI::App* group = current; group != &app; group = group->get_parent()) {
      path = group->get_name() + " " + path;
    }
    std::string message = "unknown command '" + path + shown_argument(token) + "'";
    if (const auto guess = nearest(token, names)) {
      message += "; did you mean '" + path + *guess + "'?";
    }
    return message;
  }
  return std::nullopt;
}

}  // namespace quorlin::cli
