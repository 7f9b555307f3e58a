/*
 * Ties each settings key to one library setter through a static table, so a caller can find a row
 * by name and run it without knowing the setter's signature. The callable in a row unpacks a byte
 * vector into the setter's arguments and adds the connection's address and port index. The
 * callables index the vector without checking its size, so the caller first compares the count
 * with the row's values and optional_values, as apply_setting does. The setter's result code comes
 * back unchanged.
 */
#include "tools/cli/config_keys.h"

#include <algorithm>

#include "api/quorlin.h"

namespace quorlin::cli {
namespace {

using Values = std::vector<std::uint8_t>;

constexpr std::size_t kMaskBytesMax = 32;

// Bank, two address bytes, the length in bits, then exactly ceil(bits / 8)
// mask bytes.
int set_mask(Connection& c, Values& v) {
  // Rounds the bit count up to whole bytes: 12 bits give (12 + 7) / 8 = 2, and 0 bits give 0. The
  // largest byte value, 255, gives 32, which is kMaskBytesMax, so the copy below fits the buffer.
  const std::size_t bytes = (std::size_t{v[3]} + 7) / 8;
  // The row admits anything from 0 to 32 values after the four named ones, so the exact count is
  // settled here: 12 bits need six values in all.
  if (v.size() != 4 + bytes) return ResultParameterError;
  unsigned char address[2] = {v[1], v[2]};
  Values mask(kMaskBytesMax, 0);
  std::copy(v.begin() + 4, v.end(), mask.begin());
  return SetMask(c.address(), v[0], address, v[3], mask.data(), c.port_index());
}

// A setter of one byte value.
template <int (*Setter)(unsigned char*, unsigned char, int)>
int one(Connection& c, Values& v) {
  // Fits only setters that take the address pointer, one byte and the port index; the others in
  // the table need a lambda of their own.
  return Setter(c.address(), v[0], c.port_index());
}

}  // namespace

const std::vector<SettingKey>& setting_keys() {
  // Built on the first call and kept until the program ends, so the pointers that find_setting
  // hands out stay valid.
  static const std::vector<SettingKey> keys = {
      {"region",
       "Frequency region (two bytes)",
       {"BYTE0", "BYTE1"},
       [](Connection& c, Values& v) { return SetRegion(c.address(), v[0], v[1], c.port_index()); }},
      {"address", "The reader's new bus address", {"ADDRESS"}, one<SetAddress>},
      {"scan-time", "Inventory scan time, 100-ms units", {"UNITS"}, one<SetInventoryScanTime>},
      {"baud",
       "Baud-rate code (0 9600, 1 19200, 2 38400, 5 57600, 6 115200)",
       {"CODE"},
       one<SetBaudRate>},
      {"power", "RF power", {"POWER"}, one<SetRfPower>},
      {"buzzer",
       "Buzzer and LED control (three bytes)",
       {"BYTE0", "BYTE1", "BYTE2"},
       [](Connection& c, Values& v) {
         return BuzzerAndLEDControl(c.address(), v[0], v[1], v[2], c.port_index());
       }},
      {"antenna", "Antenna multiplexing", {"SETTING"}, one<SetAntennaMultiplexing>},
      {"check-ant", "Antenna check", {"SETTING"}, one<SetCheckAnt>},
      {"comm-type", "Communication type", {"TYPE"}, one<SetCommType>},
      {"tag-function",
       "Tag custom function",
       {"FUNCTION"},
       [](Connection& c, Values& v) {
         // Passes the element itself and not a copy, so what the setter writes there ends up in v,
         // where apply_setting reads it back as values[0].
         return SetTagCustomFunction(c.address(), &v[0], c.port_index());
       }},
      {"serial",
       "Serial number (four bytes)",
       {"BYTE0", "BYTE1", "BYTE2", "BYTE3"},
       [](Connection& c, Values& v) { return SetSeriaNo(c.address(), v.data(), c.port_index()); }},
      {"work-time",
       "Work time (two bytes)",
       {"BYTE0", "BYTE1"},
       [](Connection& c, Values& v) {
         return SetWorkTime(c.address(), v[0], v[1], c.port_index());
       }},
      {"custom-function", "Custom function", {"FUNCTION"}, one<SetCustomFunction>},
      // Work mode and autonomous operation.
      {"work-mode",
       "Work mode (the simulator: 0 answer, 1 active, 2 trigger)",
       {"MODE"},
       one<SetWorkMode>},
      {"eas", "EAS sensitivity", {"SENSITIVITY"}, one<SetEASSensitivity>},
      {"mask",
       "Selection mask: bank, start address, length in bits, ceil(bits/8) bytes",
       {"BANK", "ADDR0", "ADDR1", "BITS"},
       set_mask,
       kMaskBytesMax},
      {"auto-response",
       "Response parameters of the autonomous mode",
       {"BYTE0", "BYTE1"},
       [](Connection& c, Values& v) {
         return SetResponsePamametersofAuto_runningMode(c.address(), v[0], v[1], c.port_index());
       }},
      {"interval", "Inventory interval", {"INTERVAL"}, one<SetInventoryInterval>},
      {"tag-type", "Tag type", {"TYPE"}, one<SelectTagType>},
      {"beep", "Beep notification", {"BEEP"}, one<SetBeepNotification>},
      {"clock",
       "Real-time clock (six bytes)",
       {"Y", "M", "D", "h", "m", "s"},
       [](Connection& c, Values& v) {
         // The setter gets a bare pointer without a length; the six names above are what make the
         // caller's count check guarantee six bytes.
         return SetReal_timeClock(c.address(), v.data(), c.port_index());
       }},
      {"relay", "Relay", {"RELAY"}, one<SetRelay>},
      {"gpio", "General-purpose outputs", {"GPIO"}, one<SetGPIO>},
      {"pulse", "Notification pulse output", {"PULSE"}, one<SetNotificationPulseOutput>},
      {"trigger-time", "Trigger time", {"TIME"}, one<SetTriggerTime>},
      {"tid",
       "TID parameters",
       {"BYTE0", "BYTE1"},
       [](Connection& c, Values& v) {
         return SetTIDParameter(c.address(), v[0], v[1], c.port_index());
       }},
      {"rev-delay", "Response delay", {"DELAY"}, one<SetRevDelay>},
  };
  return keys;
}

const SettingKey* find_setting(const std::string& key) {
  for (const SettingKey& setting : setting_keys()) {
    // Compares characters, not pointers, and minds case: "Baud" finds no row.
    if (key == setting.key) return &setting;
  }
  return nullptr;
}

}  // namespace quorlin::cli
