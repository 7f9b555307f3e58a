// Reader configuration under any reply: every getter's unpacking, each
// output exactly its documented size on the heap.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"

QUORLIN_FUZZ_CASE(0x40, config_get_serial_number) {
  unsigned char address = 0;
  std::vector<unsigned char> serial(4);
  (void)GetSeriaNo(&address, serial.data(), port);
}

QUORLIN_FUZZ_CASE(0x41, config_get_work_time) {
  unsigned char address = 0;
  std::vector<unsigned char> first(1);
  std::vector<unsigned char> second(1);
  (void)GetWorkTime(&address, first.data(), second.data(), port);
}

QUORLIN_FUZZ_CASE(0x42, config_get_module_version) {
  unsigned char address = 0;
  std::vector<unsigned char> version(2);
  (void)GetModuleVersion(&address, version.data(), port);
}

QUORLIN_FUZZ_CASE(0x43, config_get_custom_function) {
  unsigned char address = 0;
  std::vector<unsigned char> function(1);
  (void)GetCustomFunction(&address, function.data(), port);
}

QUORLIN_FUZZ_CASE(0x44, config_set_tag_custom_function) {
  unsigned char address = 0;
  std::vector<unsigned char> function(1, 0x01);
  (void)SetTagCustomFunction(&address, function.data(), port);
}

QUORLIN_FUZZ_CASE(0x45, config_set_baud_rate) {
  unsigned char address = 0;
  (void)SetBaudRate(&address, 6, port);
}

QUORLIN_FUZZ_CASE(0x46, config_get_system_parameter) {
  unsigned char address = 0;
  std::vector<std::vector<unsigned char>> out{{0}, {0}, {0},    {0}, {0},
                                              {0}, {0}, {0, 0}, {0}, std::vector<unsigned char>(32),
                                              {0}, {0}, {0}};
  (void)GetSystemParameter(&address, out[0].data(), out[1].data(), out[2].data(), out[3].data(),
                           out[4].data(), out[5].data(), out[6].data(), out[7].data(),
                           out[8].data(), out[9].data(), out[10].data(), out[11].data(),
                           out[12].data(), port);
}

QUORLIN_FUZZ_CASE(0x47, config_get_time) {
  unsigned char address = 0;
  std::vector<unsigned char> clock(6);
  (void)GetTime(&address, clock.data(), port);
}

QUORLIN_FUZZ_CASE(0x48, config_get_gpio_status) {
  unsigned char address = 0;
  std::vector<unsigned char> gpio(1);
  (void)GetGPIOStatus(&address, gpio.data(), port);
}

QUORLIN_FUZZ_CASE(0x49, config_get_rev_delay) {
  unsigned char address = 0;
  std::vector<unsigned char> delay(1);
  (void)GetRevDelay(&address, delay.data(), port);
}

QUORLIN_FUZZ_CASE(0x4A, config_tag_buffer) {
  unsigned char address = 0;
  std::vector<unsigned char> records(6000);
  int count = 0;
  (void)GetTagBufferInfo(&address, records.data(), &count, port);
}

QUORLIN_FUZZ_CASE(0x4B, config_receive_tag_buffer) {
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  (void)GetDataFromPort1(buffer.data(), &length, port);
}

// The caller's buffer is 1000 bytes on a serial link, 8000 on TCP.
QUORLIN_FUZZ_CASE(0x4C, config_active_mode_data) {
  std::vector<unsigned char> data(port < 256 ? 1000 : 8000);
  int count = 0;
  for (int call = 0; call < 3; ++call) (void)ReadActiveModeData(data.data(), &count, port);
}
