#include "tools/sim/config_commands.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "config/command_codes.h"
#include "tools/sim/gen2_commands.h"
#include "tools/sim/reader_state.h"

namespace quorlin::sim {
namespace {

using namespace quorlin::config;

std::vector<Answer> ok(Bytes data = {}) {
  return {{0, std::move(data)}};
}
std::vector<Answer> refused() {
  return {{kStatusBadRequest, {}}};
}

// The reader's rate for a baud-rate code: 0 9600, 1 19200, 2 38400, 3 to 5
// 57600 (3 and 4 are older codes for it), 6 115200; 0 for 7 to 255, which
// the reader refuses. Stated here apart from the library's host table, so
// that a fault in that table shows against the simulator.
std::uint32_t code_baud(std::uint8_t code) {
  constexpr std::uint32_t kRates[] = {9600, 19200, 38400, 57600, 57600, 57600, 115200};
  return code < std::size(kRates) ? kRates[code] : 0;
}

// The Status of a record frame of the tag-buffer reply.
constexpr std::uint8_t kRecordFrameStatus = 0x01;

template <std::size_t N>
Bytes bytes_of(const std::array<std::uint8_t, N>& array) {
  return Bytes(array.begin(), array.end());
}

class Config {
 public:
  explicit Config(ReaderModel& model) : model_(model) {}

  // A setting of exactly size data bytes: store(data) keeps it.
  template <typename Store>
  std::vector<Answer> set(const Request& request, std::size_t size, Store store) {
    if (request.data.size() != size) return refused();
    store(request.data);
    save_state(model_);
    return ok();
  }
  // Stores one byte of data into one reader-information byte.
  std::vector<Answer> set_information(const Request& request, std::size_t at) {
    return set(request, 1, [&](const Bytes& d) { information()[at] = d[0]; });
  }

  std::vector<Answer> set_region(const Request& request) {
    return set(request, 2, [&](const Bytes& d) {
      information()[kInfoRegionHigh] = d[0];
      information()[kInfoRegionLow] = d[1];
    });
  }
  // The reply goes out from the new address already.
  std::vector<Answer> set_address(const Request& request) {
    return set(request, 1, [&](const Bytes& d) { model_.config().address = d[0]; });
  }
  std::vector<Answer> set_baud_rate(const Request& request) {
    if (request.data.size() == 1 && code_baud(request.data[0]) == 0) return refused();
    return set(request, 1, [&](const Bytes& d) { settings().baud_code = d[0]; });
  }
  std::vector<Answer> set_tag_custom_function(const Request& request) {
    const auto answer =
        set(request, 1, [&](const Bytes& d) { settings().tag_custom_function = d[0]; });
    if (answer.front().status != 0) return answer;
    return ok({settings().tag_custom_function});
  }
  std::vector<Answer> set_serial_number(const Request& request) {
    const auto& guard = settings().serial_guard;
    if (request.data.size() != guard.size() + kSerialNumberSize ||
        !std::equal(guard.begin(), guard.end(), request.data.begin())) {
      return refused();
    }
    return set(request, request.data.size(), [&](const Bytes& d) {
      std::copy_n(d.begin() + static_cast<std::ptrdiff_t>(guard.size()), kSerialNumberSize,
                  settings().serial_number.begin());
    });
  }
  // 0x60 and 0x61 serve the calibration commands too, told apart by their
  // data; what is not a work-time request goes to the handler found before.
  std::vector<Answer> set_work_time(const Request& request, const ReaderModel::Handler& other) {
    if (request.data.size() != 3 || request.data[0] != kWorkTimeLead) {
      return other ? other(request) : refused();
    }
    return set(request, 3, [&](const Bytes& d) {
      settings().work_time = {d[kWorkTimeFirstByte], d[kWorkTimeFirstByte + 1]};
    });
  }
  std::vector<Answer> get_work_time(const Request& request, const ReaderModel::Handler& other) {
    if (!request.data.empty()) return other ? other(request) : refused();
    return ok({kWorkTimeLead, settings().work_time[0], settings().work_time[1]});
  }
  // A getter: no request data, the bytes now kept.
  std::vector<Answer> get(const Request& request, Bytes kept) {
    return request.data.empty() ? ok(std::move(kept)) : refused();
  }

