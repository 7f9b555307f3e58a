// One tag's memory and state: read and write, and lock and kill, which
// change a tag for good and are refused unless the gateway's file allows
// them. Passwords come in the body and go to the reader only: never into
// an answer or a log line.
#include <httplib.h>

#include <algorithm>

#include "api/quorlin.h"
#include "tools/common/hex.h"
#include "tools/gateway/http_reply.h"
#include "tools/gateway/http_routes.h"

namespace quorlin::gateway {
namespace {

using nlohmann::json;

// In bytes, so room for 128 words. ReadData_G2 is given the buffer without its size, and read_tag
// takes word_count * 2 bytes from it, so a read's word count must not exceed 128.
constexpr std::size_t kReadBufferSize = 256;
// The tag error output until the tag itself answers with an error code.
constexpr int kNoTagError = -1;

// Takes two digits at a time: "e200" gives the bytes e2 and 00. An odd last digit is dropped and
// an empty string gives no bytes. std::stoi throws when a pair does not start with a hex digit, so
// the text must have been checked before; the route passes what parse_epc accepted.
std::vector<unsigned char> bytes_of_hex(const std::string& hex) {
  std::vector<unsigned char> bytes;
  // Written as i + 1 < size, since size() - 1 would wrap round to a huge number for an empty
  // string.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// A tag named by its EPC (no mask), the EPC as parsed from the path.
struct NamedTag {
  // The hex text, repeated in the answers; bytes holds the same EPC for the reader calls.
  std::string epc;
  std::vector<unsigned char> bytes;
  // The length the reader calls take, in 16-bit words: an EPC of 12 bytes gives 6. The cast keeps
  // one byte, so the count holds up to 255 words.
  unsigned char words() const { return static_cast<unsigned char>(bytes.size() / 2); }
};

// A failed call's detail: the tag's own error code when the tag answered.
int with_tag_error(int result, int tag_error, json* out) {
  // Without a tag error *out stays as it was, and the result code alone tells what failed.
  if (tag_error != kNoTagError) *out = {{"tag_error", tag_error}};
  return result;
}

int read_tag(NamedTag& tag, const TagAccess& access, int port, unsigned char* address, json* out) {
  unsigned char password[4];
  // Copies as many bytes as the source holds, so the parsed password must be four bytes long.
  std::copy(access.password.begin(), access.password.end(), password);
  unsigned char mask_address[2] = {};
  unsigned char mask_data[1] = {};
  int tag_error = kNoTagError;
  std::vector<unsigned char> data(kReadBufferSize);
  const int result =
      ReadData_G2(address, tag.bytes.data(), tag.words(), static_cast<unsigned char>(access.bank),
                  static_cast<unsigned char>(access.word_address),
                  static_cast<unsigned char>(access.word_count), password, 0, mask_address, 0,
                  mask_data, data.data(), &tag_error, port);
  // The buffer is turned into hex only after this check, so a failed read hands out none of its
  // bytes.
  if (result != ResultOk) return with_tag_error(result, tag_error, out);
  *out = {
      {"epc", tag.epc},
      {"bank", access.bank},
      {"word_address", access.word_address},
      {"data", tools::to_hex(data.data(), static_cast<std::size_t>(access.word_count) * 2, "")}};
  return ResultOk;
}

// word_count and words travel separately to the reader: words must hold word_count * 2 bytes. The
// answer's written_words is the count asked for, given once the call has succeeded.
int write_tag(NamedTag& tag, const TagAccess& access, int port, unsigned char* address, json* out) {
  unsigned char password[4];
  std::copy(access.password.begin(), access.password.end(), password);
  unsigned char mask_address[2] = {};
  unsigned char mask_data[1] = {};
  int tag_error = kNoTagError;
  // A copy, so that the call gets a pointer to bytes of its own while access stays const.
  std::vector<unsigned char> data = access.words;
  const int result = WriteData_G2(
      address, tag.bytes.data(), static_cast<unsigned char>(access.word_count), tag.words(),
      static_cast<unsigned char>(access.bank), static_cast<unsigned char>(access.word_address),
      data.data(), password, 0, mask_address, 0, mask_data, &tag_error, port);
  if (result != ResultOk) return with_tag_error(result, tag_error, out);
  *out = {{"epc", tag.epc}, {"written_words", access.word_count}};
  return ResultOk;
}

// area and action are used twice, as the numbers sent to the reader and as indexes into kLockAreas
// and kLockActions. The order of those tables must therefore follow the reader's numbers, and the
// parser must keep both in range.
int lock_tag(NamedTag& tag, const TagLock& lock, int port, unsigned char* address, json* out) {
  unsigned char password[4];
  std::copy(lock.password.begin(), lock.password.end(), password);
  unsigned char mask_address[2] = {};
  unsigned char mask_data[1] = {};
  int tag_error = kNoTagError;
  const int result = Lock_G2(address, tag.bytes.data(), tag.words(), lock.area, lock.action,
                             password, 0, mask_address, 0, mask_data, &tag_error, port);
  if (result != ResultOk) return with_tag_error(result, tag_error, out);
  *out = {{"epc", tag.epc}, {"area", kLockAreas[lock.area]}, {"action", kLockActions[lock.action]}};
  return ResultOk;
}

int kill_tag(NamedTag& tag, const std::array<std::uint8_t, 4>& kill_password, int port,
             unsigned char* address, json* out) {
  unsigned char password[4];
  std::copy(kill_password.begin(), kill_password.end(), password);
  unsigned char mask_address[2] = {};
  unsigned char mask_data[1] = {};
  int tag_error = kNoTagError;
  const int result = KillTag_G2(address, tag.bytes.data(), tag.words(), password, 0, mask_address,
                                0, mask_data, &tag_error, port);
  if (result != ResultOk) return with_tag_error(result, tag_error, out);
  *out = {{"epc", tag.epc}, {"killed", true}};
  return ResultOk;
}

// One verb's route: the body's parser and the call it makes.
template <typename Parsed>
void add_verb(HttpRoutes& routes, const std::string& verb,
              std::optional<Parsed> (*parse)(std::string_view, BadField*),
              int (*call)(NamedTag&, const Parsed&, int, unsigned char*, json*), bool allowed) {
  // The handler outlives the HttpRoutes it was made from, which is a local of HttpFace::start().
  // So it captures the fleet, which lives on, and copies of the rest, never routes itself.
  routes.server.Post("/api/v1/readers/([^/]+)/tags/([^/]+)/" + verb,
                     [&fleet = routes.fleet, verb, parse, call, allowed](
                         const httplib::Request& req, httplib::Response& res) {
                       // Comes first, so a forbidden verb gets the same 403 whatever its EPC or
                       // body.
                       if (!allowed)
                         return refuse(res, kHttpForbidden,
                                       verb + " is not allowed by the gateway's file");
                       const std::optional<std::string> epc = parse_epc(req.matches[2].str());
                       if (!epc) return refuse(res, {"epc", "hex of whole words"});
                       BadField bad;
                       const std::optional<Parsed> parsed = parse(req.body, &bad);
                       if (!parsed) return refuse(res, bad);
                       NamedTag tag{*epc, bytes_of_hex(*epc)};
                       // tag and parsed are captured by reference, so the callback must have run
                       // before the handler returns.
                       on_reader(fleet, req, res, [&](int port, unsigned char* address, json* out) {
                         return call(tag, *parsed, port, address, out);
                       });
                     });
}

}  // namespace

void add_tag_routes(HttpRoutes& routes) {
  // This path is one that changes_nothing() in http_server.cpp matches, so a read-only token may
  // use it. Renaming the verb here alone would make it need a read-write token.
  add_verb<TagAccess>(routes, "read", parse_tag_read, read_tag, true);
  add_verb<TagAccess>(routes, "write", parse_tag_write, write_tag, true);
  // Lock and kill are registered even when the configuration forbids them, so the caller gets a
  // 403 with the reason instead of a 404.
  add_verb<TagLock>(routes, "lock", parse_tag_lock, lock_tag, routes.config.allow_lock);
  add_verb<std::array<std::uint8_t, 4>>(routes, "kill", parse_tag_kill, kill_tag,
                                        routes.config.allow_kill);
}

}  // namespace quorlin::gateway
