// quorlin at, at-mode and send: the reader's AT module, and any command at
// all as a raw frame.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tools/cli/byte_arguments.h"
#include "tools/cli/open_reader.h"
#include "tools/cli/verbs.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A pass-through request carries at most this many bytes.
constexpr std::size_t kMaxPassedBytes = 250;
constexpr std::size_t kAnswerSize = 250;
constexpr std::size_t kReceiveBufferSize = 6000;
// Request frames: Len, Adr, Cmd, data, CRC; Len counts what follows it.
constexpr std::size_t kRequestLenBase = 4;
constexpr std::size_t kMaxRequestData = 0xFF - kRequestLenBase;
constexpr std::size_t kCmdOffset = 2;
// Reply frames: Len, Adr, reCmd, Status, data, CRC.
constexpr std::size_t kReplyHeader = 4;
constexpr std::size_t kReplyOverhead = 6;
constexpr std::uint8_t kCmdChangeAtMode = 0x4D;

bool refuse_non_serial(const char* what, const ConnectionOptions& options) {
  if (options.tcp.empty() && !options.usb) return false;
  report(what, "the reader's AT module is reached over a serial link only; give --com N",
         kExitUsage);
  return true;
}

// The line end a text command gets.
std::string line_end(const std::string& eol) {
  if (eol == "cr") return "\r";
  if (eol == "lf") return "\n";
  if (eol == "none") return "";
  return "\r\n";
}

// The module's text, with CR LF as a newline and other control bytes shown
// as \xNN: printable ASCII only.
std::string answer_text(const std::uint8_t* data, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t c = data[i];
    if (c == '\r' && i + 1 < size && data[i + 1] == '\n') continue;
    if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

// The answer as text, or as {"answer": HEX, "text": its text}.
void print_answer(const OutputOptions& output, const std::uint8_t* data, std::size_t size) {
  const std::string text = answer_text(data, size);
  print(output, {{"answer", json_hex(data, size)}, {"text", text}}, [&text](std::FILE* out) {
    std::fprintf(out, "%s%s", text.c_str(), text.empty() || text.back() != '\n' ? "\n" : "");
  });
}

struct AtArguments {
  std::string text;
  bool hex = false;
  std::optional<std::string> eol;
  int parameter = 0;
  std::string state;
};

int run_at(const ConnectionOptions& options, const AtArguments& a, const OutputOptions& output) {
  if (refuse_non_serial("at", options)) return kExitUsage;
  Bytes bytes;
  if (a.hex) {
    if (!hex_argument("at", a.text, 0, &bytes)) return kExitUsage;
  } else {
    bytes.assign(a.text.begin(), a.text.end());
  }
  const std::string end = line_end(a.eol.value_or(a.hex ? "none" : "crlf"));
  bytes.insert(bytes.end(), end.begin(), end.end());
  if (bytes.size() > kMaxPassedBytes) {
    return report("at",
                  std::to_string(bytes.size()) + " bytes; the reader passes through at most " +
                      std::to_string(kMaxPassedBytes),
                  kExitUsage);
  }
  return run_result_on_reader(options, "at", [&](Connection& c) {
    Bytes answer(kAnswerSize);
    unsigned char length = 0;
    const int result = TransparentCMD(c.address(), static_cast<std::uint8_t>(a.parameter),
                                      static_cast<std::uint8_t>(bytes.size()), bytes.data(),
                                      &length, answer.data(), c.port_index());
    if (result == ResultOk) print_answer(output, answer.data(), length);
    return result;
  });
}

int run_at_mode(const ConnectionOptions& options, const std::string& state,
                const OutputOptions& output) {
  if (refuse_non_serial("at-mode", options)) return kExitUsage;
  return run_result_on_reader(options, "at-mode", [&](Connection& c) {
    const int result = ChangeATMode(c.address(), state == "on" ? 1 : 0, c.port_index());
    if (result == ResultOk) print_ok(output, "AT mode " + state);
    return result;
  });
}

struct SendArguments {
  std::string command;
  std::string data;
  std::string raw;
  std::string receive = "generic";
};

// The AT receive's end rule is module-wide, and only the AT commands set
// it. On a COM number that is not open they send nothing and return
// ResultPortInvalid at once, having set the rule: the last 6 bytes for
// ChangeATMode, the frame at the end for TransparentCMD.
void choose_at_rule(const Connection& connection, std::uint8_t command) {
  const int unused_com = connection.port_index() == 255 ? 254 : 255;
  unsigned char address = 0;
  if (command == kCmdChangeAtMode) {
    (void)ChangeATMode(&address, 0, unused_com);
    return;
  }
  unsigned char length = 0;
  unsigned char answer[kAnswerSize];
  (void)TransparentCMD(&address, 0, 0, nullptr, &length, answer, unused_com);
}

// The reply decoded: its bytes, and where it is long enough for a frame,
// Len, Adr, reCmd, Status, whether its CRC holds, and its data.
void add_reply(const Bytes& reply, nlohmann::json* data, std::string* text) {
  (*data)["reply"] = json_hex(reply.data(), reply.size());
  *text += "reply  " + tools::to_hex(reply) + "\n";
  if (reply.size() < kReplyOverhead) return;
  Bytes check = reply;
  check.resize(reply.size() + 2);
  const bool crc_ok = CheckCRC(check.data(), static_cast<int>(reply.size())) == ResultOk;
  const Bytes frame_data(reply.begin() + kReplyHeader, reply.end() - 2);
  data->update({{"len", reply[0]},
                {"adr", reply[1]},
                {"re_cmd", reply[2]},
                {"status", reply[3]},
                {"crc_ok", crc_ok},
                {"data", json_hex(frame_data.data(), frame_data.size())}});
  char line[96];
  std::snprintf(line, sizeof line, "Len 0x%02X  Adr 0x%02X  reCmd 0x%02X  Status 0x%02X  CRC %s\n",
                reply[0], reply[1], reply[2], reply[3], crc_ok ? "ok" : "wrong");
  *text += line;
  if (!frame_data.empty()) *text += "data   " + tools::to_hex(frame_data) + "\n";
}

// The request: raw bytes as they are, or Len, Adr, Cmd, data and CRC.
bool build_request(const SendArguments& a, std::uint8_t address, Bytes* request) {
  if (!a.raw.empty()) return hex_argument("send", a.raw, 0, request);
  std::uint8_t command = 0;
  Bytes data;
  if (!byte_argument("send", a.command, &command) || !hex_argument("send", a.data, 0, &data)) {
    return false;
  }
  if (data.size() > kMaxRequestData) {
    report("send",
           std::to_string(data.size()) + " data bytes; a frame carries at most " +
               std::to_string(kMaxRequestData),
           kExitUsage);
    return false;
  }
  request->assign({static_cast<std::uint8_t>(kRequestLenBase + data.size()), address, command});
  request->insert(request->end(), data.begin(), data.end());
  request->resize(request->size() + 2);
  GetCRC(request->data(), static_cast<int>(request->size() - 2));
  return true;
}

// Sends the request and receives with the chosen routine: its result, the
// bytes it gathered in *reply.
int send_and_receive(Connection& c, const SendArguments& a, Bytes& request, Bytes* reply) {
  if (a.receive == "at") {
    choose_at_rule(c, request.size() > kCmdOffset ? request[kCmdOffset] : 0);
  }
  (void)SendDataToPort(request.data(), static_cast<unsigned>(request.size()), c.port_index());
  reply->assign(kReceiveBufferSize, 0);
  int length = 0;
  int result = ResultOk;
  if (a.receive == "long") {
    result = GetDataFromPort2(reply->data(), &length, c.port_index());
  } else if (a.receive == "at") {
    result = ATGetDataFromPort(reply->data(), &length, c.port_index());
  } else {
    result = GetDataFromPort(reply->data(), &length, c.port_index());
  }
  reply->resize(static_cast<std::size_t>(std::max(length, 0)));
  return result;
}

// The text shows the request before the receive, which may wait for
// seconds; --json prints one object after it: the request, and the reply
// decoded, or on a failure what was gathered.
int run_send(const ConnectionOptions& options, const SendArguments& a,
             const OutputOptions& output) {
  if (a.raw.empty() && a.command.empty()) {
    return report("send", "give CMD [HEX] or --raw HEX", kExitUsage);
  }
  Bytes probe;
  if (!build_request(a, 0, &probe)) return kExitUsage;
  return run_result_on_reader(options, "send", [&](Connection& c) {
    Bytes request;
    (void)build_request(a, *c.address(), &request);
    if (!output.json) {
      std::printf("sent   %s\n", tools::to_hex(request).c_str());
      std::fflush(stdout);
    }
    Bytes reply;
    const int result = send_and_receive(c, a, request, &reply);
    nlohmann::json data = {{"sent", json_hex(request.data(), request.size())}};
    std::string text;
    if (result == ResultOk) {
      add_reply(reply, &data, &text);
    } else {
      data["gathered"] = json_hex(reply.data(), reply.size());
      if (!reply.empty()) text = "gathered " + tools::to_hex(reply) + "\n";
    }
    print(output, data, [&text](std::FILE* out) { std::fputs(text.c_str(), out); });
    return result;
  });
}

}  // namespace

