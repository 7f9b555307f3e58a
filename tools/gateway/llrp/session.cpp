/*
 * Applies decoded LLRP requests to the session's ROSpecs, AccessSpecs and configuration, and
 * builds the answers. A message goes from receive(), which checks its framing and version, to
 * handle(), whose switch picks the decoder, the state change and the response. connect() and
 * disconnect() mark a client's stay, but specs, configuration and pending messages outlive it.
 * Events and reports leave through send(), which adds them to the caller's list or keeps them in
 * pending_, while responses go into the list directly. The shared state has no lock, so calls must
 * come one at a time.
 */
#include "tools/gateway/llrp/session.h"

#include <string>
#include <utility>

#include "tools/gateway/llrp/constants.h"

namespace quorlin::llrp {
namespace {

// What a reader reports until a client says otherwise.
ReaderConfig factory_config(const ReaderDescription& reader) {
  ReaderConfig config;
  config.reader_id = reader.reader_id;
  config.antennas = reader.antennas;
  // Power indexes count from one, so the number of levels names the last level: with 30 levels
  // this is 30, which apply_antenna() would read as power_levels[29]. reset_to_factory_default()
  // sets the reader to that same level.
  config.power_index = static_cast<std::uint16_t>(reader.power_levels.size());
  config.report.trigger = report_trigger::kEndOfRoSpec;
  config.report.content = content::kRoSpecId | content::kAntennaId | content::kFirstSeen |
                          content::kLastSeen | content::kTagSeenCount;
  // This list also fixes which events a client may turn on, since set_config() only switches
  // entries found here and adds none. Both start disabled.
  for (std::uint16_t event : {event_type::kRoSpecEvent, event_type::kAiSpecEvent}) {
    config.events.push_back({event, false});
  }
  return config;
}

// The response type of a request: most are ten above it.
std::uint16_t response_type(std::uint16_t request) {
  // The sum is an int, hence the cast back: a request of type 20 is answered with type 30.
  // CLOSE_CONNECTION breaks the pattern and has to be tested first.
  return request == message::kCloseConnection ? message::kCloseConnectionResponse
                                              : static_cast<std::uint16_t>(request + 10);
}

Status not_found(const char* what, std::uint32_t id) {
  return message_error(status::kInvalid,
                       std::string(what) + " " + std::to_string(id) + " does not exist");
}

}  // namespace

// The description is read here as well as in connect(), because the factory configuration takes
// its reader ID, antenna count and power index from it.
Session::Session(ReaderAccess& reader, SessionOptions options)
    : reader_(reader), options_(options), description_(reader.describe()) {
  config_ = factory_config(description_);
}

// Being static, this cannot touch the session of the client already connected. It uses message ID
// 0 rather than drawing one from that client's sequence.
Message Session::refuse(Now now) {
  return connection_attempt_event(0, now.utc_us, connection::kClientConnectionExists);
}

// The attempt event goes straight into the list, not through send(), so it comes first and goes
// out even when events are held. Clearing closing_ keeps an earlier client's CLOSE_CONNECTION from
// ending this connection.
std::vector<Message> Session::connect(Now now) {
  connected_ = true;
  closing_ = false;
  description_ = reader_.describe();
  config_.antennas = description_.antennas;
  config_.reader_id = description_.reader_id;
  holding_ = config_.hold_events_upon_reconnect;
  std::vector<Message> out{connection_attempt_event(next_id(), now.utc_us, connection::kSuccess)};
  // The deadline is counted afresh from the connection. One left from an earlier client could
  // already be past, and tick() would then send a keepalive at once.
  if (config_.keepalive.type == 1) next_keepalive_ms_ = now.ms + config_.keepalive.period_ms;
  // When holding, pending_ is left as it is until ENABLE_EVENTS_AND_REPORTS asks for it.
  if (!holding_) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }
  return out;
}

// A running ROSpec is not stopped here. What it goes on to produce is queued by send() for the
// next client.
void Session::disconnect() {
  connected_ = false;
}

Message Session::respond(std::uint16_t type, std::uint32_t id, const Status& status) const {
  return status_message(response_type(type), id, status);
}

// Failures here are answered with ERROR_MESSAGE, since no request has been accepted that a typed
// response could belong to. A framing error carries ID 0 because there is no parsed header to take
// one from; a version error can echo the client's ID.
std::vector<Message> Session::receive(Bytes bytes, Now now) {
  const auto message = view_message(bytes);
  if (!message) {
    return {status_message(message::kErrorMessage, 0,
                           field_error(0, "the message length disagrees with its bytes"))};
  }
  if (message->version != kVersion) {
    return {status_message(
        message::kErrorMessage, message->id,
        message_error(status::kUnsupportedVersion,
                      "LLRP version " + std::to_string(message->version) + " is not supported"))};
  }
  return handle(message->type, message->id, message->body, now);
}

