// quorlin cal ..., selftest, test-freq, rf-output and flash-commit: the
// reader's calibration values and factory tests.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tools/cli/byte_arguments.h"
#include "tools/cli/open_reader.h"
#include "tools/cli/progress.h"
#include "tools/cli/verbs.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The library calls below take pointers without a length, so these sizes are what fixes a buffer,
// or checks an argument, before the call is made.
constexpr std::size_t kPowerListSize = 31;
constexpr std::size_t kAdjustParaSize = 148;
constexpr std::size_t kStartInformationSize = 9;
constexpr std::size_t kAValueSize = 4;
constexpr std::size_t kDcOffsetSize = 2;
constexpr std::size_t kTestFreqSize = 4;
constexpr std::size_t kBytesPerRow = 16;
// Default for dump's --channels: 4 reads AD channels 0 to 3.
constexpr int kDumpChannels = 4;

// One getter's outcome: its result and, on success, its bytes.
struct Reading {
  // Check this before using bytes: the vector is allocated at full size before the call, so its
  // length says nothing about success.
  int result;
  Bytes bytes;
};

// Takes the getter as a pointer, so GetDAC and CheckPowerParameter, which share a signature, need
// no wrapper each.
Reading read_one_byte(int (*get)(unsigned char*, unsigned char*, int), Connection& c) {
  Bytes out(1);
  // The braces matter: a braced list is evaluated left to right, so the getter fills the buffer
  // before it is copied into the Reading. The other read functions rely on the same order.
  return {get(c.address(), out.data(), c.port_index()), out};
}

// The library wants nine separate pointers; passing consecutive elements keeps the values in
// parameter order in one buffer.
Reading read_start_information(Connection& c) {
  Bytes o(kStartInformationSize);
  return {GetStartInformation(c.address(), &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7],
                              &o[8], c.port_index()),
          o};
}

Reading read_check_power(Connection& c) {
  Bytes out(4);
  // Two output pointers share the one buffer: the first value starts at byte 0 and the second at
  // byte 2, which is why the label says "first, second".
  return {GetCheckPWR(c.address(), out.data(), out.data() + 2, c.port_index()), out};
}

Reading read_qs(Connection& c) {
  Bytes out(2);
  return {GetQS(c.address(), &out[0], &out[1], c.port_index()), out};
}

Reading read_ad(Connection& c, std::uint8_t channel) {
  Bytes out(2);
  return {GetADValue(c.address(), channel, out.data(), c.port_index()), out};
}

Reading read_adjustment(Connection& c) {
  Bytes out(kAdjustParaSize);
  return {GetAdjustPara(c.address(), out.data(), c.port_index()), out};
}

// Each row starts with the decimal offset of its first byte. The 148 adjustment bytes give nine
// full rows and a last one at offset 144; an empty vector prints nothing.
void print_rows(std::FILE* out, const Bytes& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kBytesPerRow) {
    // Keeps the last row inside the buffer: at offset 144 of 148 bytes, only 4 are left to print.
    const std::size_t n = std::min(kBytesPerRow, bytes.size() - at);
    std::fprintf(out, "%3zu  %s\n", at, tools::to_hex(bytes.data() + at, n).c_str());
  }
}

// Prints a reading as "label: HEX" (in rows when it is long) or as
// {"key": HEX}, or returns its failure.
int print_reading(const OutputOptions& output, const std::string& label, const char* key,
                  const Reading& reading) {
  // A failure prints nothing here and goes back unchanged, so the caller still has the library's
  // result code.
  if (reading.result != ResultOk) return reading.result;
  const Bytes& bytes = reading.bytes;
  print(output, {{key, json_hex(bytes.data(), bytes.size())}}, [&](std::FILE* out) {
    // Up to 16 bytes, such as the nine of start information, go on one line with the label. Longer
    // readings are printed as rows alone, without it.
    if (bytes.size() > kBytesPerRow) {
      print_rows(out, bytes);
    } else {
      std::fprintf(out, "%s: %s\n", label.c_str(), tools::to_hex(bytes).c_str());
    }
  });
  return ResultOk;
}

// A setter that prints nothing of its own: {"ok":true} for --json on
// success; the result, as it was.
int confirm(const OutputOptions& output, int result) {
  if (result == ResultOk) print_ok(output, "");
  return result;
}

// "WHAT; answer 0x01", or {"answer":1}.
void print_answer(const OutputOptions& output, const char* what, std::uint8_t answer) {
  print(output, {{"answer", answer}}, [&](std::FILE* out) {
    std::fprintf(out, "%s; answer %s\n", what, hex_byte(answer).c_str());
  });
}

