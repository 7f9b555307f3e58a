// The reader's Gen2 privacy commands: hide a tag named by EPC or mask, or
// the tag in the field, bring it back, and ask for the privacy state. None
// writes the reply's address back.
#include "api/quorlin.h"
#include "gen2/command_codes.h"
#include "gen2/tag_command.h"

namespace gen2 = quorlin::gen2;
using quorlin::byte_to;
using quorlin::run_with_slots;
using quorlin::WriteBack;
using quorlin::gen2::password_field;
using quorlin::gen2::run_tag_command;

namespace {

// The privacy state is the reply's first data byte.
constexpr std::size_t kPrivacyStateByte = 0;

}  // namespace

int SetPrivacyByEPC_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
                       unsigned char* password, unsigned char maskBank, unsigned char* maskAddress,
                       unsigned char maskBitLength, unsigned char* maskData, int* tagError,
                       int PortIndex) {
  return run_tag_command(quorlin::form_n(gen2::kCmdSetPrivacyByEpc), ReaderAddress,
                         {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {},
                         {password_field(password)}, tagError, PortIndex);
}

int SetPrivacyWithoutEPC_G2(unsigned char* ReaderAddress, unsigned char* password, int* tagError,
                            int PortIndex) {
  return run_with_slots(quorlin::form_n(gen2::kCmdSetPrivacyWithoutEpc), ReaderAddress,
                        {password_field(password)}, PortIndex, {}, tagError);
}

int ResetPrivacy_G2(unsigned char* ReaderAddress, unsigned char* password, int* tagError,
                    int PortIndex) {
  return run_with_slots(quorlin::form_n(gen2::kCmdResetPrivacy), ReaderAddress,
                        {password_field(password)}, PortIndex, {}, tagError);
}

int CheckPrivacy_G2(unsigned char* ReaderAddress, unsigned char* privacyState, int* tagError,
                    int PortIndex) {
  return run_with_slots(quorlin::form_n(gen2::kCmdCheckPrivacy), ReaderAddress, {}, PortIndex,
                        {byte_to(privacyState, kPrivacyStateByte)}, tagError);
}