// A decoding or validation error becomes the status of the matching response, so the client can
// pair it with its request by ID. Branches run their next step only while the status is still ok,
// so the first error is the one reported.
std::vector<Message> Session::handle(std::uint16_t type, std::uint32_t id, Bytes body, Now now) {
  std::vector<Message> out;
  switch (type) {
    case message::kGetReaderCapabilities: {
      std::uint8_t requested = 0;
      Status status = decode_capabilities_request(body, requested);
      out.push_back(status.ok() ? capabilities_response(id, requested, description_)
                                : respond(type, id, status));
      return out;
    }
    case message::kGetReaderConfig: {
      ConfigRequest request;
      Status status = decode_config_request(body, request);
      // Antenna 0 passes this test, as only numbers above the reader's antenna count are refused.
      if (status.ok() && request.antenna_id > description_.antennas) {
        status =
            field_error(0, "antenna " + std::to_string(request.antenna_id) + " does not exist");
      }
      out.push_back(status.ok() ? config_response(id, request, config_)
                                : respond(type, id, status));
      return out;
    }
    case message::kSetReaderConfig: {
      ReaderConfigChange change;
      Status status = decode_set_reader_config(body, change);
      // The reset must come before set_config(), or it would wipe out the values sent in the same
      // message.
      if (status.ok() && change.reset_to_factory_default) reset_to_factory_default(now, out);
      if (status.ok()) status = set_config(change);
      // A successful change restarts the keepalive period from now, even if the message left the
      // keepalive setting alone.
      if (status.ok() && config_.keepalive.type == 1) {
        next_keepalive_ms_ = now.ms + config_.keepalive.period_ms;
      }
      // Stopping a ROSpec during the reset may already have put reports and events in the list, so
      // the response is inserted ahead of them.
      out.insert(out.begin(), respond(type, id, status));
      return out;
    }
    case message::kAddRoSpec: {
      RoSpec spec;
      Status status = decode_add_rospec(body, spec);
      if (status.ok()) status = add_rospec(std::move(spec));
      out.push_back(respond(type, id, status));
      return out;
    }
    case message::kDeleteRoSpec:
    case message::kEnableRoSpec:
    case message::kDisableRoSpec:
    case message::kStartRoSpec:
    case message::kStopRoSpec: {
      std::uint32_t spec_id = 0;
      Status status = decode_spec_id(body, spec_id);
      std::vector<std::uint32_t> ids;
      if (status.ok()) {
        if (type == message::kStartRoSpec || type == message::kStopRoSpec) {
          const bool starting = type == message::kStartRoSpec;
          // ID 0 addresses all ROSpecs in the delete, enable and disable requests, but start and
          // stop need a particular one, so it is refused before each_rospec() can expand it.
          status = spec_id == 0 ? field_error(0, "an ROSpecID is needed")
                   : starting
                       ? each_rospec(
                             spec_id, [](std::uint8_t s) { return s == rospec_state::kInactive; },
                             "is not inactive", ids)
                       : each_rospec(
                             spec_id, [](std::uint8_t s) { return s == rospec_state::kActive; },
                             "is not active", ids);
        } else {
          status = each_rospec(
              spec_id, [](std::uint8_t) { return true; }, "", ids);
        }
      }
      std::vector<Message> events;
      if (status.ok()) {
        // The IDs were copied beforehand, so erasing from rospecs_ inside this loop does not
        // disturb the iteration.
        for (std::uint32_t each : ids) {
          RoSpec& spec = rospecs_.at(each);
          if (type == message::kDeleteRoSpec) {
            // stop() comes first, while the spec still exists for its last report and end event.
            // It can also write a new due time for a periodic ROSpec, so that entry is erased
            // afterwards; if left, tick() would look up a missing ROSpec with at(), which throws.
            stop(spec, now, events);
            rospecs_.erase(each);
            next_periodic_ms_.erase(each);
          } else if (type == message::kEnableRoSpec) {
            enable(spec, now, events);
          } else if (type == message::kDisableRoSpec) {
            stop(spec, now, events);
            spec.state = rospec_state::kDisabled;
            next_periodic_ms_.erase(each);
          } else if (type == message::kStartRoSpec) {
            start(spec, now, events);
          } else {
            stop(spec, now, events);
          }
        }
      }
      // Events were gathered in their own list so that the response precedes the start, stop and
      // report messages it caused.
      out.push_back(respond(type, id, status));
      out.insert(out.end(), events.begin(), events.end());
      return out;
    }
    case message::kGetRoSpecs: {
      Status status = decode_empty(body);
      if (!status.ok()) {
        out.push_back(respond(type, id, status));
        return out;
      }
      std::vector<RoSpec> specs;
      for (const auto& [spec_id, spec] : rospecs_) specs.push_back(spec);
      out.push_back(rospecs_response(id, specs));
      return out;
    }
    case message::kAddAccessSpec: {
      AccessSpec spec;
      Status status = decode_add_access_spec(body, spec);
      if (status.ok() && access_specs_.count(spec.id)) {
        status = message_error(status::kInvalid,
                               "AccessSpec " + std::to_string(spec.id) + " exists already");
      }
      // The check runs before the spec is stored, so one kill operation keeps the whole AccessSpec
      // out when kill is not allowed.
      if (status.ok() && !options_.allow_kill) {
        for (const auto& op : spec.ops) {
          if (op.kind == OpKind::kKill) {
            status = parameter_error(param::kC1G2Kill, status::kParameterUnsupportedParameter,
                                     "this gateway does not allow kill");
            status.code = status::kUnsupportedParameter;
          }
        }
      }
      if (status.ok()) access_specs_[spec.id] = std::move(spec);
      out.push_back(respond(type, id, status));
      return out;
    }
    case message::kDeleteAccessSpec:
    case message::kEnableAccessSpec:
    case message::kDisableAccessSpec: {
      std::uint32_t spec_id = 0;
      Status status = decode_spec_id(body, spec_id);
      // ID 0 means all AccessSpecs and succeeds even when there are none; another ID has to exist.
      if (status.ok() && spec_id != 0 && !access_specs_.count(spec_id)) {
        status = not_found("AccessSpec", spec_id);
      }
      if (status.ok()) {
        for (auto it = access_specs_.begin(); it != access_specs_.end();) {
          if (spec_id != 0 && it->first != spec_id) {
            ++it;
          } else if (type == message::kDeleteAccessSpec) {
            // erase() invalidates the iterator and returns the next one, so this branch does not
            // advance it again.
            it = access_specs_.erase(it);
          } else {
            it->second.enabled = type == message::kEnableAccessSpec;
            ++it;
          }
        }
      }
      out.push_back(respond(type, id, status));
      return out;
    }
    case message::kGetAccessSpecs: {
      Status status = decode_empty(body);
      std::vector<AccessSpec> specs;
      for (const auto& [spec_id, spec] : access_specs_) specs.push_back(spec);
      out.push_back(status.ok() ? access_specs_response(id, specs) : respond(type, id, status));
      return out;
    }
    case message::kGetReport:
      // The running ROSpec's fields, or the reader's default ones.
      report(running_ ? report_spec(rospecs_.at(running_->rospec_id)) : config_.report, out);
      // report() adds nothing when no tags are tallied, and the client still gets an answer: a
      // report without tags.
      if (out.empty()) out.push_back(ro_access_report(next_id(), {}, config_.report));
      return out;
    case message::kEnableEventsAndReports:
      holding_ = false;
      // The list is empty at this point, so the swap hands over the queued messages in their order
      // and leaves pending_ empty.
      out.swap(pending_);
      return out;
    case message::kKeepaliveAck:
      return out;
    case message::kCloseConnection:
      // This only raises a flag that closing() exposes. The response is still returned, so the
      // connection has to stay open until it is sent.
      closing_ = true;
      out.push_back(respond(type, id, success()));
      return out;
    default:
      out.push_back(status_message(
          message::kErrorMessage, id,
          message_error(status::kUnsupportedMessage,
                        "message type " + std::to_string(type) + " is not supported")));
      return out;
  }
}

