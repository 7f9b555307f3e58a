/*
 * Registers one handler per command on the model, all of them sharing a single CalibrationRecord.
 * The setters change the record's working values, and two commands copy working values to the
 * committed ones, which a reset brings back. Handlers that take parameters check the length, and
 * the index where there is one, before they touch the record, so a refused request leaves it as it
 * was. Output level, self-test flag and test frequency lie outside both sets of values and are not
 * committed.
 */
#include "tools/sim/calibration_commands.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "calibration/command_codes.h"
#include "tools/sim/calibration_record.h"
#include "tools/sim/gen2_commands.h"

namespace quorlin::sim {
namespace {

namespace cal = calibration;

// A single answer with status 0; commands that take time build theirs by hand to add a duration.
std::vector<Answer> done(Bytes data = {}) {
  return {{0, std::move(data)}};
}
std::vector<Answer> bad_request() {
  return {{kStatusBadRequest, {}}};
}

// Copies exactly N bytes starting at from and checks nothing itself, so the handler must have
// checked the length of data first.
template <std::size_t N>
void take(std::array<std::uint8_t, N>& into, const Bytes& data, std::size_t from) {
  std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(from), N, into.begin());
}

// The commands that set and commit values.
void install_setters(ReaderModel& model, const std::shared_ptr<CalibrationRecord>& record) {
  model.set_handler(cal::kCmdSetDac, [record](const Request& r) {
    if (r.data.size() != 1) return bad_request();
    record->working.dac = r.data[0];
    return done();
  });
  model.set_handler(cal::kCmdSolidifyDacAndPowerList, [record](const Request& r) {
    if (r.data.size() != cal::kPowerListSize) return bad_request();
    take(record->working.power_list, r.data, 0);
    // The DAC committed here is the one an earlier kCmdSetDac left in working; the request carries
    // only the list. The other working values stay uncommitted.
    record->committed.dac = record->working.dac;
    record->committed.power_list = record->working.power_list;
    // The answer byte: the low byte of the list's sum, a check for the caller.
    return done({static_cast<std::uint8_t>(std::accumulate(r.data.begin(), r.data.end(), 0u))});
  });
  model.set_handler(cal::kCmdSetAValue, [record](const Request& r) {
    // The length is tested first, so that data[0] exists when it is read as the index; the pair
    // follows it from byte 1.
    if (r.data.size() != 1 + kAValuePairSize || r.data[0] >= kAValueCount) return bad_request();
    take(record->working.a_values[r.data[0]], r.data, 1);
    return done();
  });
  model.set_handler(cal::kCmdSetDcOffset, [record](const Request& r) {
    if (r.data.size() != cal::kDcOffsetSize) return bad_request();
    take(record->working.dc_offset, r.data, 0);
    return done();
  });
  model.set_handler(cal::kCmdSetQs, [record](const Request& r) {
    if (r.data.size() != record->working.qs.size()) return bad_request();
    take(record->working.qs, r.data, 0);
    return done();
  });
  model.set_handler(cal::kCmdSetFlashRom, [record](const Request&) {
    // Commits the whole working set, including the A values, DC offset and Qs, which the solidify
    // command leaves out.
    record->committed = record->working;
    return done();
  });
}

// The commands that read values.
void install_getters(ReaderModel& model, const std::shared_ptr<CalibrationRecord>& record) {
  model.set_handler(cal::kCmdGetDac,
                    [record](const Request&) { return done({record->working.dac}); });
  model.set_handler(cal::kCmdCheckPowerParameter,
                    [record](const Request&) { return done({record->power_parameter_check()}); });
  // Unlike the other getters here, this one reports committed calibration values, so a DAC that
  // was just set does not show until it is committed.
  model.set_handler(cal::kCmdGetStartInformation,
                    [record](const Request&) { return done(record->start_information()); });
  model.set_handler(cal::kCmdGetAdValue, [record](const Request& r) {
    if (r.data.size() != 1 || r.data[0] >= kAdChannelCount) return bad_request();
    return done(record->ad_value(r.data[0]));
  });
  model.set_handler(cal::kCmdGetAdjustPara,
                    [record](const Request&) { return done(record->adjustment_block()); });
  model.set_handler(cal::kCmdGetCheckPwr,
                    [record](const Request&) { return done(record->check_power()); });
  model.set_handler(cal::kCmdGetQs, [record](const Request&) {
    return done({record->working.qs[0], record->working.qs[1]});
  });
}

// RF output, the automatic calibrations, self-test mode, test frequency.
void install_tests(ReaderModel& model, const std::shared_ptr<CalibrationRecord>& record) {
  model.set_handler(cal::kCmdRfOutput, [record](const Request& r) {
    if (r.data.size() != 1) return bad_request();
    record->rf_output = r.data[0];
    return done();
  });
  model.set_handler(cal::kCmdDeleteRfOutput, [record](const Request&) {
    // The old level must be saved before it is cleared, since it is the answer.
    const std::uint8_t was = record->rf_output;
    record->rf_output = 0;
    return done({was});
  });
  model.set_handler(cal::kCmdAutoTable, [record, &model](const Request&) {
    // The new table is in the record at once; only the answer carries the duration. The duration
    // is read from the model's config on each request, so a later change to it takes effect.
    record->auto_table();
    return std::vector<Answer>{{0, {}, model.config().calibration_ms}};
  });
  model.set_handler(cal::kCmdAutoOffset, [record, &model](const Request&) {
    record->auto_offset();
    return std::vector<Answer>{{0, {}, model.config().calibration_ms}};
  });
  model.set_handler(cal::kCmdEnableTestFreq, [record](const Request& r) {
    if (r.data.size() != cal::kTestFreqSize + 1) return bad_request();
    take(record->test_frequency, r.data, 0);
    // The last byte, after the kTestFreqSize bytes of the frequency, is kept apart as its value.
    record->test_frequency_value = r.data.back();
    return done();
  });
  // In self-test mode the lone byte 0xA5 is the exit request, not a Len.
  model.set_handler(cal::kCmdSelfTestMode, [record, &model](const Request&) {
    record->self_test = true;
    model.set_lone_request(cal::kLeaveSelfTestByte);
    return done();
  });
  // The exit byte doubles as the command code, so the lone request arrives here like any other
  // command. Clearing the lone request makes 0xA5 count as a Len again.
  model.set_handler(cal::kLeaveSelfTestByte, [record, &model](const Request&) {
    record->self_test = false;
    model.set_lone_request(std::nullopt);
    return done();
  });
}

}  // namespace

void install_calibration(ReaderModel& model) {
  // Shared ownership keeps the record alive after this function returns: the handlers and the
  // reset hook each hold a copy of the pointer.
  auto record = std::make_shared<CalibrationRecord>();
  // Without this first commit, a reset before any commit command could load values that differ
  // from the starting ones.
  record->committed = record->working;
  install_setters(model, record);
  install_getters(model, record);
  install_tests(model, record);
  model.on_reset([record] { record->reset(); });
}

}  // namespace quorlin::sim
