// The names the capture decoding gives commands and Status values. The
// Wireshark dissector (tools/wireshark/quorlin.lua) holds the same tables;
// tests/unit/capture_decode_test.cpp keeps the two equal.
#include "tools/cli/frame_names.h"

namespace quorlin::cli {

// Built on the first call and kept until the program ends, so callers may hold on to the reference
// and to the names in it. The entries run in ascending code order with gaps: 0x13, 0x14 and 0x17
// have no name. Having a name does not mean having a layout: 0x33 is named here, yet
// request_fields adds no field for it.
const std::vector<CodeName>& command_names() {
  static const std::vector<CodeName> names = {
      {0x00, "Fast inventory (Gen2)"},
      {0x01, "Inventory (Gen2)"},
      {0x02, "Read data (Gen2)"},
      {0x03, "Write data (Gen2)"},
      {0x04, "Write EPC (Gen2)"},
      {0x05, "Kill (Gen2)"},
      {0x06, "Lock (Gen2)"},
      {0x07, "Block erase (Gen2)"},
      {0x08, "Set privacy by EPC (Gen2)"},
      {0x09, "Set privacy without EPC (Gen2)"},
      {0x0A, "Reset privacy (Gen2)"},
      {0x0B, "Check privacy (Gen2)"},
      {0x0C, "EAS configure (Gen2)"},
      {0x0D, "EAS alarm (Gen2)"},
      {0x0E, "Block lock (Gen2)"},
      {0x0F, "Single-tag inventory (Gen2)"},
      {0x10, "Block write (Gen2)"},
      {0x11, "Get Monza 4QT work (Gen2)"},
      {0x12, "Set Monza 4QT work (Gen2)"},
      {0x15, "Extended read data (Gen2)"},
      {0x16, "Extended write data (Gen2)"},
      {0x18, "Inventory into buffer (Gen2)"},
      {0x21, "Reader information"},
      {0x22, "Set region"},
      {0x24, "Set address"},
      {0x25, "Set scan time"},
      {0x26, "Self-test mode"},
      {0x27, "Set receive delay"},
      {0x28, "Set baud rate"},
      {0x29, "Set DAC"},
      {0x2A, "Get DAC"},
      {0x2B, "Check power parameter"},
      {0x2C, "Solidify DAC and power list"},
      {0x2D, "Get start information"},
      {0x2F, "Set RF power"},
      {0x30, "RF output"},
      {0x31, "Get receive delay"},
      {0x32, "Delete RF output"},
      {0x33, "Buzzer and LED"},
      {0x35, "Set work mode"},
      {0x36, "Get system parameters"},
      {0x37, "Set EAS sensitivity"},
      {0x3A, "Set tag custom function"},
      {0x3B, "Set mask"},
      {0x3C, "Set auto response"},
      {0x3D, "Set inventory interval"},
      {0x3E, "Select tag type"},
      {0x3F, "Set antenna multiplexing"},
      {0x40, "Set beep"},
      {0x41, "Set clock"},
      {0x42, "Get clock"},
      {0x43, "Get tag buffer"},
      {0x44, "Clear tag buffer"},
      {0x45, "Set relay"},
      {0x46, "Set GPIO"},
      {0x47, "Get GPIO"},
      {0x48, "Set pulse output"},
      {0x49, "Set trigger time"},
      {0x4A, "Set TID parameter"},
      {0x4B, "Set serial number"},
      {0x4C, "Get serial number"},
      {0x4D, "Change AT mode"},
      {0x4E, "Transparent"},
      {0x50, "Inventory single (ISO 18000-6B)"},
      {0x51, "Inventory multiple (ISO 18000-6B)"},
      {0x52, "Read data (ISO 18000-6B)"},
      {0x53, "Write data (ISO 18000-6B)"},
      {0x54, "Check lock (ISO 18000-6B)"},
      {0x55, "Lock (ISO 18000-6B)"},
      {0x60, "Set work time / Enable test frequency"},
      {0x61, "Get work time / Get AD value"},
      {0x62, "Set A value"},
      {0x63, "Auto table"},
      {0x64, "Auto offset"},
      {0x65, "Get adjust parameter"},
      {0x66, "Set check antenna"},
      {0x67, "Get check power"},
      {0x6A, "Set communication type"},
      {0x6C, "Set DC offset"},
      {0x70, "Set save length"},
      {0x71, "Get save length"},
      {0x72, "Read buffer"},
      {0x73, "Clear buffer"},
      {0x74, "Get buffer count"},
      {0x81, "Set QS"},
      {0x82, "Get QS"},
      {0x83, "Get module version"},
      {0x84, "Set flash ROM"},
      {0xA0, "Set custom function"},
      {0xA1, "Get custom function"},
      {0xEE, "Active-mode tag report"},
  };
  return names;
}

// Status codes are a space of their own, apart from commands: 0x05 is a wrong password here and
// Kill in command_names. The values up to 0x04 are those whose data reply_fields decodes by
// command, and 0xFC is the one whose data it reads as a tag error; the rest give a name and no
// fields.
const std::vector<CodeName>& status_names() {
  static const std::vector<CodeName> names = {
      {0x00, "success"},
      {0x01, "inventory finished within the scan time"},
      {0x02, "inventory ended at the reader's scan time"},
      {0x03, "more inventory frames follow"},
      {0x04, "more inventory frames follow; the reader's memory is full"},
      {0x05, "wrong access password"},
      {0x0B, "the tag does not support the command"},
      {0x10, "some words are locked; the write failed"},
      {0xFA, "a tag is there but did not answer well enough"},
      {0xFB, "no tag answered"},
      {0xFC, "the tag answered with an error"},
      {0xFD, "the reader could not parse the request"},
      {0xFE, "the reader does not know the command"},
  };
  return names;
}

// Scans from the front and returns the first match, so sort order does not matter, but a duplicate
// code would hide its later entry. The table decides the meaning, so the caller must pass the one
// that suits the byte: 0x0B gives "Check privacy (Gen2)" from the commands and "the tag does not
// support the command" from the statuses.
const char* name_of(const std::vector<CodeName>& names, std::uint8_t code) {
  for (const CodeName& entry : names) {
    if (entry.code == code) return entry.name;
  }
  // An ordinary outcome, since a captured byte can be a code that the table lacks, such as command
  // 0x17. Test for null before building a std::string from the result, which null does not allow.
  return nullptr;
}

}  // namespace quorlin::cli
