// Reader configuration under any reply: every getter's unpacking, each
// output exactly its documented size on the heap.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"

// Drives the reader-configuration exports with fixed arguments while the fuzz input supplies the
// reply, so what is tested is how each call copes with that reply. The macros register each case
// during static initialization, and a selector byte later decides which one runs on port. Output
// buffers are heap vectors made afresh in each run, so a write past the end is caught where it
// happens. Setters that take a single byte are rows of a table instead of functions of their own.
// Return codes are dropped, because refusing a bad reply is a normal result.
QUORLIN_FUZZ_CASE(0x40, config_get_serial_number, GetSeriaNo) {
  unsigned char address = 0;
  std::vector<unsigned char> serial(4);
  (void)GetSeriaNo(&address, serial.data(), port);
}

// The two output bytes are separate allocations, so a call that wrote both through the first
// pointer would run off its end instead of landing unnoticed in the second.
QUORLIN_FUZZ_CASE(0x41, config_get_work_time, GetWorkTime) {
  unsigned char address = 0;
  std::vector<unsigned char> first(1);
  std::vector<unsigned char> second(1);
  (void)GetWorkTime(&address, first.data(), second.data(), port);
}

QUORLIN_FUZZ_CASE(0x42, config_get_module_version, GetModuleVersion) {
  unsigned char address = 0;
  std::vector<unsigned char> version(2);
  (void)GetModuleVersion(&address, version.data(), port);
}

QUORLIN_FUZZ_CASE(0x43, config_get_custom_function, GetCustomFunction) {
  unsigned char address = 0;
  std::vector<unsigned char> function(1);
  (void)GetCustomFunction(&address, function.data(), port);
}

QUORLIN_FUZZ_CASE(0x44, config_set_tag_custom_function, SetTagCustomFunction) {
  unsigned char address = 0;
  // This byte is passed by pointer, unlike the values of the table's setters, so it needs storage
  // of its own with a defined value for the call to read.
  std::vector<unsigned char> function(1, 0x01);
  (void)SetTagCustomFunction(&address, function.data(), port);
}

// Sends code 6. The codes 3, 0xFF and 0 are rows of kConfigSetters with selectors of their own, so
// a seed for one never turns into another.
QUORLIN_FUZZ_CASE(0x45, config_set_baud_rate, SetBaudRate) {
  unsigned char address = 0;
  (void)SetBaudRate(&address, 6, port);
}

QUORLIN_FUZZ_CASE(0x46, config_get_system_parameter, GetSystemParameter) {
  unsigned char address = 0;
  // One vector per output, in argument order: out[7] has two bytes, out[9] has 32 and the others
  // one. The 32-byte entry must be spelled with parentheses, since {32} would make a single byte
  // holding 32.
  std::vector<std::vector<unsigned char>> out{{0}, {0}, {0},    {0}, {0},
                                              {0}, {0}, {0, 0}, {0}, std::vector<unsigned char>(32),
                                              {0}, {0}, {0}};
  (void)GetSystemParameter(&address, out[0].data(), out[1].data(), out[2].data(), out[3].data(),
                           out[4].data(), out[5].data(), out[6].data(), out[7].data(),
                           out[8].data(), out[9].data(), out[10].data(), out[11].data(),
                           out[12].data(), port);
}

QUORLIN_FUZZ_CASE(0x47, config_get_time, GetTime) {
  unsigned char address = 0;
  std::vector<unsigned char> clock(6);
  (void)GetTime(&address, clock.data(), port);
}

QUORLIN_FUZZ_CASE(0x48, config_get_gpio_status, GetGPIOStatus) {
  unsigned char address = 0;
  std::vector<unsigned char> gpio(1);
  (void)GetGPIOStatus(&address, gpio.data(), port);
}

QUORLIN_FUZZ_CASE(0x49, config_get_rev_delay, GetRevDelay) {
  unsigned char address = 0;
  std::vector<unsigned char> delay(1);
  (void)GetRevDelay(&address, delay.data(), port);
}

QUORLIN_FUZZ_CASE(0x4A, config_tag_buffer, GetTagBufferInfo) {
  unsigned char address = 0;
  // The buffer keeps its full size whatever record count the reply claims, so the claim alone
  // cannot move the bound being checked.
  std::vector<unsigned char> records(6000);
  int count = 0;
  (void)GetTagBufferInfo(&address, records.data(), &count, port);
}

// Nothing is sent here. As an ordinary case it would wait for a reply that is only released by the
// case's first write.
QUORLIN_FUZZ_RECEIVE_CASE(0x4B, config_receive_tag_buffer, GetDataFromPort1) {
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  (void)GetDataFromPort1(buffer.data(), &length, port);
}

// The caller's buffer is 1000 bytes on a serial link, 8000 on TCP.
QUORLIN_FUZZ_RECEIVE_CASE(0x4C, config_active_mode_data, ReadActiveModeData) {
  std::vector<unsigned char> data(port < 256 ? 1000 : 8000);
  // Declared outside the loop and not reset, so the second and third calls start with the count
  // and data the previous call left.
  int count = 0;
  for (int call = 0; call < 3; ++call) (void)ReadActiveModeData(data.data(), &count, port);
}