  // Work modes 0 to 2; the autonomous output starts afresh.
  std::vector<Answer> set_work_mode(const Request& request) {
    if (request.data.size() == 1 && request.data[0] > kTriggerMode) return refused();
    return set(request, 1, [&](const Bytes& d) {
      settings().work_mode = d[0];
      model_.autonomous().mode_changed(model_.autonomous().now());
    });
  }
  // Bank, two address bytes, the length in bits, ceil(bits / 8) bytes.
  std::vector<Answer> set_mask(const Request& request) {
    const Bytes& d = request.data;
    if (d.size() < 4 || d.size() != 4 + (std::size_t{d[3]} + 7) / 8) return refused();
    return set(request, d.size(), [&](const Bytes&) {
      settings().mask_bank = d[0];
      settings().mask_address = {d[1], d[2]};
      settings().mask_bits = d[3];
      settings().mask.fill(0);
      std::copy(d.begin() + 4, d.end(), settings().mask.begin());
    });
  }
  std::vector<Answer> set_clock(const Request& request) {
    if (request.data.size() != kClockSize) return refused();
    ClockBytes clock{};
    std::copy(request.data.begin(), request.data.end(), clock.begin());
    model_.autonomous().clock().set(clock, model_.autonomous().now());
    return ok();
  }
  std::vector<Answer> get_clock(const Request& request) {
    return get(request, bytes_of(model_.autonomous().clock().read(model_.autonomous().now())));
  }
  // The simulator's own layout of the system parameters, 45 data bytes (42
  // in the short form): work mode, tag type, interval, the two response
  // parameters, trigger time, EAS sensitivity, the two TID parameters, the
  // mask's length in bits, its 32 bytes, its bank, the beep, the pulse output.
  std::vector<Answer> get_system_parameters(const Request& request) {
    const ReaderSettings& s = settings();
    Bytes data{s.work_mode,        s.tag_type,     s.inventory_interval, s.auto_response[0],
               s.auto_response[1], s.trigger_time, s.eas_sensitivity,    s.tid_parameter[0],
               s.tid_parameter[1], s.mask_bits};
    data.insert(data.end(), s.mask.begin(), s.mask.end());
    if (!s.short_system_parameters) data.insert(data.end(), {s.mask_bank, s.beep, s.pulse_output});
    return get(request, std::move(data));
  }
  // One frame per record, then the end frame; the buffer stays as it is.
  std::vector<Answer> get_tag_buffer(const Request& request) {
    if (!request.data.empty()) return refused();
    std::vector<Answer> frames;
    for (Bytes& record : model_.autonomous().buffer().records()) {
      frames.push_back({kRecordFrameStatus, std::move(record)});
    }
    frames.push_back({0, {}});
    return frames;
  }
  std::vector<Answer> clear_tag_buffer(const Request& request) {
    if (!request.data.empty()) return refused();
    model_.autonomous().buffer().clear();
    return ok();
  }

  ReaderSettings& settings() { return model_.settings(); }