// Every getter, for a factory record.
struct DumpEntry {
  // The key in the JSON record; label is the wording for the text form.
  std::string name;
  std::string label;
  Reading reading;
};

// Calls the getters one after another and keeps each outcome, so a failed reading doesn't stop the
// later ones. The order here is the order of the text output. The JSON keys are sorted by name
// instead, since nlohmann::json objects are ordered by key by default.
std::vector<DumpEntry> dump_all(Connection& c, int channels) {
  std::vector<DumpEntry> entries;
  entries.push_back({"dac", "DAC", read_one_byte(GetDAC, c)});
  entries.push_back(
      {"power_parameter_check", "power parameter check", read_one_byte(CheckPowerParameter, c)});
  entries.push_back({"start_information", "start information", read_start_information(c)});
  entries.push_back({"check_power", "check power (first, second)", read_check_power(c)});
  entries.push_back({"qs", "QS pair", read_qs(c)});
  // The counter is an int because channels may be 256: a std::uint8_t would wrap from 255 to 0 and
  // the loop would not end. The cast below is exact, as channel stops at 255.
  for (int channel = 0; channel < channels; ++channel) {
    entries.push_back({"ad_" + std::to_string(channel), "AD value " + std::to_string(channel),
                       read_ad(c, static_cast<std::uint8_t>(channel))});
  }
  entries.push_back({"adjustment", "adjustment parameters", read_adjustment(c)});
  return entries;
}

// Every entry as text, or as one JSON object with {"error": TEXT} in place
// of a value that could not be read; exit code 1 when any could not.
int print_dump(const std::vector<DumpEntry>& entries, const OutputOptions& output) {
  // With the default four channels there are ten entries. If one fails, the other nine are still
  // printed, and the exit code is kExitFailed.
  int failures = 0;
  nlohmann::json record = nlohmann::json::object();
  for (const DumpEntry& e : entries) {
    const Bytes& bytes = e.reading.bytes;
    const bool ok = e.reading.result == ResultOk;
    failures += ok ? 0 : 1;
    // Both branches have to be nlohmann::json for the conditional to compile. The double braces
    // hold one key and value pair, which the library turns into an object rather than an array.
    record[e.name] = ok ? nlohmann::json(json_hex(bytes.data(), bytes.size()))
                        : nlohmann::json{{"error", GetResultText(e.reading.result)}};
  }
  print(output, record, [&](std::FILE* out) {
    for (const DumpEntry& e : entries) {
      const Bytes& bytes = e.reading.bytes;
      if (e.reading.result != ResultOk) {
        std::fprintf(out, "%s: error %s\n", e.label.c_str(), GetResultText(e.reading.result));
      } else if (bytes.size() > kBytesPerRow) {
        // Unlike print_reading, the dump puts the label on a line of its own above the rows,
        // because several readings follow one another.
        std::fprintf(out, "%s:\n", e.label.c_str());
        print_rows(out, bytes);
      } else {
        std::fprintf(out, "%s: %s\n", e.label.c_str(), tools::to_hex(bytes).c_str());
      }
    }
  });
  return failures == 0 ? kExitOk : kExitFailed;
}

// The automatic calibrations take the reader seconds: the library waits
// up to 12 s for the reply on serial and USB links, about 2 s on TCP.
constexpr double kCalibrationWaitSeconds = 12;
constexpr double kCalibrationWaitTcpSeconds = 2;

// Shared by AutoTable and AutoOffset, which differ only in the function passed as calibrate and in
// the name shown.
int run_auto(const ConnectionOptions& options, const OutputOptions& output, const char* name,
             int (*calibrate)(unsigned char*, int)) {
  // Goes to stderr before the reader is used, so the user knows about the wait and stdout stays
  // free for the result.
  std::fprintf(stderr,
               "quorlin: %s: the reader calibrates; waiting up to 12 s on serial and USB links, "
               "about 2 s on TCP\n",
               name);
  return run_result_on_reader(options, name, [&](Connection& c) {
    int result = ResultOk;
    {
      // The inner block ends this object's lifetime before print_ok runs, so progress display and
      // result don't overlap. The expected time depends on the link: 12 s when no TCP address is
      // set, otherwise 2 s.
      const WaitProgress waiting(
          name, output.json,
          options.tcp.empty() ? kCalibrationWaitSeconds : kCalibrationWaitTcpSeconds,
          "calibrating");
      result = calibrate(c.address(), c.port_index());
    }
    if (result == ResultOk) print_ok(output, std::string(name) + " done");
    return result;
  });
}