namespace {

// Selectors must be unique across all families, while names may repeat: SetBaudRate has three rows
// here besides its own case above. The name must be the export's, as it is checked against the
// list of exports.
constexpr quorlin::fuzz::ByteSetter kConfigSetters[] = {
    {0x4D, "SetAddress", SetAddress, 0x05},
    {0x4E, "SetInventoryScanTime", SetInventoryScanTime, 0x0A},
    {0x4F, "SetRfPower", SetRfPower, 0x1E},
    {0x50, "SetAntennaMultiplexing", SetAntennaMultiplexing, 0x01},
    {0x51, "SetCheckAnt", SetCheckAnt, 0x01},
    {0x52, "SetCommType", SetCommType, 0x00},
    {0x53, "SetCustomFunction", SetCustomFunction, 0x02},
    // The codes the host port cannot follow, and one it keeps its rate for.
    {0x54, "SetBaudRate", SetBaudRate, 3},
    {0x55, "SetBaudRate", SetBaudRate, 0xFF},
    {0x56, "SetBaudRate", SetBaudRate, 0},
    // Work mode and autonomous operation.
    {0x90, "SetWorkMode", SetWorkMode, 0x01},
    {0x91, "SetEASSensitivity", SetEASSensitivity, 0x05},
    {0x92, "SetInventoryInterval", SetInventoryInterval, 0x03},
    {0x93, "SelectTagType", SelectTagType, 0x01},
    {0x94, "SetBeepNotification", SetBeepNotification, 0x01},
    {0x95, "SetRelay", SetRelay, 0x01},
    {0x96, "SetGPIO", SetGPIO, 0x03},
    {0x97, "SetNotificationPulseOutput", SetNotificationPulseOutput, 0x01},
    {0x98, "SetTriggerTime", SetTriggerTime, 0x02},
    {0x99, "SetRevDelay", SetRevDelay, 0x04},
};
// Exists only for its initializer, which registers the rows before the first input runs. The table
// is constexpr with static storage, so it is ready by then and stays valid for the whole run.
[[maybe_unused]] const bool config_setters_registered =
    quorlin::fuzz::register_byte_setters(kConfigSetters);

}  // namespace

// Takes two value bytes, so it does not fit the one-byte ByteSetter signature and needs a case of
// its own.
QUORLIN_FUZZ_CASE(0x57, config_set_region, SetRegion) {
  unsigned char address = 0;
  (void)SetRegion(&address, 0x31, 0x80, port);
}

QUORLIN_FUZZ_CASE(0x58, config_buzzer_and_led, BuzzerAndLEDControl) {
  unsigned char address = 0;
  (void)BuzzerAndLEDControl(&address, 1, 2, 3, port);
}

// A guard of its own, then the default again.
QUORLIN_FUZZ_CASE(0x59, config_set_serial_number, SetSerialNumberGuard, SetSeriaNo) {
  // The guard call takes no port, so its effect is not tied to this link. The null call at the end
  // matters because many inputs share one process, and a guard left behind would change later
  // runs.
  const std::vector<unsigned char> guard{0x12, 0x34};
  (void)SetSerialNumberGuard(guard.data());
  unsigned char address = 0;
  std::vector<unsigned char> serial{0xDE, 0xAD, 0xBE, 0xEF};
  (void)SetSeriaNo(&address, serial.data(), port);
  (void)SetSerialNumberGuard(nullptr);
}

QUORLIN_FUZZ_CASE(0x5A, config_set_work_time, SetWorkTime) {
  unsigned char address = 0;
  (void)SetWorkTime(&address, 0x01, 0x02, port);
}

QUORLIN_FUZZ_CASE(0x5B, config_clear_tag_buffer, ClearTagBuffer) {
  unsigned char address = 0;
  (void)ClearTagBuffer(&address, port);
}

// The mask's byte count follows its bit length: 12 bits read 2 bytes.
QUORLIN_FUZZ_CASE(0x9A, config_set_mask, SetMask) {
  unsigned char address = 0;
  // Both vectors are exactly two bytes. A longer mask needs a larger vector: 17 bits would already
  // take three bytes.
  std::vector<unsigned char> start{0x00, 0x20};
  std::vector<unsigned char> mask{0xE2, 0x00};
  (void)SetMask(&address, 1, start.data(), 12, mask.data(), port);
}

QUORLIN_FUZZ_CASE(0x9B, config_set_auto_response, SetResponsePamametersofAuto_runningMode) {
  unsigned char address = 0;
  (void)SetResponsePamametersofAuto_runningMode(&address, 0x01, 0x02, port);
}

QUORLIN_FUZZ_CASE(0x9C, config_set_clock, SetReal_timeClock) {
  unsigned char address = 0;
  // Six bytes, the same size GetTime fills in config_get_time.
  std::vector<unsigned char> clock{26, 12, 25, 16, 45, 0};
  (void)SetReal_timeClock(&address, clock.data(), port);
}

QUORLIN_FUZZ_CASE(0x9D, config_set_tid_parameter, SetTIDParameter) {
  unsigned char address = 0;
  (void)SetTIDParameter(&address, 0x00, 0x06, port);
}