// All checks come before the insertion, so a refused ROSpec leaves no trace. Antenna 0 is accepted
// and later handled by round_for().
Status Session::add_rospec(RoSpec spec) {
  if (rospecs_.count(spec.id)) {
    return message_error(status::kInvalid, "ROSpec " + std::to_string(spec.id) + " exists already");
  }
  for (const auto& ai : spec.ai_specs) {
    for (std::uint16_t antenna : ai.antennas) {
      if (antenna > description_.antennas) {
        return parameter_error(param::kAiSpec, status::kParameterFieldError,
                               "antenna " + std::to_string(antenna) + " does not exist", 1);
      }
    }
    for (const auto& inventory : ai.inventories) {
      for (const auto& antenna : inventory.antennas) {
        if (antenna.inventory &&
            antenna.inventory->filters.size() > description_.max_select_filters) {
          return parameter_error(param::kC1G2InventoryCommand, status::kParameterParameterError,
                                 "the reader takes one filter");
        }
        // The index counts from one: with 30 levels, 1 to 30 pass while 0 and 31 are refused.
        if (antenna.transmit_power_index &&
            (*antenna.transmit_power_index == 0 ||
             *antenna.transmit_power_index > description_.power_levels.size())) {
          return parameter_error(param::kRfTransmitter, status::kParameterFieldError,
                                 "transmit power index out of range", 2);
        }
      }
    }
  }
  rospecs_[spec.id] = std::move(spec);
  return success();
}