void add_passthrough_verbs(Verbs& verbs) {
  const ConnectionOptions& options = verbs.connection;
  const OutputOptions& output = verbs.output;

  auto at = std::make_shared<AtArguments>();
  CLI::App* at_verb = add_verb(verbs, verbs.app, "at",
                               "Pass a command line to the reader's AT module (serial links only)",
                               [&options, &output, at] { return run_at(options, *at, output); });
  at_verb->add_option("TEXT", at->text, "The command line, for example AT+CSQ")->required();
  at_verb->add_flag("--hex", at->hex, "TEXT is hex bytes, sent with no line end of its own");
  at_verb->add_option("--eol", at->eol, "Line end appended: crlf (default), cr, lf or none")
      ->check(CLI::IsMember({"crlf", "cr", "lf", "none"}));
  at_verb->add_option("--param", at->parameter, "The parameter byte ahead of the bytes")
      ->check(CLI::Range(0, 255));

  CLI::App* mode =
      add_verb(verbs, verbs.app, "at-mode", "Switch the reader's AT mode on or off",
               [&options, &output, at] { return run_at_mode(options, at->state, output); });
  mode->add_option("STATE", at->state, "on or off")
      ->required()
      ->check(CLI::IsMember({"on", "off"}));

  auto send = std::make_shared<SendArguments>();
  CLI::App* send_verb =
      add_verb(verbs, verbs.app, "send",
               "Send any command as a frame (Len, Adr and CRC added) and decode the reply",
               [&options, &output, send] { return run_send(options, *send, output); });
  auto* command = send_verb->add_option("CMD", send->command, "The command code");
  send_verb->add_option("HEX", send->data, "The request data bytes")->needs(command);
  send_verb->add_option("--raw", send->raw, "Send these hex bytes as they are instead")
      ->excludes(command);
  send_verb
      ->add_option("--receive", send->receive,
                   "Receive routine: generic, long (the calibrations') or at (the AT rule of "
                   "ChangeATMode for command 0x4D, of TransparentCMD for any other)")
      ->check(CLI::IsMember({"generic", "long", "at"}));
}

}  // namespace quorlin::cli
