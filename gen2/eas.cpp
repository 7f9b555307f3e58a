// Gen2 electronic article surveillance: set a tag's EAS byte, and poll the
// reader for an alarm. Both write the reply's address back on success.
#include "api/quorlin.h"
#include "gen2/command_codes.h"
#include "gen2/tag_command.h"

namespace gen2 = quorlin::gen2;
using quorlin::run_with_slots;
using quorlin::WriteBack;
using quorlin::gen2::password_field;
using quorlin::gen2::run_tag_command;

int EASConfigure_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
                    unsigned char* password, unsigned char easByte, unsigned char maskBank,
                    unsigned char* maskAddress, unsigned char maskBitLength,
                    unsigned char* maskData, int* tagError, int PortIndex) {
  return run_tag_command(quorlin::form_s(gen2::kCmdEasConfigure), ReaderAddress,
                         {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {},
                         {password_field(password), easByte}, tagError, PortIndex);
}

int EASAlarm_G2(unsigned char* ReaderAddress, int* tagError, int PortIndex) {
  return run_with_slots(quorlin::form_s(gen2::kCmdEasAlarm), ReaderAddress, {}, PortIndex, {},
                        tagError);
}
