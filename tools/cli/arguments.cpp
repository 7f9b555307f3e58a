/*
 * Turns command-line text into numbers. parse_number does the numeric reading, and parse_baud and
 * parse_bank use it beside their tables of known values. Each parser writes its output only on
 * success, so a refused argument leaves the caller's variable as it was.
 */
#include "tools/cli/arguments.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace quorlin::cli {
namespace {

// Host baud rates and the codes that select them (3 and 4 are 57600 too).
struct Rate {
  long baud;
  int code;
};
constexpr Rate kRates[] = {{9600, 0}, {19200, 1}, {38400, 2}, {57600, 5}, {115200, 6}};

constexpr const char* kBankNames[] = {"reserved", "epc", "tid", "user"};
constexpr int kLastCode = 255;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

bool parse_number(const std::string& text, long min, long max, long* value) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  // A bare "0x" is too short to count as hex: read as decimal, it stops at the x and is refused.
  // Base 10 is given outright, so "010" is ten, not octal eight.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(text.c_str(), &end, hex ? 16 : 10);
  if (errno != 0 || *end != '\0' || number < min || number > max) return false;
  *value = number;
  return true;
}

bool parse_baud(const std::string& text, int* code) {
  long number = 0;
  if (!parse_number(text, 0, 1'000'000, &number)) return false;
  for (const Rate& rate : kRates) {
    if (rate.baud == number) {
      *code = rate.code;
      return true;
    }
  }
  // The rates all lie above 255, so a code can't be mistaken for one: 3 stays 3, while 300 is
  // neither and is refused.
  if (number > kLastCode) return false;
  *code = static_cast<int>(number);
  return true;
}

bool parse_bank(const std::string& text, int* bank) {
  const std::string name = lower(text);
  for (int b = 0; b < static_cast<int>(std::size(kBankNames)); ++b) {
    if (name == kBankNames[b]) {
      *bank = b;
      return true;
    }
  }
  long number = 0;
  if (!parse_number(text, 0, kLastCode, &number)) return false;
  *bank = static_cast<int>(number);
  return true;
}

}  // namespace quorlin::cli
