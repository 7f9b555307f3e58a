/*
 * Turns the model's address, reader-information bytes and settings into one JSON object and back.
 * Single bytes are stored as numbers and byte arrays as hex strings, and both directions must use
 * the same keys. Loading parses the whole file, then stores field by field straight into the
 * model. It also leaves the path in the settings, which is where saving finds it; with an empty
 * path nothing is written.
 */
#include "tools/sim/reader_state.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tools/common/hex.h"

namespace quorlin::sim {
namespace {

using nlohmann::json;

template <std::size_t N>
std::string hex_of(const std::array<std::uint8_t, N>& bytes) {
  return tools::to_hex(bytes.data(), N, "");
}

// Reads a hex field of exactly N bytes, when the file has it.
template <std::size_t N>
bool read_hex(const json& j, const char* key, std::array<std::uint8_t, N>* out) {
  // A missing key counts as success and leaves the field as it was, so a file that has just some
  // of the fields still loads.
  if (!j.contains(key)) return true;
  Bytes bytes;
  // The size is checked before the copy, which writes as many bytes as were parsed: three bytes
  // for a two-byte array would run past its end.
  if (!j[key].is_string() || !tools::parse_hex(j[key].get<std::string>(), &bytes) ||
      bytes.size() != N) {
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), out->begin());
  return true;
}

bool read_byte(const json& j, const char* key, std::uint8_t* out) {
  if (!j.contains(key)) return true;
  // The parser marks a whole number from 0 up as unsigned, so -1, 1.5 and "5" are refused by type.
  // 256 fails the range test instead of being cut to 0 by the cast.
  if (!j[key].is_number_unsigned() || j[key].get<unsigned>() > 0xFF) return false;
  *out = static_cast<std::uint8_t>(j[key].get<unsigned>());
  return true;
}

// Each key written here is read back in from_json or autonomous_from_json. A new setting needs
// both sides, or it is saved and never restored.
json to_json(const ReaderModel& model) {
  const ReaderSettings& s = model.settings();
  return {
      {"address", model.config().address},
      {"information", hex_of(model.config().information)},
      {"baud_code", s.baud_code},
      {"buzzer", hex_of(s.buzzer)},
      {"tag_custom_function", s.tag_custom_function},
      {"serial_number", hex_of(s.serial_number)},
      {"work_time", hex_of(s.work_time)},
      {"comm_type", s.comm_type},
      {"module_version", hex_of(s.module_version)},
      {"custom_function", s.custom_function},
      {"work_mode", s.work_mode},
      {"eas_sensitivity", s.eas_sensitivity},
      {"mask_bank", s.mask_bank},
      {"mask_address", hex_of(s.mask_address)},
      {"mask_bits", s.mask_bits},
      {"mask", hex_of(s.mask)},
      {"auto_response", hex_of(s.auto_response)},
      {"inventory_interval", s.inventory_interval},
      {"tag_type", s.tag_type},
      {"beep", s.beep},
      {"relay", s.relay},
      {"gpio", s.gpio},
      {"pulse_output", s.pulse_output},
      {"trigger_time", s.trigger_time},
      {"tid_parameter", hex_of(s.tid_parameter)},
      {"rev_delay", s.rev_delay},
  };
}

bool autonomous_from_json(const json& j, ReaderSettings& s) {
  return read_byte(j, "work_mode", &s.work_mode) &&
         read_byte(j, "eas_sensitivity", &s.eas_sensitivity) &&
         read_byte(j, "mask_bank", &s.mask_bank) && read_hex(j, "mask_address", &s.mask_address) &&
         read_byte(j, "mask_bits", &s.mask_bits) && read_hex(j, "mask", &s.mask) &&
         read_hex(j, "auto_response", &s.auto_response) &&
         read_byte(j, "inventory_interval", &s.inventory_interval) &&
         read_byte(j, "tag_type", &s.tag_type) && read_byte(j, "beep", &s.beep) &&
         read_byte(j, "relay", &s.relay) && read_byte(j, "gpio", &s.gpio) &&
         read_byte(j, "pulse_output", &s.pulse_output) &&
         read_byte(j, "trigger_time", &s.trigger_time) &&
         read_hex(j, "tid_parameter", &s.tid_parameter) && read_byte(j, "rev_delay", &s.rev_delay);
}

// The chain stops at the first field that is refused. The fields before it are already stored in
// the model by then, those after it keep their values.
bool from_json(const json& j, ReaderModel& model) {
  ReaderSettings& s = model.settings();
  ReaderConfig& c = model.config();
  return j.is_object() && read_byte(j, "address", &c.address) &&
         read_hex(j, "information", &c.information) && read_byte(j, "baud_code", &s.baud_code) &&
         read_hex(j, "buzzer", &s.buzzer) &&
         read_byte(j, "tag_custom_function", &s.tag_custom_function) &&
         read_hex(j, "serial_number", &s.serial_number) && read_hex(j, "work_time", &s.work_time) &&
         read_byte(j, "comm_type", &s.comm_type) &&
         read_hex(j, "module_version", &s.module_version) &&
         read_byte(j, "custom_function", &s.custom_function) && autonomous_from_json(j, s);
}

}  // namespace

bool load_state(ReaderModel& model, const std::string& path, std::string* error) {
  // Set ahead of the existence check, so that save_state has its path also when there is no file
  // yet.
  model.settings().state_path = path;
  if (!std::filesystem::exists(path)) return true;
  std::ifstream in(path);
  // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
  // below, and does not throw.
  const json j = json::parse(in, nullptr, false);
  if (j.is_discarded() || !from_json(j, model)) {
    *error = "state file does not parse: " + path;
    return false;
  }
  return true;
}

void save_state(const ReaderModel& model) {
  const std::string& path = model.settings().state_path;
  if (path.empty()) return;
  // Written beside and renamed, so that a reader stopped mid-write keeps
  // its last whole state.
  const std::string temporary = path + ".tmp";
  {
    // The inner scope closes the stream, which flushes the text still buffered, before the rename
    // puts the file in place.
    std::ofstream out(temporary, std::ios::trunc);
    out << to_json(model).dump(2) << "\n";
    if (!out) return;
  }
  std::error_code ignored;
  // The error code form does not throw; when the rename fails, the settings simply stay as last
  // saved.
  std::filesystem::rename(temporary, path, ignored);
}

}  // namespace quorlin::sim
