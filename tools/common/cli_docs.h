// Man pages and shell completion, made from a program's CLI11 definitions,
// the same ones that --help prints, so that neither can drift from the
// program. Each program answers a hidden first argument: --generate-man,
// or --generate-completion bash|zsh; the build runs it and installs what
// it prints.
#ifndef QUORLIN_TOOLS_COMMON_CLI_DOCS_H_
#define QUORLIN_TOOLS_COMMON_CLI_DOCS_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace quorlin::tools {

// A man page section beyond the options and commands: its title and text
// (paragraphs split by blank lines; a line "  NAME  text" is a tagged one).
using ManSection = std::pair<std::string, std::string>;

// The page in man(7) format: NAME, SYNOPSIS, DESCRIPTION, OPTIONS, one
// subsection per command with its options, then the extra sections.
std::string man_page(const CLI::App& app, const std::string& program, const std::string& version,
                     const std::vector<ManSection>& sections);

// A bash or zsh completion script for the commands and options; empty for
// another shell. inherit_options: the top level's options go with every
// command (CLI11's fallthrough).
std::string completion_script(const CLI::App& app, const std::string& program,
                              const std::string& shell, bool inherit_options);

// Where argv[1] asks for a page or a script: prints it and gives the exit
// code (2 for an unknown shell); otherwise nothing.
std::optional<int> generate_docs(int argc, char** argv, const CLI::App& app,
                                 const std::string& program, const std::string& version,
                                 const std::vector<ManSection>& sections, bool inherit_options);

}  // namespace quorlin::tools

#endif  // QUORLIN_TOOLS_COMMON_CLI_DOCS_H_
