// The simulated reader's Gen2 lock, kill, block lock, privacy, EAS and
// Monza 4QT commands. Its readings of the bytes the library passes through:
//   lock bytes      first the area (0 kill password, 1 access password,
//                   2 EPC, 3 TID, 4 user), then the state (0 open,
//                   1 permanently open, 2 password-locked, 3 permalocked);
//   block-lock byte the number of a user-memory block to permalock;
//   EAS byte        bit 0 arms the tag's EAS bit, clear disarms it.
// Changing state needs the tag's secured state (its access password); a
// kill needs the tag's kill password, which must not be zero.
#include <algorithm>
#include <memory>

#include "gen2/command_codes.h"
#include "tools/sim/gen2_commands.h"
#include "tools/sim/tag_access.h"

namespace quorlin::sim {
namespace {

constexpr std::uint8_t kEasArmBit = 0x01;
// CheckPrivacy_G2's state byte.
constexpr std::uint8_t kNoTagInPrivacy = 0;
constexpr std::uint8_t kTagInPrivacy = 1;

// The stricter of the two password checks used here: changes to a tag go through it, while
// get_work_word, which only reads, uses refuse_password.
std::optional<std::uint8_t> refuse_unsecured(const Tag& tag, std::uint32_t password) {
  if (!secures(tag, password)) return kTagErrorLocked;
  return std::nullopt;
}

std::optional<std::uint8_t> refuse_other_chip(const Tag& tag) {
  if (tag.kind != ChipKind::kMonza4Qt) return kTagErrorOther;
  return std::nullopt;
}

// High byte first, the order in which set_work_word takes the word: 0x1234 becomes 0x12, 0x34.
Bytes word_bytes(std::uint16_t word) {
  return {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
}

// Carries out the commands that change or report a tag's state rather than its memory banks. It
// keeps no state of its own: everything lives in the field's tags, so the order of requests
// matters. A tag put in privacy, for instance, can no longer be named by the other commands until
// reset_privacy brings it back.
class TagState {
 public:
  explicit TagState(TagField& field) : field_(field) {}

  std::vector<Answer> kill(const Request& request) {
    RequestReader f(request.data);
    const TagName name = read_tag_name(f);
    const std::uint32_t password = f.be32();
    return with_named_tag(field_, f, name, [&](Tag& tag) {
      // A zero kill password refuses the kill even when the request also sends zero, so a tag
      // without a password set cannot be killed.
      if (tag.kill_password() == 0 || password != tag.kill_password()) {
        return tag_error(kTagErrorLocked);
      }
      // The index comes from the tag's position in the vector's storage, so tag must be a
      // reference to the element itself, not a copy. After the erase that reference no longer
      // denotes this tag; with_named_tag returns straight after the call and does not continue its
      // loop.
      field_.tags.erase(field_.tags.begin() + (&tag - field_.tags.data()));
      return one(0);
    });
  }

  std::vector<Answer> lock(const Request& request) {
    RequestReader f(request.data);
    const TagName name = read_tag_name(f);
    const std::uint8_t area = f.byte();
    const std::uint8_t state = f.byte();
    const std::uint32_t password = f.be32();
    // Checked before the tag lookup, so an unknown area or state is a bad request even when no tag
    // matches. In a request cut short these fields may read as 0 and pass; with_named_tag then
    // rejects it.
    if (area >= kLockAreaCount || state >= kLockStateCount) return one(kStatusBadRequest);
    return with_named_tag(field_, f, name, [&](Tag& tag) {
      if (auto refused = refuse_unsecured(tag, password)) return tag_error(*refused);
      return refused_or(lock_area(tag, area, static_cast<Lock>(state)));
    });
  }

  // Block lock and EAS configure share a request: ENum, EPC, password, byte.
  template <typename Act>
  std::vector<Answer> with_password_and_byte(const Request& request, Act act) {
    RequestReader f(request.data);
    const TagName name = read_tag_name(f);
    const std::uint32_t password = f.be32();
    const std::uint8_t byte = f.byte();
    return with_named_tag(field_, f, name, [&](Tag& tag) {
      // The password is settled here, so the actions passed in can change the tag without checking
      // it again.
      if (auto refused = refuse_unsecured(tag, password)) return tag_error(*refused);
      return act(tag, byte);
    });
  }

  std::vector<Answer> block_lock(const Request& request) {
    return with_password_and_byte(
        request, [](Tag& tag, std::uint8_t block) { return refused_or(lock_block(tag, block)); });
  }

  std::vector<Answer> eas_configure(const Request& request) {
    return with_password_and_byte(request, [](Tag& tag, std::uint8_t eas) {
      // Bits other than bit 0 are ignored: 0x03 arms and 0x02 disarms.
      tag.eas_armed = (eas & kEasArmBit) != 0;
      return one(0);
    });
  }

  // An alarm while any tag in the field has its EAS bit armed.
  std::vector<Answer> eas_alarm(const Request& request) {
    if (!request.data.empty()) return one(kStatusBadRequest);
    // Looks at all tags without the answers filter, so an armed tag raises the alarm even while in
    // privacy.
    const bool alarm = std::any_of(field_.tags.begin(), field_.tags.end(),
                                   [](const Tag& tag) { return tag.eas_armed; });
    return one(alarm ? 0 : kStatusNoTag);
  }

  std::vector<Answer> set_privacy_by_epc(const Request& request) {
    RequestReader f(request.data);
    const TagName name = read_tag_name(f);
    const std::uint32_t password = f.be32();
    return with_named_tag(field_, f, name, [&](Tag& tag) { return hide(tag, password); });
  }

  // The first answering tag in the field.
  std::vector<Answer> set_privacy_without_epc(const Request& request) {
    RequestReader f(request.data);
    const std::uint32_t password = f.be32();
    // No tag is named here, so this method checks that the request is complete before it picks
    // one.
    if (!f.done()) return one(kStatusBadRequest);
    const auto tag = std::find_if(field_.tags.begin(), field_.tags.end(), answers);
    if (tag == field_.tags.end()) return one(kStatusNoTag);
    return hide(*tag, password);
  }

  // Every tag in privacy that the password secures answers again.
  std::vector<Answer> reset_privacy(const Request& request) {
    RequestReader f(request.data);
    const std::uint32_t password = f.be32();
    if (!f.done()) return one(kStatusBadRequest);
    bool any_private = false;
    bool any_reset = false;
    for (Tag& tag : field_.tags) {
      // Walks the field directly because the usual lookup skips tags in privacy, the very ones
      // wanted here.
      if (!tag.in_privacy) continue;
      any_private = true;
      if (secures(tag, password)) {
        tag.in_privacy = false;
        any_reset = true;
      }
    }
    if (!any_private) return one(kStatusNoTag);
    // One tag brought back is enough for success. With two private tags and a password that
    // secures one, the answer is Status 0 and the other stays hidden; the locked error means that
    // the password secured none.
    return any_reset ? one(0) : tag_error(kTagErrorLocked);
  }

  std::vector<Answer> check_privacy(const Request& request) {
    if (!request.data.empty()) return one(kStatusBadRequest);
    // An empty field is told apart from a field with no private tags, which answers Status 0 with
    // kNoTagInPrivacy.
    if (field_.tags.empty()) return one(kStatusNoTag);
    const bool any = std::any_of(field_.tags.begin(), field_.tags.end(),
                                 [](const Tag& tag) { return tag.in_privacy; });
    return one(0, {any ? kTagInPrivacy : kNoTagInPrivacy});
  }

  std::vector<Answer> get_work_word(const Request& request) {
    RequestReader f(request.data);
    const TagName name = read_tag_name(f);
    const std::uint32_t password = f.be32();
    return with_named_tag(field_, f, name, [&](Tag& tag) {
      // The chip comes before the password, so a tag of another kind gives kTagErrorOther whatever
      // password was sent.
      if (auto refused = refuse_other_chip(tag)) return tag_error(*refused);
      if (auto refused = refuse_password(tag, password)) return tag_error(*refused);
      return one(0, word_bytes(tag.work_word));
    });
  }

  std::vector<Answer> set_work_word(const Request& request) {
    RequestReader f(request.data);
    const TagName name = read_tag_name(f);
    const std::uint16_t word = f.word_address(2);
    const std::uint32_t password = f.be32();
    return with_named_tag(field_, f, name, [&](Tag& tag) {
      if (auto refused = refuse_other_chip(tag)) return tag_error(*refused);
      // Needs the secured state, since this changes the tag; reading the word passes with the
      // lighter check in get_work_word.
      if (auto refused = refuse_unsecured(tag, password)) return tag_error(*refused);
      tag.work_word = word;
      return one(0);
    });
  }

 private:
  // Shared by both privacy commands, which differ just in how they find the tag. Hiding an already
  // chosen tag is the last step, because from then on answers is false for it.
  static std::vector<Answer> hide(Tag& tag, std::uint32_t password) {
    if (auto refused = refuse_unsecured(tag, password)) return tag_error(*refused);
    tag.in_privacy = true;
    return one(0);
  }

  TagField& field_;
};

}  // namespace

void install_gen2_tag_state(ReaderModel& model, TagField& field) {
  auto state = std::make_shared<TagState>(field);
  // Takes a member function pointer so that each command needs one line below. The model is
  // captured by reference, which is enough as bind is used only during this call; the stored
  // handler holds its own copy of state and so keeps the object alive.
  const auto bind = [&model, state](std::uint8_t code, auto method) {
    model.set_handler(code, [state, method](const Request& r) { return ((*state).*method)(r); });
  };
  bind(gen2::kCmdKill, &TagState::kill);
  bind(gen2::kCmdLock, &TagState::lock);
  bind(gen2::kCmdBlockLock, &TagState::block_lock);
  bind(gen2::kCmdSetPrivacyByEpc, &TagState::set_privacy_by_epc);
  bind(gen2::kCmdSetPrivacyWithoutEpc, &TagState::set_privacy_without_epc);
  bind(gen2::kCmdResetPrivacy, &TagState::reset_privacy);
  bind(gen2::kCmdCheckPrivacy, &TagState::check_privacy);
  bind(gen2::kCmdEasConfigure, &TagState::eas_configure);
  bind(gen2::kCmdEasAlarm, &TagState::eas_alarm);
  bind(gen2::kCmdGetMonza4QtWork, &TagState::get_work_word);
  bind(gen2::kCmdSetMonza4QtWork, &TagState::set_work_word);
}

}  // namespace quorlin::sim
