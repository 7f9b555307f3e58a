// Gen2 tag memory: read, write, block write, erase, EPC write, and the
// reads and writes with a two-byte word address.
#include "api/quorlin.h"
#include "gen2/command_codes.h"
#include "gen2/tag_command.h"

namespace quorlin::gen2 {
namespace {

// The extended commands take the word address as a pointer to these two bytes and send them in the
// caller's order, with no conversion from a number.
constexpr std::size_t kExtAddressSize = 2;

// Reads and writes give the reply's address back; erase and EPC write do not.
constexpr CommandRules kReadData = form_s(gen2::kCmdReadData);
constexpr CommandRules kExtReadData = form_s(gen2::kCmdExtReadData);
constexpr CommandRules kWriteData = form_s(gen2::kCmdWriteData);
constexpr CommandRules kBlockWrite = form_s(gen2::kCmdBlockWrite);
constexpr CommandRules kExtWriteData = form_s(gen2::kCmdExtWriteData);
constexpr CommandRules kBlockErase = form_n(gen2::kCmdBlockErase);
constexpr CommandRules kWriteEpc = form_n(gen2::kCmdWriteEpc);

// A read hands over every data byte of the reply, at most a whole reply's.
Output read_data_to(std::uint8_t* data) {
  // The limit is the reply's capacity, not twice the requested word count, so the caller's buffer
  // must have room for whatever the reply carries.
  return bytes_to(data, 0, frame::kMaxReplyData);
}

}  // namespace
}  // namespace quorlin::gen2

using quorlin::Field;
using quorlin::gen2::password_field;
using quorlin::gen2::read_bank_field;
using quorlin::gen2::run_tag_command;
using quorlin::gen2::words_field;
using quorlin::gen2::written_words_field;

// With epcWords 6 the request data are 1 + 12 bytes for the tag, then bank, address and count,
// then 4 password bytes: 20 in all. A wordCount of 4 asks for 8 bytes of tag memory.
int ReadData_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
                unsigned char bank, unsigned char wordAddress, unsigned char wordCount,
                unsigned char* password, unsigned char maskBank, unsigned char* maskAddress,
                unsigned char maskBitLength, unsigned char* maskData, unsigned char* data,
                int* tagError, int PortIndex) {
  // The bank goes through read_bank_field so that a read of bank 0 marks its reply as hidden; a
  // plain bank byte would send the same request but lose that mark.
  return run_tag_command(quorlin::gen2::kReadData, ReaderAddress,
                         {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {},
                         {read_bank_field(bank), wordAddress, wordCount, password_field(password)},
                         tagError, PortIndex, {quorlin::gen2::read_data_to(data)});
}

int ExtReadData_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
                   unsigned char bank, unsigned char* wordAddress, unsigned char wordCount,
                   unsigned char* password, unsigned char maskBank, unsigned char* maskAddress,
                   unsigned char maskBitLength, unsigned char* maskData, unsigned char* data,
                   int* tagError, int PortIndex) {
  // Same order as ReadData_G2, but the address takes two bytes, which moves the count and the
  // password one byte further back.
  return run_tag_command(quorlin::gen2::kExtReadData, ReaderAddress,
                         {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {},
                         {read_bank_field(bank), Field{wordAddress, quorlin::gen2::kExtAddressSize},
                          wordCount, password_field(password)},
                         tagError, PortIndex, {quorlin::gen2::read_data_to(data)});
}

int BlockErase_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
                  unsigned char bank, unsigned char wordAddress, unsigned char wordCount,
                  unsigned char* password, unsigned char maskBank, unsigned char* maskAddress,
                  unsigned char maskBitLength, unsigned char* maskData, int* tagError,
                  int PortIndex) {
  // The bank goes out plain, since an erase sends no words and takes no data from the reply that
  // would need hiding.
  return run_tag_command(quorlin::gen2::kBlockErase, ReaderAddress,
                         {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {},
                         {bank, wordAddress, wordCount, password_field(password)}, tagError,
                         PortIndex);
}

// The word count comes before the EPC-length byte, both in the arguments and in the request. Two
// words to a tag with a 6-word EPC make 1 + 1 + 12 + 1 + 1 + 4 + 4 = 24 bytes of request data.
int WriteData_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char wordCount,
                 unsigned char epcWords, unsigned char bank, unsigned char wordAddress,
                 unsigned char* words, unsigned char* password, unsigned char maskBank,
                 unsigned char* maskAddress, unsigned char maskBitLength, unsigned char* maskData,
                 int* tagError, int PortIndex) {
  // wordCount serves twice: as the leading field and, doubled, as the number of bytes taken from
  // words, so that buffer must hold 2 * wordCount bytes. The bank is passed along to mark the
  // words as secret when they go to bank 0.
  return run_tag_command(
      quorlin::gen2::kWriteData, ReaderAddress,
      {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {wordCount},
      {bank, wordAddress, written_words_field(bank, words, wordCount), password_field(password)},
      tagError, PortIndex);
}

int BlockWrite_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char wordCount,
                  unsigned char epcWords, unsigned char bank, unsigned char wordAddress,
                  unsigned char* words, unsigned char* password, unsigned char maskBank,
                  unsigned char* maskAddress, unsigned char maskBitLength, unsigned char* maskData,
                  int* tagError, int PortIndex) {
  // Field for field the layout of WriteData_G2; the rules, and with them the command code, are
  // what differs, so a change to one layout has to be weighed for the other.
  return run_tag_command(
      quorlin::gen2::kBlockWrite, ReaderAddress,
      {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}}, {wordCount},
      {bank, wordAddress, written_words_field(bank, words, wordCount), password_field(password)},
      tagError, PortIndex);
}

int ExtWriteData_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char wordCount,
                    unsigned char epcWords, unsigned char bank, unsigned char* wordAddress,
                    unsigned char* words, unsigned char* password, unsigned char maskBank,
                    unsigned char* maskAddress, unsigned char maskBitLength,
                    unsigned char* maskData, int* tagError, int PortIndex) {
  // The two-byte address makes this request one byte longer than WriteData_G2's for the same tag
  // and words, which leaves less room for the words.
  return run_tag_command(quorlin::gen2::kExtWriteData, ReaderAddress,
                         {epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}},
                         {wordCount},
                         {bank, Field{wordAddress, quorlin::gen2::kExtAddressSize},
                          written_words_field(bank, words, wordCount), password_field(password)},
                         tagError, PortIndex);
}

// Its EPC-length byte is the new EPC's length: no range, no mask form.
int WriteEPC_G2(unsigned char* ReaderAddress, unsigned char* password, unsigned char* newEpc,
                unsigned char epcWords, int* tagError, int PortIndex) {
  // This bypasses run_tag_command because epcWords describes data to write, not a tag to find:
  // through a TagTarget, 0xFF would call for a mask and 32 would be refused. The request is 1
  // length byte, 4 password bytes and 2 bytes per word, so 6 words make 17 bytes.
  return quorlin::run_with_slots(
      quorlin::gen2::kWriteEpc, ReaderAddress,
      {epcWords, password_field(password), words_field(newEpc, epcWords)}, PortIndex, {}, tagError);
}
