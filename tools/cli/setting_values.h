// What quorlin config set takes for a key's values: bytes (0 to 255, or
// 0x00 to 0xFF), or the names and units a person thinks in: "region eu",
// "power 26" (dBm), "scan-time 1500ms", "work-mode active", "clock now",
// "clock 2026 12 25 16 30 0". A value out of range is refused before the
// reader is opened, with the range in the message.
#ifndef QUORLIN_TOOLS_CLI_SETTING_VALUES_H_
#define QUORLIN_TOOLS_CLI_SETTING_VALUES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::cli {

// The bytes for key's words; false with *error saying what is wanted.
bool setting_bytes(const std::string& key, const std::vector<std::string>& words,
                   std::vector<std::uint8_t>* bytes, std::string* error);

// The forms a key takes beyond bytes, for its --help; empty for bytes only.
std::string setting_forms(const std::string& key);

// A work-mode byte by name ("answer", "active", "trigger"), or "mode N".
std::string work_mode_name(std::uint8_t mode);
// The reader clock's six bytes as "2026-12-25T16:30:00Z": UTC, as
// "config set clock now" sets it, like every time the tool prints.
std::string clock_text(const std::uint8_t* clock);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_SETTING_VALUES_H_
