// Gen2 kill, lock and block lock. They change a tag for good or guard its
// memory, and none writes the reply's address back.
#include "api/quorlin.h"
#include "gen2/command_codes.h"
#include "gen2/tag_command.h"

namespace gen2 = quorlin::gen2;
using quorlin::WriteBack;
using quorlin::gen2::password_field;
using quorlin::gen2::run_tag_command;

// With epcWords 6 the request data are 1 length byte, 12 EPC bytes and 4 password bytes, 17 in
// all; with 0xFF the EPC is left out and the mask goes behind the password.
int KillTag_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
               unsigned char* killPassword, unsigned char maskBank, unsigned char* maskAddress,
               unsigned char maskBitLength, unsigned char* maskData, int* tagError, int PortIndex) {
  // The empty braces are the fields before the EPC-length byte; a write fills them with its word
  // count, while a kill has nothing to put there.
  return run_tag_command(quorlin::form_n(gen2::kCmdKill), ReaderAddress,
                         {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {},
                         {password_field(killPassword)}, tagError, PortIndex);
}

int Lock_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
            unsigned char firstLockByte, unsigned char secondLockByte, unsigned char* password,
            unsigned char maskBank, unsigned char* maskAddress, unsigned char maskBitLength,
            unsigned char* maskData, int* tagError, int PortIndex) {
  // The two lock bytes go out as given, with no range check here, and the password follows them.
  return run_tag_command(quorlin::form_n(gen2::kCmdLock), ReaderAddress,
                         {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {},
                         {firstLockByte, secondLockByte, password_field(password)}, tagError,
                         PortIndex);
}

// The request of EASConfigure_G2 under its own code.
int BlockLock_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
                 unsigned char* password, unsigned char blockLockByte, unsigned char maskBank,
                 unsigned char* maskAddress, unsigned char maskBitLength, unsigned char* maskData,
                 int* tagError, int PortIndex) {
  // Here the password precedes the lock byte, the reverse of Lock_G2, so the two field lists can't
  // be swapped without changing what the reader receives.
  return run_tag_command(quorlin::form_n(gen2::kCmdBlockLock), ReaderAddress,
                         {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {},
                         {password_field(password), blockLockByte}, tagError, PortIndex);
}
