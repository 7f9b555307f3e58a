// What the simulated reader keeps of its configuration, beside the address
// and the reader-information bytes of its ReaderConfig. The settings last
// as long as the model: across connections and transports, and, with a
// state file, across runs.
#ifndef QUORLIN_TOOLS_SIM_READER_SETTINGS_H_
#define QUORLIN_TOOLS_SIM_READER_SETTINGS_H_

#include <array>
#include <cstdint>
#include <string>

#include "frame/serial_number_guard.h"

namespace quorlin::sim {

// Reader-information data bytes that follow the settings.
inline constexpr std::size_t kInfoRegionHigh = 4;
inline constexpr std::size_t kInfoRegionLow = 5;
inline constexpr std::size_t kInfoPower = 6;
inline constexpr std::size_t kInfoScanTime = 7;
inline constexpr std::size_t kInfoAntenna = 8;
inline constexpr std::size_t kInfoCheckAnt = 11;

// The antenna byte of the inventories' replies: the reader's antenna 1.
inline constexpr std::uint8_t kReplyAntenna = 0x01;

// The baud-rate code the reader starts with: 57600.
inline constexpr std::uint8_t kDefaultBaudCode = 5;

// Work modes: answering only, sending by itself, sending after an input.
inline constexpr std::uint8_t kAnswerMode = 0;
inline constexpr std::uint8_t kActiveMode = 1;
inline constexpr std::uint8_t kTriggerMode = 2;
// The inventory interval is in units of 10 ms; 0 runs a round every 1 ms.
inline constexpr std::uint8_t kDefaultInterval = 10;
inline constexpr std::size_t kMaskBytesMax = 32;

struct ReaderSettings {
  std::uint8_t baud_code = kDefaultBaudCode;
  std::array<std::uint8_t, 3> buzzer{};
  std::uint8_t tag_custom_function = 0;
  std::array<std::uint8_t, 4> serial_number = {0x20, 0x24, 0x00, 0x01};
  std::array<std::uint8_t, 2> work_time{};
  std::uint8_t comm_type = 0;
  std::array<std::uint8_t, 2> module_version = {0x02, 0x05};
  std::uint8_t custom_function = 0;

  // Work mode and autonomous operation.
  std::uint8_t work_mode = kAnswerMode;
  std::uint8_t eas_sensitivity = 0;
  std::uint8_t mask_bank = 0;
  std::array<std::uint8_t, 2> mask_address{};
  std::uint8_t mask_bits = 0;
  std::array<std::uint8_t, kMaskBytesMax> mask{};
  std::array<std::uint8_t, 2> auto_response{};
  std::uint8_t inventory_interval = kDefaultInterval;
  std::uint8_t tag_type = 0;
  std::uint8_t beep = 0;
  std::uint8_t relay = 0;
  std::uint8_t gpio = 0;
  std::uint8_t pulse_output = 0;
  std::uint8_t trigger_time = 1;
  std::array<std::uint8_t, 2> tid_parameter{};
  std::uint8_t rev_delay = 0;

  // Not kept in the state: options of the run.
  bool short_system_parameters = false;  // answer 0x36 in the 42-byte form

  // What a new serial number must be sent behind (not kept in the state).
  SerialNumberGuard serial_guard = kDefaultSerialNumberGuard;
  // Where the settings are saved after every change; empty: nowhere.
  std::string state_path;
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_READER_SETTINGS_H_
