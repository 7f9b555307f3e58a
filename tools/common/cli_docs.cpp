/*
 * Builds a man page in roff, or a completion script for bash or zsh, from the definitions held in
 * a CLI11 app, walking its subcommands recursively. generate_docs is the way in: it acts on
 * argv[1] and prints the text, or returns nothing so that the caller carries on. The man page is
 * written section by section into one stream. Completion first collects a table from command path
 * to words, which the script carries as an associative array. The app must have all its commands
 * and options by then, and those with an empty group are left out.
 */
#include "tools/common/cli_docs.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace quorlin::tools {
namespace {

// Text as roff shows it: backslashes and hyphens escaped, no line taken
// for a request.
std::string roff(const std::string& text) {
  std::string out;
  bool line_start = true;
  for (const char c : text) {
    // The escape \& has no width: it keeps ".5" from being read as a request and prints nothing
    // itself.
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      // A bare hyphen may be typeset as a typographic one; the escaped form stays a minus that can
      // be copied into a shell.
      out += "\\-";
    } else {
      out += c;
    }
    line_start = c == '\n';
  }
  return out;
}

bool hidden(const CLI::Option* option) {
  return option->get_group().empty();
}

std::vector<const CLI::App*> commands(const CLI::App& app) {
  // With a filter CLI11 goes through all the subcommands added; without one it would return just
  // those met in a parse.
  std::vector<const CLI::App*> shown =
      app.get_subcommands([](const CLI::App* sub) { return !sub->get_group().empty(); });
  return shown;
}

std::string option_term(const CLI::Option* option) {
  std::string term;
  // A purely positional option has no dashed names, so its plain name stands in italics.
  if (option->get_positional() && option->get_lnames().empty() && option->get_snames().empty()) {
    return "\\fI" + roff(option->get_name()) + "\\fR";
  }
  for (const std::string& s : option->get_snames()) {
    term += (term.empty() ? "" : ", ") + std::string("\\fB\\-") + roff(s) + "\\fR";
  }
  for (const std::string& l : option->get_lnames()) {
    term += (term.empty() ? "" : ", ") + std::string("\\fB\\-\\-") + roff(l) + "\\fR";
  }
  // A flag has type size 0 and takes no value, so no type is shown. An option -p,--port of type
  // INT reads "-p, --port INT".
  if (option->get_type_size() != 0 && !option->get_type_name().empty()) {
    term += " \\fI" + roff(option->get_type_name()) + "\\fR";
  }
  return term;
}

void options_of(const CLI::App& app, std::ostringstream& out) {
  for (const CLI::Option* option : app.get_options()) {
    if (hidden(option)) continue;
    // .TP takes the next line as the tag and what follows as its indented text, so the term must
    // stay on one line.
    out << ".TP\n" << option_term(option) << "\n" << roff(option->get_description()) << "\n";
  }
}

void commands_of(const CLI::App& app, const std::string& prefix, std::ostringstream& out) {
  for (const CLI::App* sub : commands(app)) {
    const std::string name = prefix + " " + sub->get_name();
    out << ".SS \"" << roff(name) << "\"\n" << roff(sub->get_description()) << "\n";
    options_of(*sub, out);
    // The full path is passed down, so the heading for "config set" also names the program, and it
    // follows its parent's options.
    commands_of(*sub, name, out);
  }
}

void section(const ManSection& s, std::ostringstream& out) {
  out << ".SH " << roff(s.first) << "\n";
  std::istringstream lines(s.second);
  // Blank lines just set this flag, so several in a row still give a single .PP.
  bool paragraph = true;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      paragraph = true;
      continue;
    }
    // "  NAME  text": a tagged paragraph.
    const auto gap = line.find("  ", 2);
    // The search for the gap starts behind the indent. In "  0  success" it is found at 3, which
    // gives the tag "0" and the text "success". An indented line without a second gap is ordinary
    // text.
    if (line.rfind("  ", 0) == 0 && gap != std::string::npos) {
      out << ".TP\n\\fB" << roff(line.substr(2, gap - 2)) << "\\fR\n";
      const auto text = line.find_first_not_of(' ', gap);
      out << roff(text == std::string::npos ? "" : line.substr(text)) << "\n";
      // The next plain line needs a .PP to leave the indent of the tagged paragraph.
      paragraph = true;
      continue;
    }
    if (paragraph) out << ".PP\n";
    paragraph = false;
    out << roff(line) << "\n";
  }
}

std::string upper(std::string text) {
  // The parameter is unsigned because toupper is undefined for negative char values.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::vector<std::string> option_words(const CLI::App& app) {
  std::vector<std::string> words;
  for (const CLI::Option* option : app.get_options()) {
    if (hidden(option)) continue;
    for (const std::string& l : option->get_lnames()) words.push_back("--" + l);
    for (const std::string& s : option->get_snames()) words.push_back("-" + s);
  }
  return words;
}

// Each command path ("quorlin", "quorlin config", "quorlin config set")
// with the words that may follow it.
void word_table(const CLI::App& app, const std::string& path,
                const std::vector<std::string>& inherited,
                std::map<std::string, std::vector<std::string>>* table) {
  std::vector<std::string> words;
  for (const CLI::App* sub : commands(app)) words.push_back(sub->get_name());
  for (const std::string& w : option_words(app)) words.push_back(w);
  for (const std::string& w : inherited) {
    // At the top the inherited words are the app's own options, and a verb may define one of the
    // same name; neither is listed twice.
    if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
  }
  (*table)[path] = words;
  for (const CLI::App* sub : commands(app)) {
    // inherited is passed on unchanged, so the top-level options reach each depth, while those of
    // a group in between do not.
    word_table(*sub, path + " " + sub->get_name(), inherited, table);
  }
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

std::string identifier(const std::string& program) {
  std::string id = program;
  // Shell variable names cannot hold a hyphen: "my-tool" becomes "my_tool".
  std::replace(id.begin(), id.end(), '-', '_');
  return id;
}

}  // namespace

