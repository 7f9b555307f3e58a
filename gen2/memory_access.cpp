// Gen2 tag memory: read, write, block write, erase, EPC write, and the
// reads and writes with a two-byte word address.
#include "api/quorlin.h"
#include "gen2/command_codes.h"
#include "gen2/tag_request.h"
#include "protocol/exchange.h"

namespace quorlin {
namespace {

using gen2::kCmdBlockErase;
using gen2::kCmdBlockWrite;
using gen2::kCmdExtReadData;
using gen2::kCmdExtWriteData;
using gen2::kCmdReadData;
using gen2::kCmdWriteData;
using gen2::kCmdWriteEpc;

constexpr std::size_t kPasswordSize = 4;
constexpr std::size_t kBytesPerWord = 2;
constexpr std::size_t kExtAddressSize = 2;

// Reads and writes give the reply's address back; erase and EPC write do not.
constexpr CommandRules with_write_back(std::uint8_t code) {
  return {.code = code, .write_back = WriteBack::kOnSuccess};
}
constexpr CommandRules without_write_back(std::uint8_t code) {
  return {.code = code, .write_back = WriteBack::kNever};
}

// The word address: one byte, or two as the caller holds them.
struct WordAddress {
  const std::uint8_t* bytes;
  std::size_t size;
};

// ENum, EPC, bank, address, word count, password, mask: reads and erase.
RequestData read_request(const TagTarget& target, std::uint8_t bank, WordAddress address,
                         std::uint8_t words, const std::uint8_t* password) {
  RequestData data;
  data.add(target.epc_words);
  add_target_epc(data, target);
  data.add(bank);
  data.add(address.bytes, address.size);
  data.add(words);
  data.add(password, kPasswordSize);
  add_target_mask(data, target);
  return data;
}

// Word count, ENum, EPC, bank, address, data, password, mask: writes.
RequestData write_request(const TagTarget& target, std::uint8_t words, std::uint8_t bank,
                          WordAddress address, const std::uint8_t* words_data,
                          const std::uint8_t* password) {
  RequestData data;
  data.add({words, target.epc_words});
  add_target_epc(data, target);
  data.add(bank);
  data.add(address.bytes, address.size);
  data.add(words_data, kBytesPerWord * words);
  data.add(password, kPasswordSize);
  add_target_mask(data, target);
  return data;
}

int read_data(std::uint8_t code, std::uint8_t* reader_address, const TagTarget& target,
              std::uint8_t bank, WordAddress address, std::uint8_t words,
              const std::uint8_t* password, std::uint8_t* out, std::int32_t* tag_error, int port) {
  if (!target.valid()) return ResultParameterError;
  return run_command(with_write_back(code), reader_address,
                     read_request(target, bank, address, words, password), port, tag_error,
                     [&](const Reply& reply) { (void)copy_reply_data(reply, 0, out); });
}

int write_data(std::uint8_t code, std::uint8_t* reader_address, const TagTarget& target,
               std::uint8_t words, std::uint8_t bank, WordAddress address,
               const std::uint8_t* words_data, const std::uint8_t* password,
               std::int32_t* tag_error, int port) {
  if (!target.valid()) return ResultParameterError;
  return run_command(with_write_back(code), reader_address,
                     write_request(target, words, bank, address, words_data, password), port,
                     tag_error, [](const Reply&) {});
}

}  // namespace
}  // namespace quorlin

using quorlin::TagTarget;
using quorlin::WordAddress;

int ReadData_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
                unsigned char bank, unsigned char wordAddress, unsigned char wordCount,
                unsigned char* password, unsigned char maskBank, unsigned char* maskAddress,
                unsigned char maskBitLength, unsigned char* maskData, unsigned char* data,
                int* tagError, int PortIndex) {
  const TagTarget target{epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}};
  return quorlin::read_data(quorlin::kCmdReadData, ReaderAddress, target, bank, {&wordAddress, 1},
                            wordCount, password, data, tagError, PortIndex);
}

int ExtReadData_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
                   unsigned char bank, unsigned char* wordAddress, unsigned char wordCount,
                   unsigned char* password, unsigned char maskBank, unsigned char* maskAddress,
                   unsigned char maskBitLength, unsigned char* maskData, unsigned char* data,
                   int* tagError, int PortIndex) {
  const TagTarget target{epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}};
  return quorlin::read_data(quorlin::kCmdExtReadData, ReaderAddress, target, bank,
                            {wordAddress, quorlin::kExtAddressSize}, wordCount, password, data,
                            tagError, PortIndex);
}

int BlockErase_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
                  unsigned char bank, unsigned char wordAddress, unsigned char wordCount,
                  unsigned char* password, unsigned char maskBank, unsigned char* maskAddress,
                  unsigned char maskBitLength, unsigned char* maskData, int* tagError,
                  int PortIndex) {
  using namespace quorlin;
  const TagTarget target{epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}};
  if (!target.valid()) return ResultParameterError;
  return run_command(without_write_back(kCmdBlockErase), ReaderAddress,
                     read_request(target, bank, {&wordAddress, 1}, wordCount, password), PortIndex,
                     tagError, [](const Reply&) {});
}

int WriteData_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char wordCount,
                 unsigned char epcWords, unsigned char bank, unsigned char wordAddress,
                 unsigned char* words, unsigned char* password, unsigned char maskBank,
                 unsigned char* maskAddress, unsigned char maskBitLength, unsigned char* maskData,
                 int* tagError, int PortIndex) {
  const TagTarget target{epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}};
  return quorlin::write_data(quorlin::kCmdWriteData, ReaderAddress, target, wordCount, bank,
                             {&wordAddress, 1}, words, password, tagError, PortIndex);
}

int BlockWrite_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char wordCount,
                  unsigned char epcWords, unsigned char bank, unsigned char wordAddress,
                  unsigned char* words, unsigned char* password, unsigned char maskBank,
                  unsigned char* maskAddress, unsigned char maskBitLength, unsigned char* maskData,
                  int* tagError, int PortIndex) {
  const TagTarget target{epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}};
  return quorlin::write_data(quorlin::kCmdBlockWrite, ReaderAddress, target, wordCount, bank,
                             {&wordAddress, 1}, words, password, tagError, PortIndex);
}

int ExtWriteData_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char wordCount,
                    unsigned char epcWords, unsigned char bank, unsigned char* wordAddress,
                    unsigned char* words, unsigned char* password, unsigned char maskBank,
                    unsigned char* maskAddress, unsigned char maskBitLength,
                    unsigned char* maskData, int* tagError, int PortIndex) {
  const TagTarget target{epcWords, epc, {maskBank, maskAddress, maskBitLength, maskData}};
  return quorlin::write_data(quorlin::kCmdExtWriteData, ReaderAddress, target, wordCount, bank,
                             {wordAddress, quorlin::kExtAddressSize}, words, password, tagError,
                             PortIndex);
}

// Its EPC-length byte is the new EPC's length: no range, no mask form.
int WriteEPC_G2(unsigned char* ReaderAddress, unsigned char* password, unsigned char* newEpc,
                unsigned char epcWords, int* tagError, int PortIndex) {
  using namespace quorlin;
  RequestData data;
  data.add(epcWords);
  data.add(password, kPasswordSize);
  data.add(newEpc, kBytesPerWord * epcWords);
  return run_command(without_write_back(kCmdWriteEpc), ReaderAddress, data, PortIndex, tagError,
                     [](const Reply&) {});
}
