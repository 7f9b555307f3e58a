// The readers: the fleet, one reader with its settings as it reports them,
// a one-shot inventory and a change of settings, each call on the reader's own link beside its
// worker.
#include <httplib.h>

#include <algorithm>

#include "api/quorlin.h"
#include "tools/common/inventory_request.h"
#include "tools/gateway/event_json.h"
#include "tools/gateway/http_reply.h"
#include "tools/gateway/http_routes.h"
#include "tools/gateway/reader_link.h"
#include "tools/gateway/reader_settings.h"
#include "tools/gateway/tag_reads.h"

namespace quorlin::gateway {
namespace {

using nlohmann::json;

json reader_json(const ReaderView& view) {
  json out = to_json(view.status);
  out["reader"] = view.config.name;
  // A reader without a zone shows null here, not an empty string, and the key is there either way.
  out["zone"] = view.config.presence.zone.empty() ? json() : json(view.config.presence.zone);
  out["reads"] = view.reads;
  out["reads_per_second"] = view.reads_per_second;
  out["reconnects"] = view.reconnects;
  out["garbage_frames"] = view.garbage;
  return out;
}

// Runs one inventory with no mask and turns the record bytes into a list of tags. *out is filled
// on success alone; on any other result it stays as the caller left it.
int inventory(const InventoryRequest& request, int port, unsigned char* address, json* out) {
  std::vector<unsigned char> records(tools::kRecordBufferSize);
  unsigned char mask_address[2] = {};
  unsigned char mask_data[1] = {};
  unsigned char antenna = 0;
  int bytes = 0;
  int count = 0;
  const int result =
      Inventory_G2(address, static_cast<unsigned char>(request.q),
                   static_cast<unsigned char>(request.session), 0, mask_address, 0, mask_data, 0, 0,
                   0, 0, 0, 0, 0, 0, records.data(), &antenna, &bytes, &count, port);
  // Both of these codes mean that the records can be used, so both end as ResultOk below, which
  // on_reader needs for a 200. Any other code goes back unchanged.
  if (result != tools::kInventoryDone && result != tools::kInventoryDoneAtLimit) return result;
  // The byte count comes from the library call, so it is held between 0 and the buffer's size
  // before it bounds the parse: -1 becomes 0, and a count above the size becomes the size.
  const Records split = split_records(
      records.data(),
      std::min<std::size_t>(static_cast<std::size_t>(std::max(bytes, 0)), records.size()), antenna);
  json tags = json::array();
  for (const SeenTag& tag : split.tags)
    tags.push_back({{"epc", tag.epc}, {"antenna", tag.antenna}});
  *out = {{"tags", tags}};
  return ResultOk;
}

// Applies the wanted settings one after another and stops at the first that fails; those already
// applied are not undone. If power and region take but the scan time fails, *out holds applied
// ["power", "region"] and failed "scan_time_ms".
int change_settings(const SettingsChange& change, int port, unsigned char* address, json* out) {
  int result = ResultOk;
  json applied = json::array();
  std::string failed;
  // The setter is passed as a function so that its optional is read only when the field was given.
  // Once result is a failure, each later step returns at once, which keeps the first failing code
  // and name.
  const auto step = [&](const char* name, bool wanted, const std::function<int()>& set) {
    if (!wanted || result != ResultOk) return;
    result = set();
    if (result == ResultOk) {
      applied.push_back(name);
    } else {
      failed = name;
    }
  };
  step("power", change.power.has_value(),
       [&] { return SetRfPower(address, static_cast<unsigned char>(*change.power), port); });
  step("region", change.region.has_value(),
       [&] { return SetRegion(address, (*change.region)[0], (*change.region)[1], port); });
  // The division is exact and fits a byte, because parse_settings lets through only multiples of
  // 100 up to 25500: 1500 ms becomes 15, and 25500 ms becomes 255.
  step("scan_time_ms", change.scan_time_ms.has_value(), [&] {
    return SetInventoryScanTime(
        address, static_cast<unsigned char>(*change.scan_time_ms / kScanTimeUnitMs), port);
  });
  step("work_mode", change.work_mode.has_value(),
       [&] { return SetWorkMode(address, static_cast<unsigned char>(*change.work_mode), port); });
  // Address and baud decide how the reader is reached, so they follow the other settings: a
  // failure before this point leaves both untouched.
  step("address", change.address.has_value(),
       [&] { return SetAddress(address, static_cast<unsigned char>(*change.address), port); });
  step("baud", change.baud_code.has_value(),
       [&] { return SetBaudRate(address, static_cast<unsigned char>(*change.baud_code), port); });
  if (result != ResultOk) {
    // The setters before it took: the answer says which, and which failed.
    *out = {{"applied", applied}, {"failed", failed}};
    return result;
  }
  // What the reader reports now, read back rather than assumed.
  return read_settings(port, address, out);
}

// One reader: its view, its exchange latency and the settings as the
// reader reports them now (none while it is offline, the failure's text
// and code if the reader would not say).
json reader_detail(Fleet& fleet, const ReaderView& view) {
  json out = reader_json(view);
  json buckets = json::array();
  for (std::size_t i = 0; i < kLatencyBuckets; ++i) buckets.push_back(view.latency[i]);
  out["exchange_latency_buckets"] = buckets;
  json settings;
  // This starting value stands if no call is made on the link, and it is the one failure shown
  // below as null settings instead of an error.
  int result = ResultPortInvalid;
  fleet.on_link(
      view.config.name,
      [&](int port, unsigned char* address) { return read_settings(port, address, &settings); },
      &result);
  if (result != ResultOk) {
    // Whatever a failed read had put into settings is replaced here, so the answer never mixes
    // settings with an error.
    settings = result == ResultPortInvalid ? json()
                                           : json{{"error", result_text(result)}, {"code", result}};
  }
  out["settings"] = settings;
  return out;
}

}  // namespace

void add_reader_routes(HttpRoutes& routes) {
  httplib::Server& s = routes.server;
  Fleet& fleet = routes.fleet;

  s.Get("/api/v1/readers", [&fleet](const httplib::Request&, httplib::Response& res) {
    json list = json::array();
    for (const ReaderView& view : fleet.readers_now()) list.push_back(reader_json(view));
    answer(res, kHttpOk, {{"readers", list}});
  });

  s.Get(R"(/api/v1/readers/([^/]+))",
        [&fleet](const httplib::Request& req, httplib::Response& res) {
          // The pattern takes one path part without a slash, and matches[1] is that part, the
          // reader's name; matches[0] would be the whole path.
          const std::optional<ReaderView> view = find_reader(fleet, req.matches[1]);
          if (!view) return refuse(res, kHttpNotFound, "no such reader");
          answer(res, kHttpOk, reader_detail(fleet, *view));
        });

  s.Post(R"(/api/v1/readers/([^/]+)/inventory)",
         [&fleet](const httplib::Request& req, httplib::Response& res) {
           BadField bad;
           // The body is checked before the reader is looked up, so a bad body gets a 400 even
           // when the name is unknown. An empty body is allowed and runs with the defaults.
           const std::optional<InventoryRequest> request = parse_inventory(req.body, &bad);
           if (!request) return refuse(res, bad);
           on_reader(fleet, req, res, [&](int port, unsigned char* address, json* out) {
             return inventory(*request, port, address, out);
           });
         });

  s.Put(R"(/api/v1/readers/([^/]+)/settings)",
        [&fleet](const httplib::Request& req, httplib::Response& res) {
          BadField bad;
          const std::optional<SettingsChange> change = parse_settings(req.body, &bad);
          if (!change) return refuse(res, bad);
          // The captured change stays valid because on_reader finishes the call before it returns.
          // A failed change still fills out, and on_reader adds those keys to the error answer.
          on_reader(fleet, req, res, [&](int port, unsigned char* address, json* out) {
            return change_settings(*change, port, address, out);
          });
        });
}

}  // namespace quorlin::gateway
