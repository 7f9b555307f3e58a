// GetInventoryDataFromPort1: the multi-frame receive of the inventories.
#include "gen2/inventory_receive.h"

#include "api/quorlin.h"
#include "gen2/command_codes.h"

namespace quorlin::gen2 {
namespace {

bool more_frames_follow(std::uint8_t status) {
  return status == gen2::kStatusMoreFrames || status == gen2::kStatusMoreFramesFull;
}

// Error codes count as an end too, so a refused inventory stops the gathering at once.
bool ends_inventory(std::uint8_t status) {
  return !more_frames_follow(status);
}

}  // namespace

// The link type goes unnamed because the end rule is the same on each link, yet the parameter must
// stay for the function to fit kInventoryReceive's end_rule.
std::optional<frame::Bytes> inventory_end(const std::uint8_t* bytes, std::size_t count, Transport,
                                          std::size_t& resume) {
  return frames_end(bytes, count, resume, ends_inventory);
}

}  // namespace quorlin::gen2

int GetInventoryDataFromPort1(unsigned char* buffer, int* length, int PortIndex) {
  return quorlin::gather_reply(quorlin::gen2::kInventoryReceive, buffer, length, PortIndex);
}