 private:
  std::array<std::uint8_t, 12>& information() { return model_.config().information; }
  ReaderModel& model_;
};

// A setting of one byte kept in settings().*field.
template <std::uint8_t ReaderSettings::*Field>
std::vector<Answer> set_byte(Config& c, const Request& r) {
  return c.set(r, 1, [&](const Bytes& d) { c.settings().*Field = d[0]; });
}
// A setting of two bytes kept in settings().*field.
template <std::array<std::uint8_t, 2> ReaderSettings::*Field>
std::vector<Answer> set_pair(Config& c, const Request& r) {
  return c.set(r, 2, [&](const Bytes& d) { c.settings().*Field = {d[0], d[1]}; });
}

// Work mode and autonomous operation, and the tag-record buffer.
void install_autonomous(ReaderModel& model, const std::shared_ptr<Config>& c) {
  using R = const Request&;
  using S = ReaderSettings;
  model.set_handler(kCmdSetWorkMode, [c](R r) { return c->set_work_mode(r); });
  model.set_handler(kCmdGetSystemParameter, [c](R r) { return c->get_system_parameters(r); });
  model.set_handler(kCmdSetEasSensitivity,
                    [c](R r) { return set_byte<&S::eas_sensitivity>(*c, r); });
  model.set_handler(kCmdSetMask, [c](R r) { return c->set_mask(r); });
  model.set_handler(kCmdSetAutoResponse, [c](R r) { return set_pair<&S::auto_response>(*c, r); });
  model.set_handler(kCmdSetInventoryInterval,
                    [c](R r) { return set_byte<&S::inventory_interval>(*c, r); });
  model.set_handler(kCmdSelectTagType, [c](R r) { return set_byte<&S::tag_type>(*c, r); });
  model.set_handler(kCmdSetBeep, [c](R r) { return set_byte<&S::beep>(*c, r); });
  model.set_handler(kCmdSetClock, [c](R r) { return c->set_clock(r); });
  model.set_handler(kCmdGetClock, [c](R r) { return c->get_clock(r); });
  model.set_handler(kCmdSetRelay, [c](R r) { return set_byte<&S::relay>(*c, r); });
  model.set_handler(kCmdSetGpio, [c](R r) { return set_byte<&S::gpio>(*c, r); });
  model.set_handler(kCmdGetGpio, [c](R r) { return c->get(r, {c->settings().gpio}); });
  model.set_handler(kCmdSetPulseOutput, [c](R r) { return set_byte<&S::pulse_output>(*c, r); });
  model.set_handler(kCmdSetTriggerTime, [c](R r) { return set_byte<&S::trigger_time>(*c, r); });
  model.set_handler(kCmdSetTidParameter, [c](R r) { return set_pair<&S::tid_parameter>(*c, r); });
  model.set_handler(kCmdSetRevDelay, [c](R r) { return set_byte<&S::rev_delay>(*c, r); });
  model.set_handler(kCmdGetRevDelay, [c](R r) { return c->get(r, {c->settings().rev_delay}); });
  model.set_handler(kCmdGetTagBuffer, [c](R r) { return c->get_tag_buffer(r); });
  model.set_handler(kCmdClearTagBuffer, [c](R r) { return c->clear_tag_buffer(r); });
}

}  // namespace

std::uint32_t reader_baud(const ReaderModel& model) {
  return code_baud(model.settings().baud_code);
}

void install_config(ReaderModel& model) {
  auto c = std::make_shared<Config>(model);
  using R = const Request&;
  model.set_handler(kCmdSetRegion, [c](R r) { return c->set_region(r); });
  model.set_handler(kCmdSetAddress, [c](R r) { return c->set_address(r); });
  model.set_handler(kCmdSetScanTime, [c](R r) { return c->set_information(r, kInfoScanTime); });
  model.set_handler(kCmdSetBaudRate, [c](R r) { return c->set_baud_rate(r); });
  model.set_handler(kCmdSetRfPower, [c](R r) { return c->set_information(r, kInfoPower); });
  model.set_handler(kCmdBuzzerAndLed, [c](R r) {
    return c->set(r, 3,
                  [&](const Bytes& d) { std::copy_n(d.begin(), 3, c->settings().buzzer.begin()); });
  });
  model.set_handler(kCmdSetAntennaMultiplexing,
                    [c](R r) { return c->set_information(r, kInfoAntenna); });
  model.set_handler(kCmdSetTagCustomFunction, [c](R r) { return c->set_tag_custom_function(r); });
  model.set_handler(kCmdSetSerialNumber, [c](R r) { return c->set_serial_number(r); });
  model.set_handler(kCmdGetSerialNumber,
                    [c](R r) { return c->get(r, bytes_of(c->settings().serial_number)); });
  model.set_handler(kCmdSetWorkTime, [c, other = model.handler(kCmdSetWorkTime)](R r) {
    return c->set_work_time(r, other);
  });
  model.set_handler(kCmdGetWorkTime, [c, other = model.handler(kCmdGetWorkTime)](R r) {
    return c->get_work_time(r, other);
  });
  model.set_handler(kCmdSetCheckAnt, [c](R r) { return c->set_information(r, kInfoCheckAnt); });
  model.set_handler(kCmdSetCommType, [c](R r) {
    return c->set(r, 1, [&](const Bytes& d) { c->settings().comm_type = d[0]; });
  });
  model.set_handler(kCmdGetModuleVersion,
                    [c](R r) { return c->get(r, bytes_of(c->settings().module_version)); });
  model.set_handler(kCmdSetCustomFunction, [c](R r) {
    return c->set(r, 1, [&](const Bytes& d) { c->settings().custom_function = d[0]; });
  });
  model.set_handler(kCmdGetCustomFunction,
                    [c](R r) { return c->get(r, {c->settings().custom_function}); });
  install_autonomous(model, c);
}

}  // namespace quorlin::sim
