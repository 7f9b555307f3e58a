// The work parameter of the Monza 4QT tag chip, read and set through the
// reader. Both write the reply's address back on success.
#include "api/quorlin.h"
#include "gen2/command_codes.h"
#include "gen2/tag_command.h"

namespace gen2 = quorlin::gen2;
using quorlin::byte_to;
using quorlin::WriteBack;
using quorlin::gen2::password_field;
using quorlin::gen2::run_tag_command;

namespace {

// The work parameter travels as a word: this constant high byte, then the
// caller's setting. A reply carries the word in the same order, so the
// setting is its second data byte.
constexpr std::uint8_t kWorkWordHighByte = 0x00;
constexpr std::size_t kWorkSettingByte = 1;

}  // namespace

int GetMonza4QTWorkParamter_G2(unsigned char* ReaderAddress, unsigned char* epc,
                               unsigned char epcWords, unsigned char* password,
                               unsigned char maskBank, unsigned char* maskAddress,
                               unsigned char maskBitLength, unsigned char* maskData,
                               unsigned char* workSetting, int* tagError, int PortIndex) {
  return run_tag_command(quorlin::form_s(gen2::kCmdGetMonza4QtWork), ReaderAddress,
                         {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {},
                         {password_field(password)}, tagError, PortIndex,
                         {byte_to(workSetting, kWorkSettingByte)});
}

int SetMonza4QTWorkParamter_G2(unsigned char* ReaderAddress, unsigned char* epc,
                               unsigned char epcWords, unsigned char workSetting,
                               unsigned char* password, unsigned char maskBank,
                               unsigned char* maskAddress, unsigned char maskBitLength,
                               unsigned char* maskData, int* tagError, int PortIndex) {
  return run_tag_command(quorlin::form_s(gen2::kCmdSetMonza4QtWork), ReaderAddress,
                         {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {},
                         {kWorkWordHighByte, workSetting, password_field(password)}, tagError,
                         PortIndex);
}