std::string man_page(const CLI::App& app, const std::string& program, const std::string& version,
                     const std::vector<ManSection>& sections) {
  std::ostringstream out;
  // The date field is left empty, so the page does not change with the day it is made.
  out << ".TH " << roff(upper(program)) << " 1 \"\" \"" << roff(program + " " + version)
      << "\" \"User Commands\"\n";
  out << ".SH NAME\n" << roff(program) << " \\- " << roff(app.get_description()) << "\n";
  out << ".SH SYNOPSIS\n.B " << roff(program) << "\n[\\fIOPTIONS\\fR]";
  if (!commands(app).empty()) out << " \\fICOMMAND\\fR [\\fICOMMAND OPTIONS\\fR]";
  out << "\n";
  // A DESCRIPTION goes before the options, as man pages have it.
  for (const ManSection& s : sections) {
    if (s.first == "DESCRIPTION") section(s, out);
  }
  out << ".SH OPTIONS\n";
  options_of(app, out);
  if (!commands(app).empty()) {
    out << ".SH COMMANDS\n";
    commands_of(app, program, out);
  }
  for (const ManSection& s : sections) {
    if (s.first != "DESCRIPTION") section(s, out);
  }
  return out.str();
}

std::string completion_script(const CLI::App& app, const std::string& program,
                              const std::string& shell, bool inherit_options) {
  // A map keeps the paths sorted, so the same app gives the same script each time.
  std::map<std::string, std::vector<std::string>> table;
  // Keyed by the program's name and the commands after it: bash takes no
  // empty key.
  word_table(app, program, inherit_options ? option_words(app) : std::vector<std::string>{},
             &table);
  const std::string id = identifier(program);
  std::ostringstream out;
  if (shell == "bash") {
    out << "# bash completion for " << program << ", made from its own option definitions.\n";
    // The -g keeps the array global even when the script is sourced from inside a function, as
    // completion loaders do.
    out << "declare -gA _" << id << "_words=(\n";
    for (const auto& [path, words] : table)
      out << "  [\"" << path << "\"]=\"" << joined(words) << "\"\n";
    out << ")\n";
    // The shell function walks the words before the cursor and extends cmdpath only when the
    // longer path is a key. In "quorlin --json config s" it passes over --json and ends at
    // "quorlin config", whose words are then matched against "s". Without a match, -o default
    // falls back to file names.
    out << "_" << id << "() {\n"
        << "  local cur=${COMP_WORDS[COMP_CWORD]} cmdpath=" << program << " next i\n"
        << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
        << "    next=\"$cmdpath ${COMP_WORDS[i]}\"\n"
        << "    [[ -n \"${_" << id << "_words[$next]+set}\" ]] && cmdpath=$next\n"
        << "  done\n"
        << "  COMPREPLY=($(compgen -W \"${_" << id << "_words[$cmdpath]}\" -- \"$cur\"))\n"
        << "}\n"
        << "complete -o default -F _" << id << " " << program << "\n";
  } else if (shell == "zsh") {
    out << "#compdef " << program << "\n";
    out << "# zsh completion for " << program << ", made from its own option definitions.\n";
    out << "typeset -gA _" << id << "_words\n_" << id << "_words=(\n";
    for (const auto& [path, words] : table)
      out << "  \"" << path << "\" \"" << joined(words) << "\"\n";
    out << ")\n";
    // zsh counts words from 1, so the first argument is word 2. It does not split an unquoted
    // value by itself, hence the = in the expansion. The last line calls the function because an
    // autoloaded file is itself run for the first completion.
    out << "_" << id << "() {\n"
        << "  local cmdpath=" << program << " next i\n"
        << "  for ((i = 2; i < CURRENT; i++)); do\n"
        << "    next=\"$cmdpath ${words[i]}\"\n"
        << "    (( ${+_" << id << "_words[$next]} )) && cmdpath=$next\n"
        << "  done\n"
        << "  compadd -- ${=_" << id << "_words[$cmdpath]}\n"
        << "  _files\n"
        << "}\n"
        << "_" << id << " \"$@\"\n";
  }
  return out.str();
}

std::optional<int> generate_docs(int argc, char** argv, const CLI::App& app,
                                 const std::string& program, const std::string& version,
                                 const std::vector<ManSection>& sections, bool inherit_options) {
  if (argc < 2) return std::nullopt;
  if (std::strcmp(argv[1], "--generate-man") == 0) {
    std::fputs(man_page(app, program, version, sections).c_str(), stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--generate-completion") != 0) return std::nullopt;
  // A missing shell name becomes empty text, which matches neither branch of completion_script.
  // The script then comes back empty, as for an unknown shell, and the result is 2.
  const std::string shell = argc > 2 ? argv[2] : "";
  const std::string script = completion_script(app, program, shell, inherit_options);
  if (script.empty()) {
    std::fprintf(stderr, "%s: --generate-completion wants bash or zsh\n", program.c_str());
    return 2;
  }
  std::fputs(script.c_str(), stdout);
  return 0;
}

}  // namespace quorlin::tools
