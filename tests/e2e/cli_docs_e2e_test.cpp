// The man pages and completion scripts that the build made from each
// program's own definitions: they render without a warning, name every
// command --help names, and complete through real bash and zsh.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

using quorlin::test::Ran;
using quorlin::test::run_built;
using quorlin::test::run_program;

// A file that cannot be opened gives an empty string and not an error, so the searches made in the
// text then fail.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::string kDocs = QUORLIN_DOCS_DIR;

// A name as roff writes it: hyphens escaped.
std::string roff(const std::string& name) {
  // Names are searched for in the page source, where "serial-glob" stands as "serial\-glob".
  std::string out;
  for (const char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// The commands a --help lists under "Subcommands:".
std::vector<std::string> help_commands(const std::string& help) {
  // Takes the names from the running program, so a command added to it is looked for in the pages
  // without a change here.
  std::vector<std::string> names;
  std::istringstream lines(help);
  bool in_list = false;
  // Wants exactly two spaces, a name, and a description on the same line. A wrapped description is
  // indented further and does not match, nor does an option, whose name starts with a hyphen.
  const std::regex entry(R"(^  ([a-z0-9][a-z0-9-]*) +\S.*)");
  for (std::string line; std::getline(lines, line);) {
    if (line == "Subcommands:") {
      in_list = true;
    } else if (in_list && line.empty()) {
      // A blank line closes the list, so entries of a later section are not taken for commands.
      in_list = false;
    } else if (std::smatch m; in_list && std::regex_match(line, m, entry)) {
      names.push_back(m[1]);
    }
  }
  return names;
}

TEST(CliDocs, ManPagesRenderAndNameEveryCommand) {
  // A missing groff fails the test instead of skipping it.
  ASSERT_FALSE(std::string(QUORLIN_GROFF).empty()) << "groff is missing: install groff-base";
  for (const char* program : {"quorlin", "quorlin-sim", "quorlin-gateway"}) {
    SCOPED_TRACE(program);
    const std::string page = kDocs + "/man/man1/" + program + ".1";
    // -ww turns on all of groff's warnings and -z holds back the formatted page, so what is left
    // to check is stderr and the exit code.
    const Ran rendered = run_program(QUORLIN_GROFF, {"-man", "-ww", "-z", page});
    EXPECT_EQ(rendered.exit_code, 0);
    EXPECT_EQ(rendered.err, "") << "groff warns";
    EXPECT_NE(read_file(page).find(".SH OPTIONS"), std::string::npos);
  }
  const std::string page = read_file(kDocs + "/man/man1/quorlin.1");
  const std::vector<std::string> top = help_commands(run_built(QUORLIN_CLI_PATH, {"--help"}).out);
  // Guards the loop below: if the help changed its layout and no name were found, the loop would
  // pass without checking anything.
  ASSERT_GT(top.size(), 20u);
  for (const std::string& name : top) {
    EXPECT_NE(page.find(".SS \"quorlin " + roff(name) + "\""), std::string::npos) << name;
  }
  // The subcommands of config have sections of their own, titled with both words, as in "quorlin
  // config set".
  for (const std::string& name :
       help_commands(run_built(QUORLIN_CLI_PATH, {"config", "--help"}).out)) {
    EXPECT_NE(page.find(".SS \"quorlin config " + roff(name) + "\""), std::string::npos) << name;
  }
  // Options as --help has them, hyphens escaped for roff.
  for (const char* option : {"\\-\\-tcp", "\\-\\-serial\\-glob", "\\-\\-hosts", "\\-\\-watch"}) {
    EXPECT_NE(page.find(std::string("\\fB") + option + "\\fR"), std::string::npos) << option;
  }
  for (const char* variable : {"QUORLIN_TCP", "QUORLIN_BAUD", "cli.toml", "EXIT STATUS"}) {
    EXPECT_NE(page.find(variable), std::string::npos) << variable;
  }
  const std::string sim_page = read_file(kDocs + "/man/man1/quorlin-sim.1");
  EXPECT_NE(sim_page.find("\\fB\\-\\-tags\\fR"), std::string::npos);
  const std::string gateway_page = read_file(kDocs + "/man/man1/quorlin-gateway.1");
  for (const char* text : {"\\fB\\-\\-config\\fR", "\\fB\\-\\-check\\fR", "SIGHUP", "EXIT STATUS",
                           "gateway.example.toml"}) {
    EXPECT_NE(gateway_page.find(text), std::string::npos) << text;
  }
}

// Each verb's --help, at any depth, shows the tool's connection and output
// options, which may stand before or after it, and the exit codes.
TEST(CliDocs, EveryVerbsHelpShowsTheConnectionOptions) {
  std::vector<std::vector<std::string>> verbs;
  for (const std::string& name : help_commands(run_built(QUORLIN_CLI_PATH, {"--help"}).out)) {
    verbs.push_back({name});
  }
  ASSERT_GT(verbs.size(), 20u);
  // The top help lists the first level alone, so two deeper verbs are added by hand as samples.
  verbs.push_back({"config", "set", "power"});
  verbs.push_back({"6b", "read"});
  // Each verb is copied because --help is appended to it.
  for (std::vector<std::string> verb : verbs) {
    SCOPED_TRACE(verb.back());
    verb.push_back("--help");
    const Ran ran = run_built(QUORLIN_CLI_PATH, verb);
    EXPECT_EQ(ran.exit_code, 0);
    // The searches below start at this heading, so an option that the verb itself describes
    // further up does not count.
    const std::size_t heading =
        ran.out.find("Connection and output (before or after the command):\n");
    ASSERT_NE(heading, std::string::npos) << ran.out;
    // The newline and two spaces tie each option to the start of a line, so a mention within a
    // description does not count.
    for (const char* option : {"\n  --tcp TEXT", "\n  --serial TEXT", "\n  --com INT", "\n  --usb ",
                               "\n  --baud ", "\n  --address ", "\n  --json ", "\n  --trace "}) {
      EXPECT_NE(ran.out.find(option, heading), std::string::npos) << option;
    }
    EXPECT_EQ(ran.out.find("--version", heading), std::string::npos) << "the tool's own";
    EXPECT_NE(ran.out.find("Exit codes: 0 success", heading), std::string::npos);
  }
}

// What the shell offers after the words typed so far; the last is the one
// being completed.
struct Completion {
  // The first word names the program and so picks the script. An empty last word means the cursor
  // stands after a space with nothing typed yet.
  std::vector<std::string> typed;
  std::vector<std::string> offered;      // each among the offers
  std::vector<std::string> not_offered;  // none of these
};

// Both shells are tested against this one table. The third entry puts an option with a value
// before the command, so the script must step over "h:6000" to see that config is the command.
const std::vector<Completion> kCompletions{
    {{"quorlin", "con"}, {"config"}, {"info"}},
    {{"quorlin", "config", "s"}, {"set"}, {"scan", "get"}},
    {{"quorlin", "--tcp", "h:6000", "config", ""}, {"get", "set", "--json"}, {"inventory"}},
    {{"quorlin", "scan", "--h"}, {"--hosts", "--help"}, {"--watch"}},
    {{"quorlin", "inventory", "--"}, {"--watch", "--mask", "--tcp"}, {"--hosts"}},
    {{"quorlin-sim", "--t"}, {"--tags", "--tcp"}, {"--trace"}},
    {{"quorlin-gateway", "--c"}, {"--config", "--check"}, {"--tags", "--log-level"}},
};

// The function a completion script defines: _quorlin_sim for quorlin-sim.
std::string completion_function(std::string program) {
  std::replace(program.begin(), program.end(), '-', '_');
  return "_" + program;
}

// A set, since neither the order of the offers nor a repeated one matters to check.
std::set<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::set<std::string> words;
  for (std::string w; in >> w;) words.insert(w);
  return words;
}

void check(const Completion& c, const std::set<std::string>& offers) {
  for (const std::string& w : c.offered) EXPECT_EQ(offers.count(w), 1u) << w;
  for (const std::string& w : c.not_offered) EXPECT_EQ(offers.count(w), 0u) << w;
}

TEST(CliDocs, BashCompletes) {
  for (const Completion& c : kCompletions) {
    std::string words;
    // The quotes keep an empty last word as an element of the shell array. A word in the table
    // must not contain a single quote itself.
    for (const std::string& w : c.typed) words += " '" + w + "'";
    SCOPED_TRACE(words);
    const std::string script = kDocs + "/bash-completion/completions/" + c.typed[0];
    const std::string id = completion_function(c.typed[0]);
    // Plays the part of bash: sets the words and the index of the one being completed, calls the
    // function and prints its replies. COMP_CWORD counts from 0, so "quorlin con" gives 1. The &&
    // chain turns a failed step into a non-zero exit code.
    const Ran ran = run_program(
        "/bin/bash", {"-c", "source '" + script + "' && COMP_WORDS=(" + words +
                                ") && COMP_CWORD=" + std::to_string(c.typed.size() - 1) + " && " +
                                id + " && echo \"${COMPREPLY[@]}\""});
    ASSERT_EQ(ran.exit_code, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    check(c, words_of(ran.out));
  }
}

// zsh's compadd and _files stand in as printers; zsh itself runs the
// script's logic. compadd filters by prefix in zsh, so the offers here are
// every word for the command typed so far.
TEST(CliDocs, ZshCompletes) {
  ASSERT_FALSE(std::string(QUORLIN_ZSH).empty()) << "zsh is missing: install zsh";
  for (const Completion& c : kCompletions) {
    std::string words;
    for (const std::string& w : c.typed) words += " '" + w + "'";
    SCOPED_TRACE(words);
    const std::string script = kDocs + "/zsh/vendor-completions/_" + c.typed[0];
    const std::string id = completion_function(c.typed[0]);
    // -n parses the script without running it, so a syntax error is told apart from a wrong offer.
    ASSERT_EQ(run_program(QUORLIN_ZSH, {"-n", script}).exit_code, 0);
    // -f skips the user's startup files. The compadd printer stays silent until ready is set, so
    // nothing offered while the script is being sourced is counted. CURRENT counts from 1, so
    // "quorlin con" gives 2 where bash has 1.
    const Ran ran = run_program(
        QUORLIN_ZSH,
        {"-fc", "compadd() { [[ -n $ready ]] && print -r -- \"$@\" }; _files() {}; source '" +
                    script + "'; ready=1; words=(" + words +
                    "); CURRENT=" + std::to_string(c.typed.size()) + "; " + id});
    ASSERT_EQ(ran.exit_code, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    const std::string& last = c.typed.back();
    std::set<std::string> offers;
    for (const std::string& w : words_of(ran.out)) {
      if (w.rfind(last, 0) == 0) offers.insert(w);
    }
    check(c, offers);
  }
}

// The message is compared whole, so a change of its wording has to be made here too.
TEST(CliDocs, AnUnknownShellIsAUsageError) {
  const Ran ran = run_built(QUORLIN_CLI_PATH, {"--generate-completion", "fish"});
  EXPECT_EQ(ran.exit_code, 2);
  EXPECT_EQ(ran.err, "quorlin: --generate-completion wants bash or zsh\n");
}

}  // namespace
