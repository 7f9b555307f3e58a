// ISO 18000-6B inventories: one tag, and the tags a group select picks.
// Both write the reply's address back and fill their outputs whatever the
// Status, each only as far as the reply carries its bytes.
#include "api/quorlin.h"
#include "iso6b/command_codes.h"
#include "protocol/exchange.h"

namespace quorlin::iso6b {
namespace {

constexpr CommandRules inventory_rules(std::uint8_t code) {
  return {.code = code, .write_back = WriteBack::kAlways, .outputs = OutputsWhen::kWhateverStatus};
}

constexpr CommandRules kInventorySingle = inventory_rules(iso6b::kCmdInventorySingle);
constexpr CommandRules kInventoryMultiple = inventory_rules(iso6b::kCmdInventoryMultiple);

}  // namespace
}  // namespace quorlin::iso6b

int InventorySingle_6B(unsigned char* ReaderAddress, unsigned char* firstDataByte,
                       unsigned char* tagData, int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::iso6b;
  using namespace quorlin::iso6b;
  return run_with_slots(kInventorySingle, ReaderAddress, {}, PortIndex,
                        {byte_to(firstDataByte, kSingleDataByte),
                         bytes_to(tagData, kSingleTagData, kSingleTagDataSize)});
}

int InventoryMultiple_6B(unsigned char* ReaderAddress, unsigned char condition,
                         unsigned char startAddress, unsigned char byteMask,
                         unsigned char* compareData, unsigned char* firstDataByte,
                         unsigned char* tagData, int* secondDataByte, int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::iso6b;
  using namespace quorlin::iso6b;
  return run_with_slots(kInventoryMultiple, ReaderAddress,
                        {condition, startAddress, byteMask, Field{compareData, kCompareDataSize}},
                        PortIndex,
                        {byte_to(firstDataByte, kMultipleFirstByte),
                         int_from_byte(secondDataByte, kMultipleSecondByte),
                         bytes_to(tagData, kMultipleTagData, kMaxMultipleTagData)});
}