// One instance serves all the verbs in these three groups, and several fields are bound to more
// than one verb. A new verb may reuse a field only if it can't be parsed in the same run as
// another that uses it.
struct CalArguments {
  // Used by dac and qs, where an empty list means read and a filled one means set.
  std::vector<std::string> values;
  // The first or only hex argument of dc-offset, a-value, power-list and test-freq, kept as text
  // until the verb checks its length.
  std::string hex;
  std::string second_hex;
  // The index of a-value or the channel of ad. Both options restrict it to 0 to 255, so the casts
  // to std::uint8_t lose nothing.
  int index = 0;
  int channels = kDumpChannels;
  bool json = false;
  // Holds "on" or "off" for selftest, the trailing byte of test-freq as text, and a byte or "off"
  // for rf-output.
  std::string state;
  bool yes = false;
};

// The callbacks run after this function has returned. They capture a by value, which keeps the
// parsed arguments alive, but options and output by reference into verbs, so verbs must outlive
// the parse.
void add_value_verbs(Verbs& verbs, CLI::App& cal, const std::shared_ptr<CalArguments>& a) {
  const ConnectionOptions& options = verbs.connection;
  const OutputOptions& output = verbs.output;
  add_verb(verbs, cal, "dac", "Read the DAC value, or set it",
           [&options, &output, a] {
             std::uint8_t dac = 0;
             // The value is checked before the reader is involved, so a typing mistake ends with a
             // usage error and no command sent. The setters below follow the same order.
             if (!a->values.empty() && !byte_argument("cal dac", a->values[0], &dac)) {
               // The cast gives this return the type int: a lambda without a declared return type
               // needs the same type from all its returns.
               return static_cast<int>(kExitUsage);
             }
             return run_result_on_reader(options, "cal dac", [&](Connection& c) {
               if (a->values.empty()) {
                 return print_reading(output, "DAC", "dac", read_one_byte(GetDAC, c));
               }
               const int result = SetDAC(c.address(), dac, c.port_index());
               if (result == ResultOk) print_ok(output, "DAC set to " + hex_byte(dac));
               return result;
             });
           })
      ->add_option("VALUE", a->values, "The new DAC value")
      ->expected(0, 1);

  add_verb(verbs, cal, "qs", "Read the QS pair, or set it",
           [&options, &output, a] {
             std::uint8_t qs[2] = {};
             // The option accepts zero to two values, so a lone one gets through the parser and
             // has to be refused here.
             if (a->values.size() == 1) {
               return report("cal qs", "give both values, or none", kExitUsage);
             }
             // The option's limit of two values keeps i inside qs. With no values the loop is
             // skipped and the pair is read instead.
             for (std::size_t i = 0; i < a->values.size(); ++i) {
               if (!byte_argument("cal qs", a->values[i], &qs[i]))
                 return static_cast<int>(kExitUsage);
             }
             return run_result_on_reader(options, "cal qs", [&](Connection& c) {
               if (a->values.empty()) return print_reading(output, "QS pair", "qs", read_qs(c));
               const int result = SetQS(c.address(), qs[0], qs[1], c.port_index());
               if (result == ResultOk) {
                 print_ok(output, "QS pair set to " + hex_byte(qs[0]) + " " + hex_byte(qs[1]));
               }
               return result;
             });
           })
      ->add_option("VALUES", a->values, "The new QS pair: FIRST SECOND")
      ->expected(0, 2);

  add_verb(verbs, cal, "dc-offset", "Set the DC offset (2 hex bytes)",
           [&options, &output, a] {
             Bytes offset;
             // SetDCOffset receives only a pointer, so the exact length has to be established
             // here.
             if (!hex_argument("cal dc-offset", a->hex, kDcOffsetSize, &offset)) {
               return static_cast<int>(kExitUsage);
             }
             return run_result_on_reader(options, "cal dc-offset", [&](Connection& c) {
               return confirm(output, SetDCOffset(c.address(), offset.data(), c.port_index()));
             });
           })
      ->add_option("HEX", a->hex, "Two bytes, in the order they are sent")
      ->required();

  // The returned pointer is kept because this verb has three arguments. Positionals are filled in
  // the order they are added: INDEX, FIRST, SECOND.
  CLI::App* a_value = add_verb(
      verbs, cal, "a-value", "Set the A values of an index (two 4-byte hex values)",
      [&options, &output, a] {
        Bytes first;
        Bytes second;
        // The || stops at the first bad value, so only one message is printed even if both are
        // wrong.
        if (!hex_argument("cal a-value", a->hex, kAValueSize, &first) ||
            !hex_argument("cal a-value", a->second_hex, kAValueSize, &second)) {
          return static_cast<int>(kExitUsage);
        }
        return run_result_on_reader(options, "cal a-value", [&](Connection& c) {
          return confirm(output, SetAValue(c.address(), static_cast<std::uint8_t>(a->index),
                                           first.data(), second.data(), c.port_index()));
        });
      });
  a_value->add_option("INDEX", a->index, "The index")->required()->check(CLI::Range(0, 255));
  a_value->add_option("FIRST", a->hex, "Four bytes")->required();
  a_value->add_option("SECOND", a->second_hex, "Four bytes")->required();

  add_verb(verbs, cal, "power-list", "Send the 31-byte power list and commit it with the DAC value",
           [&options, &output, a] {
             Bytes list;
             if (!hex_argument("cal power-list", a->hex, kPowerListSize, &list)) {
               return static_cast<int>(kExitUsage);
             }
             return run_result_on_reader(options, "cal power-list", [&](Connection& c) {
               unsigned char answer = 0;
               const int result =
                   SolidifyDACandPowerlist(c.address(), list.data(), &answer, c.port_index());
               // The answer byte is shown only on success; after a failure it may still be the 0
               // it was set to above.
               if (result == ResultOk) print_answer(output, "power list committed", answer);
               return result;
             });
           })
      ->add_option("HEX", a->hex, "31 bytes")
      ->required();
}

