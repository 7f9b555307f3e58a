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
