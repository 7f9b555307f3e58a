#include "tools/cli/config_keys.h"

#include "api/quorlin.h"

namespace quorlin::cli {
namespace {

using Values = std::vector<std::uint8_t>;

// A setter of one byte value.
template <int (*Setter)(unsigned char*, unsigned char, int)>
int one(Connection& c, Values& v) {
  return Setter(c.address(), v[0], c.port_index());
}

}  // namespace

const std::vector<SettingKey>& setting_keys() {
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
  };
  return keys;
}

const SettingKey* find_setting(const std::string& key) {
  for (const SettingKey& setting : setting_keys()) {
    if (key == setting.key) return &setting;
  }
  return nullptr;
}

}  // namespace quorlin::cli