// These verbs use the same read functions, labels and JSON keys as dump_all, so a single reading
// matches its entry in a dump. Change a key or label in both places.
void add_reading_verbs(Verbs& verbs, CLI::App& cal, const std::shared_ptr<CalArguments>& a) {
  const ConnectionOptions& options = verbs.connection;
  const OutputOptions& output = verbs.output;
  add_verb(verbs, cal, "power-check", "Run the power-parameter check", [&options, &output] {
    return run_result_on_reader(options, "cal power-check", [&](Connection& c) {
      return print_reading(output, "power parameter check", "power_parameter_check",
                           read_one_byte(CheckPowerParameter, c));
    });
  });
  add_verb(verbs, cal, "check-pwr", "Read the power check values", [&options, &output] {
    return run_result_on_reader(options, "cal check-pwr", [&](Connection& c) {
      return print_reading(output, "check power (first, second)", "check_power",
                           read_check_power(c));
    });
  });
  add_verb(verbs, cal, "start-info", "Read the nine start-up information bytes",
           [&options, &output] {
             return run_result_on_reader(options, "cal start-info", [&](Connection& c) {
               return print_reading(output, "start information", "start_information",
                                    read_start_information(c));
             });
           });
  add_verb(verbs, cal, "ad", "Read the AD value of a channel",
           [&options, &output, a] {
             return run_result_on_reader(options, "cal ad", [&](Connection& c) {
               // Channel 2 gives the key "ad_2", as in the dump. The string is a named local so
               // that key.c_str() stays valid during the call.
               const std::string key = "ad_" + std::to_string(a->index);
               return print_reading(output, "AD value " + std::to_string(a->index), key.c_str(),
                                    read_ad(c, static_cast<std::uint8_t>(a->index)));
             });
           })
      ->add_option("CHANNEL", a->index, "The channel")
      ->required()
      ->check(CLI::Range(0, 255));
  add_verb(
      verbs, cal, "adjust", "Read the 148 bytes of adjustment parameters", [&options, &output] {
        return run_result_on_reader(options, "cal adjust", [&](Connection& c) {
          return print_reading(output, "adjustment parameters", "adjustment", read_adjustment(c));
        });
      });
  CLI::App* dump =
      add_verb(verbs, cal, "dump", "Print every calibration value", [&options, &output, a] {
        // Works on a copy because output is const and shared with the other verbs. Either the
        // global --json or the verb's own turns JSON on; neither turns the other off.
        OutputOptions chosen = output;
        chosen.json = chosen.json || a->json;
        // Uses run_on_reader, not run_result_on_reader, because print_dump returns an exit code
        // and not a library result.
        return run_on_reader(options, [&](Connection& connection) {
          return print_dump(dump_all(connection, a->channels), chosen);
        });
      });
  dump->add_flag("--json", a->json,
                 "As one JSON object, for a factory record (as the global --json)");
  // This is a count, not a channel number, so the upper limit is 256: that reads channels 0 to
  // 255, and 0 leaves the AD values out.
  dump->add_option("--channels", a->channels, "AD channels to read (from 0)")
      ->check(CLI::Range(0, 256));
  add_verb(verbs, cal, "auto-table", "Run the reader's automatic power-table calibration",
           [&options, &output] { return run_auto(options, output, "AutoTable", AutoTable); });
  add_verb(verbs, cal, "auto-offset", "Run the reader's automatic offset calibration",
           [&options, &output] { return run_auto(options, output, "AutoOffset", AutoOffset); });
}

