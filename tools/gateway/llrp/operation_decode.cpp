/*
 * Decodes the bodies of client requests into plain structs and checks them on the way. A decoder
 * reads its fixed fields with a WireReader, then hands the remaining bytes to `each`, which calls
 * back for every nested parameter; the callbacks go one level deeper in the same manner. The first
 * failure travels back up unchanged as a Status that names the parameter at fault, in the form
 * put_status writes into a response. Output structs are filled while reading, so after a failure
 * they may be half written and must be dropped. Nested parameters may come in any order: the
 * decoders check presence, not sequence.
 */
#include <string>

#include "tools/gateway/llrp/constants.h"
#include "tools/gateway/llrp/operations.h"

namespace quorlin::llrp {
namespace {

std::string name(std::uint16_t type) {
  return "parameter " + std::to_string(type);
}

// For a body that ends before its fixed fields do; the error names the parameter itself.
Status cut_short(std::uint16_t type) {
  return parameter_error(type, status::kParameterParameterError, name(type) + " is cut short");
}

// Blames the child, since that is what the client has to remove; the parent appears only in the
// text.
Status unexpected(std::uint16_t parent, const Parameter& parameter) {
  return parameter_error(parameter.type, status::kParameterUnexpectedParameter,
                         name(parameter.type) + " is not expected in " + name(parent));
}

// Blames the parent, because the absent child has no place in the message to point at. The text
// names both.
Status missing(std::uint16_t parent, std::uint16_t type) {
  return parameter_error(parent, status::kParameterMissingParameter,
                         name(parent) + " lacks " + name(type));
}

// Replaces the outer status code as well, so that a client can tell a well-formed request this
// gateway cannot carry out from a malformed one. The inner parameter code says the same.
Status unsupported(std::uint16_t type, const std::string& what) {
  Status status = parameter_error(type, status::kParameterUnsupportedParameter, what);
  status.code = status::kUnsupportedParameter;
  return status;
}

// `field` counts the fields of the parameter from 0: in a ROSpec, 0 is ROSpecID, 1 Priority and 2
// CurrentState.
Status bad_field(std::uint16_t type, std::uint16_t field, const std::string& what) {
  return parameter_error(type, status::kParameterFieldError, what, field);
}

// Calls `on` for each parameter in `bytes` but vendor ones, stopping at the
// first failure or a malformed parameter.
template <typename On>
Status each(Bytes bytes, On on) {
  ParameterWalker walker(bytes);
  Parameter parameter;
  while (walker.next(parameter)) {
    // Vendor extensions are passed over rather than refused, at every level that goes through
    // here, so a request carrying them is still accepted.
    if (!parameter.tv && parameter.type == kCustom) continue;
    Status status = on(parameter);
    if (!status.ok()) return status;
  }
  // next() also returns false on a malformed parameter, so the walker's own status has to decide
  // between success and failure.
  return walker.status();
}

// Copies the bits, so the decoded spec can outlive the message it came from.
BitField bit_field(std::uint16_t bit_count, Bytes bits) {
  return {bit_count, std::vector<std::uint8_t>(bits.begin(), bits.end())};
}

Status decode_mask(const Parameter& parameter, TagMask& mask) {
  WireReader reader(parameter.body);
  std::uint8_t bank = 0;
  std::uint16_t bits = 0;
  Bytes data;
  if (!reader.u8(bank) || !reader.u16(mask.pointer) || !reader.bit_array(bits, data)) {
    return cut_short(parameter.type);
  }
  // The bank is in the top two bits of its byte: 0x40 gives bank 1, 0xC0 gives bank 3.
  mask.bank = static_cast<std::uint8_t>(bank >> 6);
  mask.mask = bit_field(bits, data);
  // Refuses parameters left over after the mask.
  return decode_empty(reader.rest());
}

// Builds the mask in a local and appends it only when the whole filter has passed, so
// command.filters never holds a partial entry.
Status decode_filter(const Parameter& parameter, InventoryCommand& command) {
  WireReader reader(parameter.body);
  std::uint8_t truncate = 0;
  if (!reader.u8(truncate)) return cut_short(parameter.type);
  std::optional<TagMask> mask;
  Status status = each(reader.rest(), [&](const Parameter& p) {
    if (p.type == param::kC1G2TagInventoryMask) {
      // A second mask in the same filter starts from a fresh object, so the last one counts.
      mask.emplace();
      return decode_mask(p, *mask);
    }
    if (p.type == param::kC1G2TagInventoryStateAwareFilterAction) {
      return unsupported(p.type, "state-aware filter actions are not supported");
    }
    // The state-unaware action's default (select matching, unselect the
    // rest) is what the reader's mask does; other actions it cannot do.
    if (p.type == param::kC1G2TagInventoryStateUnawareFilterAction) {
      return p.body.size() >= 1 && p.body[0] == 0
                 ? success()
                 : unsupported(p.type, "only the select-matching filter action is supported");
    }
    return unexpected(parameter.type, p);
  });
  if (!status.ok()) return status;
  // The action may be left out, in which case the default described above applies. The mask may
  // not, as nothing could be matched without it.
  if (!mask) return missing(parameter.type, param::kC1G2TagInventoryMask);
  command.filters.push_back(*mask);
  return success();
}

Status decode_inventory_command(const Parameter& parameter, InventoryCommand& command) {
  WireReader reader(parameter.body);
  std::uint8_t aware = 0;
  if (!reader.u8(aware)) return cut_short(parameter.type);
  // The flag is only recorded here. What gets refused is a state-aware filter action, in
  // decode_filter.
  command.state_aware = (aware & 0x80u) != 0;
  return each(reader.rest(), [&](const Parameter& p) {
    switch (p.type) {
      case param::kC1G2Filter:
        return decode_filter(p, command);
      case param::kC1G2RfControl:
        // Checked for its 4 bytes (mode index and Tari, 16 bits each) and then dropped.
        return p.body.size() >= 4 ? success() : cut_short(p.type);
      case param::kC1G2SingulationControl: {
        WireReader fields(p.body);
        std::uint8_t session = 0;
        std::uint16_t population = 0;
        std::uint32_t transit = 0;
        if (!fields.u8(session) || !fields.u16(population) || !fields.u32(transit)) {
          return cut_short(p.type);
        }
        // The session is in the top two bits: 0x80 gives session 2. The transit time is read only
        // to prove that it is there and is not kept.
        command.session = static_cast<std::uint8_t>(session >> 6);
        command.tag_population = population;
        return success();
      }
      default:
        return unexpected(parameter.type, p);
    }
  });
}

// Reads the stop trigger of an AISpec. The type and the duration are both always on the wire, even
// when the type makes no use of the duration.
Status decode_ai_stop(const Parameter& parameter, AiSpec& spec) {
  WireReader reader(parameter.body);
  if (!reader.u8(spec.stop_type) || !reader.u32(spec.duration_ms)) {
    return cut_short(parameter.type);
  }
  // The accepted types are listed one by one because they are not a contiguous range: in LLRP the
  // GPI trigger lies between duration and tag observation.
  if (spec.stop_type != trigger::kNull && spec.stop_type != trigger::kDuration &&
      spec.stop_type != trigger::kTagObservation) {
    return unsupported(parameter.type, "AISpec stop trigger " + std::to_string(spec.stop_type) +
                                           " is not supported");
  }
  Status status = each(reader.rest(), [&](const Parameter& p) {
    if (p.type != param::kTagObservationTrigger) return unexpected(parameter.type, p);
    WireReader fields(p.body);
    // Filled locally and stored only once it is complete and its type is accepted. Only the N-tags
    // and no-new-tags variants pass.
    TagObservation observation;
    std::uint8_t reserved = 0;
    if (!fields.u8(observation.type) || !fields.u8(reserved) || !fields.u16(observation.tags) ||
        !fields.u16(observation.attempts) || !fields.u16(observation.idle_ms) ||
        !fields.u32(observation.timeout_ms)) {
      return cut_short(p.type);
    }
    if (observation.type != trigger::kUponNTags && observation.type != trigger::kUponNoNewTags) {
      return unsupported(p.type, "tag observation trigger " + std::to_string(observation.type) +
                                     " is not supported");
    }
    spec.observation = observation;
    return success();
  });
  if (!status.ok()) return status;
  // The nested trigger is required just for this stop type. With another type it may still be
  // present, and is then decoded and stored all the same.
  if (spec.stop_type == trigger::kTagObservation && !spec.observation) {
    return missing(parameter.type, param::kTagObservationTrigger);
  }
  return success();
}

Status decode_inventory_spec(const Parameter& parameter, InventoryParameterSpec& spec) {
  WireReader reader(parameter.body);
  if (!reader.u16(spec.id) || !reader.u8(spec.protocol)) return cut_short(parameter.type);
  // Checked before the antenna settings, whose inventory commands are specific to C1G2.
  if (spec.protocol != kProtocolC1G2) {
    return unsupported(parameter.type,
                       "air protocol " + std::to_string(spec.protocol) + " is not supported");
  }
  return each(reader.rest(), [&](const Parameter& p) {
    if (p.type != param::kAntennaConfiguration) return unexpected(parameter.type, p);
    // The entry is appended first and decoded in place. An inventory without any antenna
    // configuration is valid and leaves the list empty.
    return decode_antenna_configuration(p, spec.antennas.emplace_back());
  });
}

Status decode_ai_spec(const Parameter& parameter, AiSpec& spec) {
  WireReader reader(parameter.body);
  std::uint16_t count = 0;
  if (!reader.u16(count)) return cut_short(parameter.type);
  // The list grows as IDs are read, not by the announced count. A count of 500 with only two IDs
  // in the body fails on the third read.
  for (std::uint16_t i = 0; i < count; ++i) {
    if (!reader.u16(spec.antennas.emplace_back())) return cut_short(parameter.type);
  }
  // Remembers that a stop trigger was seen at all, which the decoded values alone would not show.
  // The other decoders keep flags like this for the same purpose.
  bool stop = false;
  Status status = each(reader.rest(), [&](const Parameter& p) {
    if (p.type == param::kAiSpecStopTrigger) {
      stop = true;
      return decode_ai_stop(p, spec);
    }
    if (p.type == param::kInventoryParameterSpec) {
      return decode_inventory_spec(p, spec.inventories.emplace_back());
    }
    return unexpected(parameter.type, p);
  });
  if (!status.ok()) return status;
  if (!stop) return missing(parameter.type, param::kAiSpecStopTrigger);
  // At least one inventory is required, since an AISpec without one would have nothing to run.
  if (spec.inventories.empty()) return missing(parameter.type, param::kInventoryParameterSpec);
  return success();
}

Status decode_start_trigger(const Parameter& parameter, RoSpec& spec) {
  WireReader reader(parameter.body);
  if (!reader.u8(spec.start_type)) return cut_short(parameter.type);
  // LLRP numbers the start triggers null 0, immediate 1, periodic 2 and GPI 3, so this bound
  // accepts the first three and refuses GPI.
  if (spec.start_type > trigger::kPeriodic) {
    return unsupported(parameter.type, "ROSpec start trigger " + std::to_string(spec.start_type) +
                                           " is not supported");
  }
  bool periodic = false;
  Status status = each(reader.rest(), [&](const Parameter& p) {
    if (p.type != param::kPeriodicTriggerValue) return unexpected(parameter.type, p);
    WireReader fields(p.body);
    if (!fields.u32(spec.period_offset_ms) || !fields.u32(spec.period_ms)) return cut_short(p.type);
    periodic = true;
    return success();
  });
  if (!status.ok()) return status;
  // The nested value is mandatory for a periodic trigger alone. If another start type brings one
  // along, it is still read into `spec`.
  if (spec.start_type == trigger::kPeriodic && !periodic) {
    return missing(parameter.type, param::kPeriodicTriggerValue);
  }
  // A period of 0 gives no interval to repeat at. The test depends on the start type, so a zero
  // period is no error for the other triggers.
  if (spec.start_type == trigger::kPeriodic && spec.period_ms == 0) {
    return bad_field(parameter.type, 1, "a periodic start trigger needs a period");
  }
  return success();
}

Status decode_stop_trigger(const Parameter& parameter, RoSpec& spec) {
  WireReader reader(parameter.body);
  if (!reader.u8(spec.stop_type) || !reader.u32(spec.duration_ms)) {
    return cut_short(parameter.type);
  }
  // Null (0) and duration (1) pass; a GPI stop with timeout (2) is refused.
  if (spec.stop_type > trigger::kDuration) {
    return unsupported(parameter.type, "ROSpec stop trigger " + std::to_string(spec.stop_type) +
                                           " is not supported");
  }
  // The trigger has no nested parameters that are supported here, so any child but a vendor one is
  // an error, reported against this parent.
  return each(reader.rest(), [&](const Parameter& p) { return unexpected(parameter.type, p); });
}

// Both triggers must be present, in either order. A repeated one is decoded over the first.
Status decode_boundary(const Parameter& parameter, RoSpec& spec) {
  bool start = false;
  bool stop = false;
  Status status = each(parameter.body, [&](const Parameter& p) {
    if (p.type == param::kRoSpecStartTrigger) {
      start = true;
      return decode_start_trigger(p, spec);
    }
    if (p.type == param::kRoSpecStopTrigger) {
      stop = true;
      return decode_stop_trigger(p, spec);
    }
    return unexpected(parameter.type, p);
  });
  if (!status.ok()) return status;
  if (!start) return missing(parameter.type, param::kRoSpecStartTrigger);
  if (!stop) return missing(parameter.type, param::kRoSpecStopTrigger);
  return success();
}

Status decode_target(const Parameter& parameter, TargetTag& target) {
  WireReader reader(parameter.body);
  std::uint8_t first = 0;
  std::uint16_t mask_bits = 0;
  std::uint16_t data_bits = 0;
  Bytes mask;
  Bytes data;
  if (!reader.u8(first) || !reader.u16(target.pointer) || !reader.bit_array(mask_bits, mask) ||
      !reader.bit_array(data_bits, data)) {
    return cut_short(parameter.type);
  }
  // Bank and match flag share a byte: 0x60 gives bank 1 with match set, 0x40 the same bank with
  // match clear, which selects the tags that do not match.
  target.bank = static_cast<std::uint8_t>(first >> 6);
  target.match = (first & 0x20u) != 0;
  target.mask = bit_field(mask_bits, mask);
  target.data = bit_field(data_bits, data);
  // The mask says which bits of the data to compare, so the two must be equally long: 96 mask bits
  // with 80 data bits are refused. Field 3, counted from 0 after bank, match and pointer, is the
  // mask's bit count.
  if (mask_bits != data_bits) {
    return bad_field(parameter.type, 3, "the tag mask and the tag data differ in length");
  }
  return decode_empty(reader.rest());
}

// Turns one operation of an AccessCommand into an OpSpec at the end of spec.ops. All four
// supported kinds begin with the op ID and the access or kill password; only what follows differs.
Status decode_op(const Parameter& parameter, AccessSpec& spec) {
  WireReader reader(parameter.body);
  OpSpec op;
  std::uint8_t bank = 0;
  switch (parameter.type) {
    case param::kC1G2Read:
      op.kind = OpKind::kRead;
      if (!reader.u16(op.id) || !reader.u32(op.password) || !reader.u8(bank) ||
          !reader.u16(op.word_pointer) || !reader.u16(op.word_count)) {
        return cut_short(parameter.type);
      }
      break;
    case param::kC1G2Write:
      op.kind = OpKind::kWrite;
      if (!reader.u16(op.id) || !reader.u32(op.password) || !reader.u8(bank) ||
          !reader.u16(op.word_pointer) || !reader.counted_words(op.data)) {
        return cut_short(parameter.type);
      }
      break;
    case param::kC1G2Kill:
      op.kind = OpKind::kKill;
      if (!reader.u16(op.id) || !reader.u32(op.password)) return cut_short(parameter.type);
      break;
    // Lock leaves the function inside its own case, because its payloads are nested parameters
    // that the shared decode_empty at the end would refuse.
    case param::kC1G2Lock: {
      op.kind = OpKind::kLock;
      if (!reader.u16(op.id) || !reader.u32(op.password)) return cut_short(parameter.type);
      Status status = each(reader.rest(), [&](const Parameter& p) {
        if (p.type != param::kC1G2LockPayload) return unexpected(parameter.type, p);
        WireReader fields(p.body);
        LockPayload payload;
        if (!fields.u8(payload.privilege) || !fields.u8(payload.data_field)) {
          return cut_short(p.type);
        }
        // Privilege runs from 0 to 3 and the data field from 0 to 4. When both are out of range,
        // the error names the privilege, field 0.
        if (payload.privilege > 3 || payload.data_field > 4) {
          return bad_field(p.type, payload.privilege > 3 ? 0 : 1, "lock payload out of range");
        }
        op.locks.push_back(payload);
        return success();
      });
      if (!status.ok()) return status;
      if (op.locks.empty()) return missing(parameter.type, param::kC1G2LockPayload);
      spec.ops.push_back(op);
      return success();
    }
    case param::kC1G2BlockErase:
    case param::kC1G2BlockWrite:
      return unsupported(parameter.type, "block erase and block write are not supported");
    default:
      // The parent is given as a constant, since this function is only handed the child and is
      // called only for an AccessCommand's children.
      return unexpected(param::kAccessCommand, parameter);
  }
  // Reached by read, write and kill. Kill reads no bank, so it keeps 0.
  op.bank = static_cast<std::uint8_t>(bank >> 6);
  spec.ops.push_back(op);
  return decode_empty(reader.rest());
}

Status decode_access_command(const Parameter& parameter, AccessSpec& spec) {
  bool tag_spec = false;
  Status status = each(parameter.body, [&](const Parameter& p) {
    if (p.type == param::kC1G2TagSpec) {
      tag_spec = true;
      return each(p.body, [&](const Parameter& target) {
        if (target.type != param::kC1G2TargetTag) return unexpected(p.type, target);
        return decode_target(target, spec.targets.emplace_back());
      });
    }
    // Whatever is not a tag spec is taken for an operation, and spec.ops keeps the order in which
    // the operations stand in the message.
    return decode_op(p, spec);
  });
  if (!status.ok()) return status;
  // A tag spec that is present but holds no target counts as missing too.
  if (!tag_spec || spec.targets.empty()) return missing(parameter.type, param::kC1G2TagSpec);
  // Any one operation would do. The error can name only a single type, so Read stands for all of
  // them.
  if (spec.ops.empty()) return missing(parameter.type, param::kC1G2Read);
  return success();
}

// Exactly one parameter of `type` in a message body, and nothing else.
Status single(Bytes body, std::uint16_t type, Parameter& found) {
  // Shared by the two ADD requests, whose bodies hold just one spec.
  bool seen = false;
  Status status = each(body, [&](const Parameter& p) {
    if (p.type != type || seen) {
      // A second copy of the wanted type gets its own wording. Any other type is unexpected, with
      // 0 as the parent because the message is not a parameter and has no type to name.
      return seen && p.type == type ? parameter_error(p.type, status::kParameterParameterError,
                                                      name(p.type) + " stands twice")
                                    : unexpected(0, p);
    }
    seen = true;
    found = p;
    return success();
  });
  if (!status.ok()) return status;
  // Reported on the message itself, as there is no parameter to attach the error to.
  if (!seen) return message_error(status::kMissingParameter, "the message lacks " + name(type));
  return success();
}

}  // namespace

// Succeeds on an empty body and on one that holds nothing but vendor parameters. Stray bytes that
// do not form a parameter fail through the walker's status.
Status decode_empty(Bytes body) {
  return each(body, [](const Parameter& p) {
    return parameter_error(p.type, status::kParameterUnexpectedParameter,
                           name(p.type) + " is not expected here");
  });
}

// Used for the antennas of an inventory and for those in SET_READER_CONFIG. Each nested setting is
// optional, and one that is absent leaves its member of `config` as it was.
Status decode_antenna_configuration(const Parameter& parameter, AntennaConfiguration& config) {
  WireReader reader(parameter.body);
  if (!reader.u16(config.antenna_id)) return cut_short(parameter.type);
  return each(reader.rest(), [&](const Parameter& p) {
    WireReader fields(p.body);
    switch (p.type) {
      case param::kRfReceiver: {
        std::uint16_t index = 0;
        if (!fields.u16(index)) return cut_short(p.type);
        // Assigned only after a successful read, so a short parameter does not alter the setting.
        config.receiver_sensitivity_index = index;
        return success();
      }
      case param::kRfTransmitter: {
        std::uint16_t hop_table = 0;
        std::uint16_t channel = 0;
        std::uint16_t power = 0;
        if (!fields.u16(hop_table) || !fields.u16(channel) || !fields.u16(power)) {
          return cut_short(p.type);
        }
        // Hop table and channel come before the power index and have to be read to reach it;
        // neither is kept.
        config.transmit_power_index = power;
        return success();
      }
      case param::kC1G2InventoryCommand:
        config.inventory.emplace();
        return decode_inventory_command(p, *config.inventory);
      default:
        return unexpected(parameter.type, p);
    }
  });
}

Status decode_report_spec(const Parameter& parameter, ReportSpec& spec) {
  WireReader reader(parameter.body);
  if (!reader.u8(spec.trigger) || !reader.u16(spec.n)) return cut_short(parameter.type);
  if (spec.trigger > report_trigger::kEndOfRoSpec) {
    return bad_field(parameter.type, 0, "ROReportTrigger " + std::to_string(spec.trigger));
  }
  // The content selector is optional. Without it, `content`, `crc` and `pc` keep the values that
  // `spec` had on entry.
  return each(reader.rest(), [&](const Parameter& p) {
    if (p.type != param::kTagReportContentSelector) return unexpected(parameter.type, p);
    WireReader fields(p.body);
    if (!fields.u16(spec.content)) return cut_short(p.type);
    return each(fields.rest(), [&](const Parameter& selector) {
      if (selector.type != param::kC1G2EpcMemorySelector) return unexpected(p.type, selector);
      if (selector.body.empty()) return cut_short(selector.type);
      // Top bit CRC, next bit PC: 0x40 turns on PC alone, and 0x00 turns both off.
      spec.crc = (selector.body[0] & 0x80u) != 0;
      spec.pc = (selector.body[0] & 0x40u) != 0;
      return success();
    });
  });
}

Status decode_rospec(const Parameter& parameter, RoSpec& spec) {
  WireReader reader(parameter.body);
  if (!reader.u32(spec.id) || !reader.u8(spec.priority) || !reader.u8(spec.state)) {
    return cut_short(parameter.type);
  }
  // LLRP requests that act on ROSpecs use ID 0 to mean all of them, so no single spec may own it.
  if (spec.id == 0) return bad_field(parameter.type, 0, "ROSpecID 0 is reserved");
  if (spec.priority > 7) return bad_field(parameter.type, 1, "priority above 7");
  // A client enables a spec with a separate request. The stored encoding therefore says disabled,
  // and put_specs writes the current state over it when the spec is read back.
  if (spec.state != rospec_state::kDisabled) {
    return bad_field(parameter.type, 2, "a new ROSpec must be disabled");
  }
  bool boundary = false;
  Status status = each(reader.rest(), [&](const Parameter& p) {
    switch (p.type) {
      case param::kRoBoundarySpec:
        boundary = true;
        return decode_boundary(p, spec);
      case param::kAiSpec:
        return decode_ai_spec(p, spec.ai_specs.emplace_back());
      case param::kRfSurveySpec:
        return unsupported(p.type, "RF survey is not supported");
      case param::kRoReportSpec:
        spec.report.emplace();
        return decode_report_spec(p, *spec.report);
      default:
        return unexpected(parameter.type, p);
    }
  });
  if (!status.ok()) return status;
  if (!boundary) return missing(parameter.type, param::kRoBoundarySpec);
  if (spec.ai_specs.empty()) return missing(parameter.type, param::kAiSpec);
  // Keeps the whole parameter with its header, since the state offsets in encode.cpp count from
  // there. It is copied last, so only a spec that passed every check has an encoding.
  spec.encoded.assign(parameter.whole.begin(), parameter.whole.end());
  return success();
}

Status decode_access_spec(const Parameter& parameter, AccessSpec& spec) {
  WireReader reader(parameter.body);
  std::uint8_t state = 0;
  if (!reader.u32(spec.id) || !reader.u16(spec.antenna_id) || !reader.u8(spec.protocol) ||
      !reader.u8(state) || !reader.u32(spec.rospec_id)) {
    return cut_short(parameter.type);
  }
  spec.enabled = (state & 0x80u) != 0;
  if (spec.id == 0) return bad_field(parameter.type, 0, "AccessSpecID 0 is reserved");
  if (spec.protocol != kProtocolC1G2) {
    return unsupported(parameter.type,
                       "air protocol " + std::to_string(spec.protocol) + " is not supported");
  }
  // CurrentState is field 3, after AccessSpecID, AntennaID and ProtocolID.
  if (spec.enabled) return bad_field(parameter.type, 3, "a new AccessSpec must be disabled");
  bool stop = false;
  bool command = false;
  Status status = each(reader.rest(), [&](const Parameter& p) {
    switch (p.type) {
      case param::kAccessSpecStopTrigger: {
        WireReader fields(p.body);
        std::uint8_t type = 0;
        std::uint16_t count = 0;
        if (!fields.u8(type) || !fields.u16(count)) return cut_short(p.type);
        // The count matters only for trigger type 1: type 1 with count 5 stores 5, while type 0
        // with count 5 stores 0.
        spec.operation_count = type == 1 ? count : 0;
        stop = true;
        return success();
      }
      case param::kAccessCommand:
        command = true;
        return decode_access_command(p, spec);
      case param::kAccessReportSpec:
        // Its trigger byte must be present but is not stored in the decoded spec; it survives only
        // in spec.encoded.
        return p.body.size() >= 1 ? success() : cut_short(p.type);
      default:
        return unexpected(parameter.type, p);
    }
  });
  if (!status.ok()) return status;
  if (!stop) return missing(parameter.type, param::kAccessSpecStopTrigger);
  if (!command) return missing(parameter.type, param::kAccessCommand);
  spec.encoded.assign(parameter.whole.begin(), parameter.whole.end());
  return success();
}

Status decode_add_rospec(Bytes body, RoSpec& spec) {
  Parameter parameter;
  // `parameter` is filled only if the body holds exactly one ROSpec, so the decoder must not run
  // on any other outcome.
  Status status = single(body, param::kRoSpec, parameter);
  return status.ok() ? decode_rospec(parameter, spec) : status;
}

Status decode_add_access_spec(Bytes body, AccessSpec& spec) {
  Parameter parameter;
  Status status = single(body, param::kAccessSpec, parameter);
  return status.ok() ? decode_access_spec(parameter, spec) : status;
}

// For requests whose body is a single spec ID. 0 passes, and its meaning is left to the caller.
Status decode_spec_id(Bytes body, std::uint32_t& id) {
  WireReader reader(body);
  if (!reader.u32(id)) return field_error(0, "the message is cut short");
  return decode_empty(reader.rest());
}

Status decode_capabilities_request(Bytes body, std::uint8_t& requested) {
  WireReader reader(body);
  if (!reader.u8(requested)) return field_error(0, "the message is cut short");
  // 4, the air protocol capabilities, is the highest value that capabilities_response answers.
  if (requested > 4) return field_error(0, "RequestedData " + std::to_string(requested));
  return decode_empty(reader.rest());
}

Status decode_config_request(Bytes body, ConfigRequest& request) {
  WireReader reader(body);
  std::uint16_t gpi = 0;
  std::uint16_t gpo = 0;
  // The GPI and GPO port numbers are read so that a short body is noticed, and are then dropped.
  if (!reader.u16(request.antenna_id) || !reader.u8(request.requested) || !reader.u16(gpi) ||
      !reader.u16(gpo)) {
    return field_error(0, "the message is cut short");
  }
  // RequestedData is field 1 here, because the antenna ID comes before it.
  if (request.requested > 11) {
    return field_error(1, "RequestedData " + std::to_string(request.requested));
  }
  return decode_empty(reader.rest());
}

// Collects what the client wants changed without applying it. No parameter is required: `change`
// is touched only for those that are present, so an empty list with the reset bit set is a
// complete request.
Status decode_set_reader_config(Bytes body, ReaderConfigChange& change) {
  WireReader reader(body);
  std::uint8_t reset = 0;
  if (!reader.u8(reset)) return field_error(0, "the message is cut short");
  change.reset_to_factory_default = (reset & 0x80u) != 0;
  return each(reader.rest(), [&](const Parameter& p) {
    WireReader fields(p.body);
    switch (p.type) {
      case param::kReaderEventNotificationSpec:
        return each(p.body, [&](const Parameter& state) {
          if (state.type != param::kEventNotificationState) return unexpected(p.type, state);
          WireReader values(state.body);
          EventNotification event;
          std::uint8_t enabled = 0;
          if (!values.u16(event.event) || !values.u8(enabled)) return cut_short(state.type);
          event.enabled = (enabled & 0x80u) != 0;
          // Each notification state adds an entry, and a repeated event type is not merged, so
          // both entries reach the caller in message order.
          change.events.push_back(event);
          return success();
        });
      case param::kAntennaProperties:
        // Gain and connection are the reader's to know; nothing to set.
        return p.body.size() >= 5 ? success() : cut_short(p.type);
      case param::kAntennaConfiguration:
        return decode_antenna_configuration(p, change.antennas.emplace_back());
      case param::kRoReportSpec:
        change.report.emplace();
        return decode_report_spec(p, *change.report);
      case param::kAccessReportSpec: {
        std::uint8_t trigger = 0;
        if (!fields.u8(trigger)) return cut_short(p.type);
        change.access_report_trigger = trigger;
        return success();
      }
      case param::kKeepaliveSpec: {
        KeepaliveSpec keepalive;
        if (!fields.u8(keepalive.type) || !fields.u32(keepalive.period_ms)) {
          return cut_short(p.type);
        }
        // 0 turns keepalives off and 1 makes them periodic. The period itself is not checked here.
        if (keepalive.type > 1) return bad_field(p.type, 0, "KeepaliveTriggerType");
        change.keepalive = keepalive;
        return success();
      }
      case param::kEventsAndReports: {
        std::uint8_t hold = 0;
        if (!fields.u8(hold)) return cut_short(p.type);
        change.hold_events_upon_reconnect = (hold & 0x80u) != 0;
        return success();
      }
      default:
        // Unsupported rather than unexpected, since LLRP allows further parameters in this
        // message, such as the GPIO ones. One of them fails the whole request.
        return unsupported(p.type, name(p.type) + " is not supported in SET_READER_CONFIG");
    }
  });
}

}  // namespace quorlin::llrp