// Fills ids with the ROSpecs a request applies to. The state test is made for a single ID only;
// with ID 0 all are taken, so the action that follows must cope with any state, as enable() and
// stop() do by returning early.
Status Session::each_rospec(std::uint32_t id, bool (*allowed)(std::uint8_t), const char* refusal,
                            std::vector<std::uint32_t>& ids) {
  if (id == 0) {
    for (const auto& [spec_id, spec] : rospecs_) ids.push_back(spec_id);
    return success();
  }
  const auto found = rospecs_.find(id);
  if (found == rospecs_.end()) return not_found("ROSpec", id);
  if (!allowed(found->second.state)) {
    return message_error(status::kInvalid, "ROSpec " + std::to_string(id) + " " + refusal);
  }
  ids.push_back(id);
  return success();
}

// A configuration without a power index is accepted and changes nothing. The power applies to the
// reader as a whole, as set_power() is given no antenna, so with several entries the last one
// stands.
Status Session::apply_antenna(const AntennaConfiguration& antenna) {
  if (antenna.antenna_id > description_.antennas) {
    return parameter_error(param::kAntennaConfiguration, status::kParameterFieldError,
                           "antenna " + std::to_string(antenna.antenna_id) + " does not exist", 0);
  }
  if (!antenna.transmit_power_index) return success();
  const std::uint16_t index = *antenna.transmit_power_index;
  if (index == 0 || index > description_.power_levels.size()) {
    return parameter_error(param::kRfTransmitter, status::kParameterFieldError,
                           "transmit power index " + std::to_string(index) + " out of range", 2);
  }
  if (!reader_.set_power(description_.power_levels[index - 1])) {
    return message_error(status::kDeviceError, "the reader refused the power setting");
  }
  // Recorded only once the reader has accepted the level, so the configuration does not report a
  // refused one. Index 1 was sent as power_levels[0].
  config_.power_index = index;
  return success();
}

// Optional fields that are absent keep their present values. The antennas come first because the
// reader itself can refuse them.
Status Session::set_config(const ReaderConfigChange& change) {
  for (const auto& antenna : change.antennas) {
    Status status = apply_antenna(antenna);
    if (!status.ok()) return status;
  }
  for (const auto& event : change.events) {
    bool known = false;
    for (auto& state : config_.events) {
      if (state.event == event.event) {
        state.enabled = event.enabled;
        known = true;
      }
    }
    // Turning off an event that is not in the list is accepted, as it is not reported anyway; only
    // turning it on is an error.
    if (!known && event.enabled) {
      return parameter_error(param::kEventNotificationState, status::kParameterUnsupportedParameter,
                             "event type " + std::to_string(event.event) + " is not reported", 0);
    }
  }
  if (change.report) config_.report = *change.report;
  if (change.access_report_trigger) config_.access_report_trigger = *change.access_report_trigger;
  if (change.keepalive) config_.keepalive = *change.keepalive;
  if (change.hold_events_upon_reconnect) {
    config_.hold_events_upon_reconnect = *change.hold_events_upon_reconnect;
  }
  return success();
}

// The ROSpecs are stopped before anything is cleared, since stop() needs the tallies and the
// current report and event settings for the final messages. It may also write to
// next_periodic_ms_, which is therefore cleared after it.
void Session::reset_to_factory_default(Now now, std::vector<Message>& out) {
  for (auto& [id, spec] : rospecs_) stop(spec, now, out);
  rospecs_.clear();
  next_periodic_ms_.clear();
  access_specs_.clear();
  tallies_.clear();
  tally_index_.clear();
  config_ = factory_config(description_);
  if (!description_.power_levels.empty()) reader_.set_power(description_.power_levels.back());
}

// Once max_pending messages are queued, further ones are dropped and the oldest are kept.
void Session::send(Message message, std::vector<Message>& out) {
  if (connected_ && !holding_) {
    out.push_back(std::move(message));
  } else if (pending_.size() < options_.max_pending) {
    pending_.push_back(std::move(message));
  }
}

// The message is moved inside the loop, so a type must appear only once in config_.events. Callers
// have drawn its ID already, so a disabled event leaves a gap in the numbering.
void Session::event(Message message, std::uint16_t type, std::vector<Message>& out) {
  for (const auto& state : config_.events) {
    if (state.event == type && state.enabled) send(std::move(message), out);
  }
}

}  // namespace quorlin::llrp