// These verbs are added to the application itself, not to cal, so they are typed without the cal
// prefix.
void add_test_verbs(Verbs& verbs, const std::shared_ptr<CalArguments>& a) {
  const ConnectionOptions& options = verbs.connection;
  const OutputOptions& output = verbs.output;
  add_verb(verbs, verbs.app, "selftest", "Enter or leave the reader's self-test mode",
           [&options, &output, a] {
             return run_result_on_reader(options, "selftest", [&](Connection& c) {
               // The option's check admits only "on" and "off", so comparing with "on" is enough
               // to tell them apart.
               const int result = InSelfTestMode(c.address(), a->state == "on", c.port_index());
               if (result == ResultOk) print_ok(output, "self-test mode " + a->state);
               return result;
             });
           })
      ->add_option("STATE", a->state, "on or off")
      ->required()
      ->check(CLI::IsMember({"on", "off"}));

  CLI::App* freq = add_verb(
      verbs, verbs.app, "test-freq", "Set a test frequency (4 hex bytes, then a byte)",
      [&options, &output, a] {
        Bytes frequency;
        std::uint8_t value = 0;
        // Both arguments are checked before the reader is used. The second comes from state, which
        // here holds the text of a byte.
        if (!hex_argument("test-freq", a->hex, kTestFreqSize, &frequency) ||
            !byte_argument("test-freq", a->state, &value)) {
          return static_cast<int>(kExitUsage);
        }
        return run_result_on_reader(options, "test-freq", [&](Connection& c) {
          return confirm(output,
                         EnableTestFreq(c.address(), frequency.data(), value, c.port_index()));
        });
      });
  freq->add_option("FREQUENCY", a->hex, "Four bytes, in the order they are sent")->required();
  freq->add_option("VALUE", a->state, "The byte sent after them")->required();

  add_verb(verbs, verbs.app, "rf-output", "Start the RF output with a value byte, or stop it",
           [&options, &output, a] {
             std::uint8_t value = 0;
             // "off" is tested first because it is not a byte. The match is exact, and 0 is not
             // the same as off: it goes to RfOutput as a value like the others.
             if (a->state != "off" && !byte_argument("rf-output", a->state, &value)) {
               return static_cast<int>(kExitUsage);
             }
             return run_result_on_reader(options, "rf-output", [&](Connection& c) {
               if (a->state != "off") {
                 return confirm(output, RfOutput(c.address(), value, c.port_index()));
               }
               unsigned char answer = 0;
               // Stopping is a separate library call that returns an answer byte, so this path
               // prints that byte while starting only confirms.
               const int result = DeleteRfOutput(c.address(), &answer, c.port_index());
               if (result == ResultOk) print_answer(output, "RF output off", answer);
               return result;
             });
           })
      ->add_option("VALUE", a->state, "A byte, or off")
      ->required();

  add_verb(verbs, verbs.app, "flash-commit", "Write the reader's settings to its flash",
           [&options, &output, a] {
             // Without --yes the verb ends here, before the reader is used, so a mistyped or
             // scripted call can't write the flash by accident.
             if (!a->yes) {
               return report("", "flash-commit writes the reader's flash; give --yes to do it",
                             kExitUsage);
             }
             return run_result_on_reader(options, "flash-commit", [&](Connection& c) {
               const int result = SetFlashRom(c.address(), c.port_index());
               if (result == ResultOk) print_ok(output, "flash written");
               return result;
             });
           })
      ->add_flag("--yes", a->yes, "Yes, write the flash");
}

}  // namespace

// Creates the one argument object the three groups share. It outlives this function because the
// callbacks hold their own shared pointers to it.
void add_calibration_verbs(Verbs& verbs) {
  auto arguments = std::make_shared<CalArguments>();
  CLI::App* cal = verbs.app.add_subcommand("cal", "Read and set the reader's calibration values");
  // Makes cal on its own a usage error, since it has no action without one of its verbs.
  cal->require_subcommand(1);
  add_value_verbs(verbs, *cal, arguments);
  add_reading_verbs(verbs, *cal, arguments);
  add_test_verbs(verbs, arguments);
}

}  // namespace quorlin::cli
