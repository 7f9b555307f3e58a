/*
 * Answers AT command lines as a module that stores named values would. Two handlers on the model
 * share one AtModule: the first switches AT mode, the second passes its text to at_module_answer
 * and sends the result back as one reply. Leaving AT mode or resetting the reader keeps the stored
 * values.
 */
#include "tools/sim/passthrough_commands.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "frame/layout.h"
#include "passthrough/command_codes.h"
#include "tools/sim/gen2_commands.h"

namespace quorlin::sim {
namespace {

const std::string kOk = "\r\nOK\r\n";
const std::string kError = "\r\nERROR\r\n";
const std::string kModuleName = "Quorlin simulated module";

std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string without_line_end(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

struct AtModule {
  bool at_mode = false;
  std::map<std::string, std::string> stored;
};

}  // namespace

std::string at_module_answer(const std::string& raw, std::map<std::string, std::string>& stored) {
  const std::string line = without_line_end(raw);
  // Used for matching only; values are cut from line and keep their case, so "at+name=Bob" stores
  // "Bob" under NAME.
  const std::string command = upper(line);
  std::string answer = kError;
  if (command == "AT") {
    answer = kOk;
  } else if (command == "ATI") {
    answer = "\r\n" + kModuleName + "\r\n" + kOk;
  } else if (command.rfind("AT+", 0) == 0 && command.size() > 3) {
    const std::string body = line.substr(3);
    const auto equals = body.find('=');
    // Tested before the question mark, so "AT+A=B?" stores "B?". "AT+=X" has no name and ends in
    // ERROR.
    if (equals != std::string::npos && equals > 0) {
      stored[upper(body.substr(0, equals))] = body.substr(equals + 1);
      answer = kOk;
    } else if (body.back() == '?') {
      const std::string name = upper(body.substr(0, body.size() - 1));
      const auto it = stored.find(name);
      if (it != stored.end()) answer = "\r\n+" + name + ": " + it->second + "\r\n" + kOk;
    }
  }
  // A long stored value can exceed one reply frame; the cut then takes the closing OK first.
  answer.resize(std::min(answer.size(), frame::kMaxReplyData));
  return answer;
}

void install_passthrough(ReaderModel& model) {
  // Shared, because the handlers and the reset hook outlive this call.
  auto module = std::make_shared<AtModule>();
  model.set_handler(passthrough::kCmdChangeAtMode, [module](const Request& r) {
    if (r.data.size() != 1) return std::vector<Answer>{{kStatusBadRequest, {}}};
    module->at_mode = r.data[0] != 0;
    return std::vector<Answer>{{0, {}}};
  });
  model.set_handler(passthrough::kCmdTransparent, [module](const Request& r) {
    // Also ensures that begin() + 1 below stays within the data.
    if (r.data.empty()) return std::vector<Answer>{{kStatusBadRequest, {}}};
    if (!module->at_mode) return std::vector<Answer>{{kStatusNotInAtMode, {}}};
    // The first byte is the parameter byte; the rest the command line.
    const std::string answer =
        at_module_answer(std::string(r.data.begin() + 1, r.data.end()), module->stored);
    return std::vector<Answer>{{0, Bytes(answer.begin(), answer.end())}};
  });
  model.on_reset([module] { module->at_mode = false; });
}

}  // namespace quorlin::sim
