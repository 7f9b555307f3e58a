// The MQTT output against a real mosquitto broker on a free loopback port,
// with mosquitto_sub as the subscriber: the topics and their retained
// statuses, a broker stopped and restarted mid-stream, a refused login, TLS
// with a CA the test makes; and quorlin-gateway itself with quorlin-sim
// readers: two gateways shared by two consumers, and a gateway killed
// with SIGKILL and started again on its state file.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/mqtt_broker.h"
#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"
#include "tools/gateway/mqtt_output.h"
#include "tools/gateway/store.h"

namespace {

using nlohmann::json;
using quorlin::gateway::Clock;
using quorlin::gateway::EventKind;
using quorlin::gateway::MqttConfig;
using quorlin::gateway::MqttOutput;
using quorlin::gateway::TagEvent;
using quorlin::test::Broker;
using quorlin::test::BrokerSettings;
using quorlin::test::ChildProcess;
using quorlin::test::Subscriber;
using quorlin::test::SubscriberSettings;
using quorlin::test::wait_until;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Builds an arrival event that differs from the others by its id. The last four EPC digits are
// 1000 + id % 9000, which stays within 1000 to 9999, so the EPC keeps one length whatever the id:
// id 1 ends in 1001, id 3000 in 4000. Ids 9000 apart would share an EPC.
TagEvent tag_event(std::uint64_t id) {
  TagEvent event;
  event.id = id;
  event.kind = EventKind::kArrived;
  event.gateway = "gw";
  event.reader = "r1";
  event.epc = "E2000000000000000000" + std::to_string(1000 + id % 9000);
  event.antenna = 1;
  event.first_seen = event.last_seen = event.timestamp = Clock::now();
  event.count = 1;
  return event;
}

// A multiset, so that an event delivered twice shows up as two equal ids. A payload that is not
// JSON, or has no numeric id, makes the parse or the get throw, which fails the test.
std::multiset<std::uint64_t> ids_of(const std::vector<std::string>& payloads) {
  std::multiset<std::uint64_t> ids;
  for (const std::string& payload : payloads)
    ids.insert(json::parse(payload)["id"].get<std::uint64_t>());
  return ids;
}

// An empty client id asks for a clean session, a given one for a session the broker keeps between
// connections, because the broker recognises a returning client by its id.
SubscriberSettings on(std::vector<std::string> topics, std::string client_id = "",
                      std::string ca_file = "") {
  SubscriberSettings settings;
  settings.topics = std::move(topics);
  settings.client_id = std::move(client_id);
  // Reads the settings' own client_id, as the parameter was moved from on the line above.
  settings.clean = settings.client_id.empty();
  settings.ca_file = std::move(ca_file);
  return settings;
}

// Folds repeated deliveries into one id, for checks that ask whether an event came at all and not
// how many times.
std::set<std::uint64_t> distinct(const std::multiset<std::uint64_t>& ids) {
  return {ids.begin(), ids.end()};
}

// The log lines the output writes, gathered for the test to read.
class LogLines {
 public:
  // The returned function holds a pointer to this object, so a LogLines has to outlive the output
  // that writes to it. The tests declare the log before the output, which makes C++ destroy the
  // output first.
  quorlin::gateway::LogSink sink() {
    return [this](std::string_view level, std::string_view line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(std::string(level) + " " + std::string(line));
    };
  }
  // Returns a copy made under the lock, so a test can poll it while the output is still adding
  // lines. Each line starts with its level and a space, a form the TLS test searches for.
  std::string text() const {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Gives each test its own temporary directory for the broker, certificates, configuration and
// state files, and removes it afterwards even when the test has failed.
class GatewayMqtt : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = quorlin::test::make_temp_dir("quorlin-mqtt"); }
  void TearDown() override { quorlin::test::remove_tree(dir_); }

  MqttConfig mqtt(int port) const {
    MqttConfig config;
    config.enabled = true;
    config.port = port;
    return config;
  }
  // Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value. After a
  // failed make the test therefore goes on with whatever pointer came back.
  std::unique_ptr<MqttOutput> output(const MqttConfig& config, LogLines* log,
                                     const std::string& gateway = "gw") {
    MqttOutput::Made made = MqttOutput::make(config, gateway, log->sink(), nullptr);
    EXPECT_EQ(made.error, "");
    return std::move(made.output);
  }
  std::string write_file(const std::string& name, const std::string& text) const {
    const std::string path = dir_ + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to a program that reads it.
    std::ofstream(path) << text;
    return path;
  }

  // Not fixed for the whole test: the broker restart test replaces it after each of its rows, and
  // TearDown removes the last one.
  std::string dir_;
};

// One subscriber listens from before the output exists and so sees the live stream, while a second
// one joins after everything was published and can see only what the broker retained.
TEST_F(GatewayMqtt, TopicsRetainedStatusesAndTheOfflineStatusAtStop) {
  Broker broker(dir_, BrokerSettings{});
  ASSERT_TRUE(broker.start()) << broker.log();
  Subscriber subscriber;
  ASSERT_TRUE(subscriber.start(broker.port(), on({"quorlin/gw/#"})));
  LogLines log;
  auto out = output(mqtt(broker.port()), &log);
  ASSERT_TRUE(wait_until([&] { return out->connected(); })) << log.text();
  quorlin::gateway::ReaderStatus status;
  status.reader = "r1";
  status.state = quorlin::gateway::ReaderState::kOnline;
  status.information = {{"version", "3.1"}};
  status.timestamp = Clock::now();
  out->reader_status(status);
  for (std::uint64_t id = 1; id <= 20; ++id) out->event(tag_event(id));
  quorlin::gateway::Heartbeat beat;
  beat.gateway = "gw";
  beat.timestamp = Clock::now();
  out->heartbeat(beat);
  ASSERT_TRUE(wait_until([&] { return subscriber.payloads("/readers/r1/events").size() == 20; }));
  ASSERT_TRUE(wait_until([&] { return !subscriber.payloads("/heartbeat").empty(); }));
  const std::vector<std::string> events = subscriber.payloads("/readers/r1/events");
  for (std::size_t i = 0; i < events.size(); ++i) {
    const json event = json::parse(events[i]);
    // Ids were published from 1 upwards, so position i must hold id i + 1. Together with the size
    // of 20 this rules out a gap, a repeat and a swap.
    EXPECT_EQ(event["id"], i + 1) << "in order, each once";
    EXPECT_EQ(event["event"], "arrived");
    EXPECT_EQ(event["gateway"], "gw");
  }
  EXPECT_EQ(json::parse(subscriber.payloads("/heartbeat")[0])["gateway"], "gw");
  // The acknowledgements may come after the subscriber has them.
  EXPECT_TRUE(wait_until([&] { return out->queue_depth() == 0; }));

  // A consumer that comes later finds the statuses retained.
  Subscriber late;
  // Subscribes to the two status topics only, after both statuses were published, so a message
  // here before the stop has to be a retained one.
  ASSERT_TRUE(late.start(broker.port(), on({"quorlin/gw/status", "quorlin/gw/readers/+/status"})));
  ASSERT_TRUE(wait_until(
      [&] { return !late.payloads("gw/status").empty() && !late.payloads("r1/status").empty(); }));
  EXPECT_EQ(json::parse(late.payloads("gw/status")[0])["state"], "online");
  EXPECT_EQ(json::parse(late.payloads("r1/status")[0])["information"]["version"], "3.1");

  // The late subscriber stays connected over the stop, so it holds two gateway statuses
  // afterwards: the retained online one at index 0 and the offline one at index 1.
  out->stop(milliseconds(3000));
  ASSERT_TRUE(wait_until([&] { return late.payloads("gw/status").size() == 2; }));
  const json offline = json::parse(late.payloads("gw/status")[1]);
  EXPECT_EQ(offline["state"], "offline");
  // This reason tells an orderly stop from a lost connection, for which the kill test below
  // expects another text.
  EXPECT_EQ(offline["reason"], "stopped");
}

// The broker stopped and started again while events flow: nothing lost
// within the queue's bound, and exactly the oldest dropped beyond it.
TEST_F(GatewayMqtt, BrokerRestartMidStream) {
  struct Row {
    const char* name;
    // The bound on events held by the output. The first row's 100000 is far above its 3600 events,
    // so nothing may be dropped there.
    std::size_t queue;
    std::uint64_t before;  // published while connected
    bool settle_first;     // wait for their acknowledgements before the stop
    std::uint64_t during;  // published while the broker is away
    std::uint64_t after;
    // In the second row 500 events meet a queue of 200 while the broker is away, so 500 - 200 =
    // 300 are dropped.
    std::uint64_t dropped;
  };
  const Row rows[] = {
      {"events in flight when the broker stops", 100000, 3000, false, 500, 100, 0},
      {"more than the queue holds while away", 200, 50, true, 500, 50, 300},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Persistence, so that the subscriber's session outlives the restart.
    BrokerSettings persistent;
    persistent.persistence = true;
    Broker broker(dir_, persistent);
    ASSERT_TRUE(broker.start()) << broker.log();
    Subscriber subscriber;
    // The fixed client id makes this a kept session, which the second subscriber process below
    // takes over by giving the same id.
    ASSERT_TRUE(subscriber.start(broker.port(), on({"quorlin/gw/#"}, "restart-consumer")));
    LogLines log;
    MqttConfig config = mqtt(broker.port());
    config.queue = row.queue;
    auto out = output(config, &log);
    ASSERT_TRUE(wait_until([&] { return out->connected(); })) << log.text();
    // Runs on through the three publishing loops, so ids have no gaps: in the second row 1 to 50
    // go out before the stop, 51 to 550 during it and 551 to 600 after it.
    std::uint64_t id = 0;
    while (id < row.before) out->event(tag_event(++id));
    // An event without its acknowledgement still takes a place in the queue. Were some of the
    // first 50 left there, more than 300 would be dropped, and not the ids expected below.
    if (row.settle_first) {
      ASSERT_TRUE(wait_until([&] { return out->queue_depth() == 0; }));
    }
    broker.stop(SIGTERM);
    // The next events must meet an output that knows the broker is gone. Otherwise some could
    // still be handed to the old connection and the number dropped would vary.
    ASSERT_TRUE(wait_until([&] { return !out->connected(); }));
    while (id < row.before + row.during) out->event(tag_event(++id));
    // Read without waiting, so the test requires drops to be counted by the time event() returns.
    EXPECT_EQ(out->dropped(), row.dropped);
    // The first consumer goes before the broker is back: mosquitto_sub would
    // reconnect by itself on the kept session, take (and acknowledge) what
    // the broker held for it, and be stopped with it unprinted.
    subscriber.stop();
    ASSERT_TRUE(broker.start()) << broker.log();
    // The consumer comes back as a new process on its kept session, so that
    // what the broker queued for it while it was away is what it gets.
    Subscriber resumed;
    ASSERT_TRUE(resumed.start(broker.port(), on({"quorlin/gw/#"}, "restart-consumer")));
    // The longer wait leaves room for the output's own reconnect attempts, which the test does not
    // trigger.
    ASSERT_TRUE(wait_until([&] { return out->connected(); }, seconds(20))) << log.text();
    while (id < row.before + row.during + row.after) out->event(tag_event(++id));

    std::set<std::uint64_t> expected;
    for (std::uint64_t n = 1; n <= id; ++n) {
      // The oldest queued events go first, so the gap begins right after those sent before the
      // stop. In the second row ids 51 to 350 are missing and 351 to 550 survive, which leaves 300
      // of the 600 ids expected.
      const bool dropped = n > row.before && n <= row.before + row.dropped;
      if (!dropped) expected.insert(n);
    }
    // Joins what the two subscriber processes printed, since each saw only a part of the stream.
    // It is a set because an event whose acknowledgement was lost with the broker may be sent
    // again.
    const auto received = [&] {
      std::set<std::uint64_t> ids = distinct(ids_of(subscriber.payloads("/events")));
      for (std::uint64_t n : ids_of(resumed.payloads("/events"))) ids.insert(n);
      return ids;
    };
    // Waits on the size first, as the comparison below is made once and would fail while events
    // are still arriving. The failure message lists the missing ids; its lambda runs only when the
    // wait fails.
    ASSERT_TRUE(wait_until([&] { return received().size() >= expected.size(); }, seconds(20)))
        << received().size() << " of " << expected.size() << ", " << out->queue_depth()
        << " unacknowledged\n"
        << log.text() <<
        [&] {
          std::string missing;
          const auto got = received();
          for (std::uint64_t n : expected) {
            if (got.count(n) == 0) missing += std::to_string(n) + " ";
          }
          return missing;
        }()
        << "\n"
        << broker.log();
    EXPECT_EQ(received(), expected);
    // The count is published once the broker is back, in the status.
    ASSERT_TRUE(wait_until([&] {
      // Looks at the newest status, because an earlier one, from before the drops, may be among
      // those received.
      const std::vector<std::string> statuses = resumed.payloads("gw/status");
      return !statuses.empty() && json::parse(statuses.back())["dropped_events"] == row.dropped;
    }));
    resumed.stop();
    out->stop(milliseconds(2000));
    subscriber.stop();
    broker.stop(SIGTERM);
    // The next row starts with an empty directory, so nothing a persistent broker left in it, such
    // as the kept session of the same client id, can add events to that row.
    quorlin::test::remove_tree(dir_);
    dir_ = quorlin::test::make_temp_dir("quorlin-mqtt");
  }
}

// A gateway that starts before its broker queues, keeps trying, and
// delivers once the broker is there.
TEST_F(GatewayMqtt, BrokerNotThereYetAtTheStart) {
  BrokerSettings settings;
  Broker broker(dir_, settings);
  // The port is chosen before the broker runs, because the output needs it in its configuration
  // now and the broker is started on that same port later.
  const int port = quorlin::test::free_loopback_port();
  LogLines log;
  auto out = output(mqtt(port), &log);
  ASSERT_TRUE(out);
  for (std::uint64_t id = 1; id <= 10; ++id) out->event(tag_event(id));
  EXPECT_FALSE(out->connected());
  // All ten wait in the queue, since there is no broker that could have acknowledged one.
  EXPECT_EQ(out->queue_depth(), 10u);
  ASSERT_TRUE(broker.start(port)) << broker.log();
  Subscriber subscriber;
  ASSERT_TRUE(subscriber.start(port, on({"quorlin/gw/#"})));
  // Retained statuses wait for it; the events went before it subscribed.
  for (std::uint64_t id = 11; id <= 20; ++id) out->event(tag_event(id));
  ASSERT_TRUE(wait_until([&] { return out->connected() && out->queue_depth() == 0; }, seconds(20)))
      << log.text();
  // Only a lower bound can be asked for: ids 11 to 20 were published after the subscription, while
  // 1 to 10 arrive as well if the output connected later than the subscriber.
  ASSERT_TRUE(wait_until([&] { return ids_of(subscriber.payloads("/events")).size() >= 10; }));
  const std::set<std::uint64_t> got = distinct(ids_of(subscriber.payloads("/events")));
  EXPECT_EQ(*got.rbegin(), 20u);
  out->stop(milliseconds(1000));
}

// Runs each login against one broker that knows a single user. An accepted login must empty the
// queue; a refused one must keep its events queued and say so in the log.
TEST_F(GatewayMqtt, LoginFromAFileOrTheEnvironmentAndARefusedOne) {
  BrokerSettings login;
  login.users = {{"gateway", "right-pass"}};
  Broker broker(dir_, login);
  ASSERT_TRUE(broker.start()) << broker.log();
  // Set before an output is made, as the rows name the variable and not its value.
  setenv("QUORLIN_E2E_MQTT_PASSWORD", "right-pass", 1);
  setenv("QUORLIN_E2E_MQTT_WRONG", "wrong-pass", 1);
  // The file ends in a newline that is not part of the password, so the accepted row also shows
  // that the newline is left out of the login.
  const std::string right_file = write_file("right", "right-pass\n");
  const std::string wrong_file = write_file("wrong", "wrong-pass\n");
  struct Row {
    const char* name;
    std::string username, file, env;
    bool accepted;
  };
  const Row rows[] = {
      {"password from a file", "gateway", right_file, "", true},
      {"password from the environment", "gateway", "", "QUORLIN_E2E_MQTT_PASSWORD", true},
      {"wrong password", "gateway", wrong_file, "", false},
      {"wrong password from the environment", "gateway", "", "QUORLIN_E2E_MQTT_WRONG", false},
      {"no login at all", "", "", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MqttConfig config = mqtt(broker.port());
    config.username = row.username;
    config.password_file = row.file;
    config.password_env = row.env;
    LogLines log;
    auto out = output(config, &log, "login");
    for (std::uint64_t id = 1; id <= 5; ++id) out->event(tag_event(id));
    if (row.accepted) {
      EXPECT_TRUE(wait_until([&] { return out->connected() && out->queue_depth() == 0; }))
          << log.text();
    } else {
      // The log line is waited for first, because connected() is also false before an attempt was
      // made, and the checks below would then pass without a refusal.
      ASSERT_TRUE(wait_until([&] { return log.text().find("refused") != std::string::npos; }))
          << log.text();
      EXPECT_FALSE(out->connected());
      EXPECT_EQ(out->queue_depth(), 5u) << "events wait within the bound";
    }
    // Both passwords end in this text, so one search covers the right and the wrong one.
    EXPECT_EQ(log.text().find("-pass"), std::string::npos) << "no password in a log line";
    out->stop(milliseconds(500));
  }
}

// A CA, a server certificate for 127.0.0.1 signed by it, and a second CA
// that signed nothing, made with openssl in dir.
bool make_certificates(const std::string& dir) {
  const std::string openssl = QUORLIN_OPENSSL_PATH;
  const auto run = [&](const std::vector<std::string>& args) {
    return quorlin::test::run_program(openssl, args, 30000).exit_code == 0;
  };
  // With -nodes the private keys are written without a passphrase, so the broker and the clients
  // can load them with nobody to type one.
  const std::vector<std::string> ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                    "-nodes"};
  auto with = [&](std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  return run(with({"req", "-x509", "-days", "2", "-subj", "/CN=quorlin test CA", "-keyout",
                   dir + "/ca.key", "-out", dir + "/ca.crt"},
                  ec)) &&
         run(with({"req", "-x509", "-days", "2", "-subj", "/CN=quorlin other CA", "-keyout",
                   dir + "/other.key", "-out", dir + "/other.crt"},
                  ec)) &&
         run(with({"req", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1,DNS:localhost", "-keyout",
                   dir + "/server.key", "-out", dir + "/server.csr"},
                  ec)) &&
         run({"x509", "-req", "-days", "2", "-in", dir + "/server.csr", "-CA", dir + "/ca.crt",
              "-CAkey", dir + "/ca.key", "-CAcreateserial", "-copy_extensions", "copyall", "-out",
              dir + "/server.crt"}) &&
         run(with({"req", "-subj", "/CN=quorlin gateway", "-keyout", dir + "/client.key", "-out",
                   dir + "/client.csr"},
                  ec)) &&
         run({"x509", "-req", "-days", "2", "-in", dir + "/client.csr", "-CA", dir + "/ca.crt",
              "-CAkey", dir + "/ca.key", "-CAcreateserial", "-out", dir + "/client.crt"});
}

// Whether a client certificate is required is a setting of the broker, so the outer loop starts
// one broker for each choice and runs only the rows that belong to it.
TEST_F(GatewayMqtt, TlsWithTheRightCaAndClientCertificateRefusedOtherwise) {
  ASSERT_TRUE(make_certificates(dir_));
  const std::string ca = dir_ + "/ca.crt";
  const std::string other = dir_ + "/other.crt";
  const std::string cert = dir_ + "/client.crt";
  const std::string key = dir_ + "/client.key";
  struct Row {
    const char* name;
    bool broker_requires_certificate;
    std::string ca, cert, key;
    bool accepted;
  };
  const Row rows[] = {
      {"the CA that signed the broker", false, ca, "", "", true},
      {"another CA", false, other, "", "", false},
      {"a client certificate the broker asks for", true, ca, cert, key, true},
      {"no client certificate where one is asked for", true, ca, "", "", false},
  };
  for (const bool requires_certificate : {false, true}) {
    BrokerSettings tls;
    tls.ca_file = ca;
    tls.cert_file = dir_ + "/server.crt";
    tls.key_file = dir_ + "/server.key";
    tls.require_certificate = requires_certificate;
    Broker broker(dir_, tls);
    ASSERT_TRUE(broker.start()) << broker.log();
    // The watching subscriber presents a valid client certificate to both brokers, so it can
    // connect whether or not one is required.
    SubscriberSettings watching = on({"quorlin/tls/#"}, "", ca);
    watching.cert_file = cert;
    watching.key_file = key;
    Subscriber subscriber;
    ASSERT_TRUE(subscriber.start(broker.port(), watching));
    // A running total, because one subscriber serves all rows of a broker and its payloads add up.
    // With the first broker it is 5 after the accepted row and must still be 5 after the refused
    // one.
    std::size_t delivered = 0;
    for (const Row& row : rows) {
      if (row.broker_requires_certificate != requires_certificate) continue;
      SCOPED_TRACE(row.name);
      MqttConfig config = mqtt(broker.port());
      config.ca_file = row.ca;
      config.cert_file = row.cert;
      config.key_file = row.key;
      LogLines log;
      auto out = output(config, &log, "tls");
      for (std::uint64_t id = 1; id <= 5; ++id) out->event(tag_event(id));
      if (row.accepted) {
        delivered += 5;
        EXPECT_TRUE(wait_until([&] { return subscriber.payloads("/events").size() == delivered; }))
            << log.text();
      } else {
        // libmosquitto's own words for the failed handshake, then retries.
        ASSERT_TRUE(wait_until([&] {
          // LogLines puts the level before the line, so this matches a warning whose text begins
          // with MQTT.
          return log.text().find("warning MQTT") != std::string::npos;
        })) << log.text();
        EXPECT_FALSE(out->connected());
        EXPECT_EQ(out->queue_depth(), 5u);
      }
      out->stop(milliseconds(500));
    }
    // Checked again after the last output has stopped, so an event that slipped through late in a
    // refused row is counted too.
    EXPECT_EQ(subscriber.payloads("/events").size(), delivered) << "nothing through a refusal";
    subscriber.stop();
    broker.stop(SIGTERM);
  }
}

// quorlin-gateway with its configuration file, its stdout output beside
// MQTT so that the test knows every event it made.
class GatewayRun {
 public:
  bool start(const std::string& config_path) {
    return process_.start_built(QUORLIN_GATEWAY_PATH,
                                {"--config", config_path, "--log-level", "debug"});
  }
  ChildProcess& process() { return process_; }
  // Parses the stdout lines gathered so far, so a call while the gateway runs gives a growing
  // list. With exceptions switched off, a line that is not JSON comes back as discarded and is
  // skipped, as is JSON without an event field.
  std::vector<json> events() const {
    std::vector<json> events;
    for (const std::string& line : process_.out_lines()) {
      json parsed = json::parse(line, nullptr, false);
      if (!parsed.is_discarded() && parsed.contains("event")) events.push_back(parsed);
    }
    return events;
  }

 private:
  ChildProcess process_;
};

// The extra text comes last, after the reader's table, so it has to open a table of its own, as
// the kill test does with [store]; bare keys would become part of the reader. Polling every 20ms
// with raw on gives the steady stream the tests count, and the 30s before a departure keeps tags
// present over a short restart.
std::string gateway_config(const std::string& name, int broker_port, int sim_port,
                           const std::string& extra) {
  return "[gateway]\nname = \"" + name +
         "\"\nheartbeat_every = \"1s\"\nstop_bound = \"5s\"\n"
         "[output.stdout]\nenabled = true\n"
         "[output.mqtt]\nenabled = true\nport = " +
         std::to_string(broker_port) +
         "\n"
         "[[reader]]\nname = \"r1\"\ntcp = \"127.0.0.1:" +
         std::to_string(sim_port) +
         "\"\nmode = \"poll\"\ninterval = \"20ms\"\nraw = true\ndepart_after = \"30s\"\n" + extra;
}

// Many gateways, one broker, consumers sharing the load with an MQTT 5
// shared subscription: every event reaches exactly one of them.
TEST_F(GatewayMqtt, TwoGatewaysTwoConsumersInOneSharedGroupEachEventOnce) {
  Broker broker(dir_, BrokerSettings{});
  ASSERT_TRUE(broker.start()) << broker.log();
  Subscriber consumers[2];
  for (Subscriber& consumer : consumers) {
    // With $share/workers/ in front, the broker gives each matching message to one member of the
    // group. Both consumers subscribe before a gateway starts, so no event is published without a
    // subscriber.
    ASSERT_TRUE(consumer.start(broker.port(), on({"$share/workers/quorlin/+/readers/+/events"})));
  }
  quorlin::test::SimProcess sims[2];
  GatewayRun gateways[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(sims[i].start({"--tcp", "0", "--tags", "10"}));
    const std::string name = "site" + std::to_string(i);
    ASSERT_TRUE(gateways[i].start(
        write_file(name + ".toml", gateway_config(name, broker.port(), sims[i].tcp_port(), ""))));
  }
  for (GatewayRun& gateway : gateways) {
    ASSERT_TRUE(wait_until([&] { return gateway.events().size() >= 300; }, seconds(20)))
        << gateway.process().err_text();
  }
  // The gateways have to end before their events are collected, or the list would still be
  // growing. A clean exit also gives them the time of stop_bound to deliver what is queued.
  for (GatewayRun& gateway : gateways) EXPECT_EQ(gateway.process().stop(SIGTERM), 0);

  std::multiset<std::string> made;
  for (GatewayRun& gateway : gateways) {
    for (const json& event : gateway.events()) {
      // Each gateway numbers its own events, so ids alone would collide; the key joins both, as in
      // site0#1 and site1#1.
      made.insert(event["gateway"].get<std::string>() + "#" +
                  std::to_string(event["id"].get<std::uint64_t>()));
    }
  }
  const auto received = [&] {
    std::multiset<std::string> keys;
    for (Subscriber& consumer : consumers) {
      for (const std::string& payload : consumer.payloads("/events")) {
        const json event = json::parse(payload);
        keys.insert(event["gateway"].get<std::string>() + "#" +
                    std::to_string(event["id"].get<std::uint64_t>()));
      }
    }
    return keys;
  };
  ASSERT_TRUE(wait_until([&] { return received().size() >= made.size(); }, seconds(20)))
      << received().size() << " of " << made.size();
  // Comparing multisets finds a duplicate as well as a loss: an event given to both consumers
  // would appear twice here and once in made.
  EXPECT_EQ(received(), made) << "each event once, across the group";
  for (Subscriber& consumer : consumers) {
    EXPECT_FALSE(consumer.payloads("/events").empty()) << "the load is shared";
  }
}

// Killed with SIGKILL mid-stream and started again on its state file: the
// will says it went offline, no event it made is lost, ids never repeat,
// and a tag that stayed in the field does not arrive a second time.
TEST_F(GatewayMqtt, KilledMidStreamAndRestartedLosesNothingAndDoesNotArriveAgain) {
  Broker broker(dir_, BrokerSettings{});
  ASSERT_TRUE(broker.start()) << broker.log();
  Subscriber subscriber;
  ASSERT_TRUE(subscriber.start(broker.port(), on({"quorlin/dock/#"})));
  quorlin::test::SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "10"}));
  // Both runs use the same configuration and so the same state file, which is what lets the second
  // continue the ids and tags of the first.
  const std::string state = dir_ + "/state.db";
  const std::string config = write_file(
      "dock.toml",
      gateway_config("dock", broker.port(), sim.tcp_port(), "[store]\npath = \"" + state + "\"\n"));
  const auto events = [&] { return subscriber.payloads("/readers/r1/events"); };
  {
    GatewayRun first;
    ASSERT_TRUE(first.start(config));
    ASSERT_TRUE(wait_until([&] { return events().size() >= 500; }, seconds(20)))
        << first.process().err_text();
    // SIGKILL can't be caught, so the gateway has no chance to publish an offline status itself or
    // to close its connection properly; the status awaited next has to come from the broker.
    first.process().stop(SIGKILL);
  }
  // The broker's last will for the gateway.
  ASSERT_TRUE(wait_until([&] {
    const std::vector<std::string> statuses = subscriber.payloads("dock/status");
    return !statuses.empty() && json::parse(statuses.back())["state"] == "offline";
  }));
  EXPECT_EQ(json::parse(subscriber.payloads("dock/status").back())["reason"], "connection lost");
  // Counted after the will has come, which marks the end of the first run's stream, so the 500
  // further events come from the second run, redelivered ones included.
  const std::size_t before_restart = events().size();
  {
    GatewayRun second;
    ASSERT_TRUE(second.start(config));
    ASSERT_TRUE(wait_until([&] { return events().size() >= before_restart + 500; }, seconds(20)))
        << second.process().err_text();
    EXPECT_EQ(second.process().stop(SIGTERM), 0);
    // The second run has to report that it took all ten simulated tags over from the state file,
    // which is why none of them may arrive anew.
    EXPECT_NE(second.process().err_text().find("10 of 10 tags kept"), std::string::npos)
        << second.process().err_text();
  }
  std::map<std::uint64_t, std::string> by_id;
  std::map<std::string, int> arrivals;
  for (const std::string& payload : events()) {
    const json event = json::parse(payload);
    const std::uint64_t id = event["id"];
    // emplace leaves an existing entry alone and returns it. The same id with the same payload is
    // a permitted redelivery; the same id with another payload means the restarted gateway used an
    // id again.
    const auto [at, added] = by_id.emplace(id, payload);
    EXPECT_TRUE(added || at->second == payload) << "id " << id << " given twice";
    if (event["event"] == "arrived") ++arrivals[event["epc"]];
  }
  EXPECT_EQ(arrivals.size(), 10u);
  for (const auto& [epc, count] : arrivals) EXPECT_EQ(count, 1) << epc << " arrived again";
  // Every event the store recorded, in either run, reached the subscriber.
  quorlin::gateway::StoreConfig store_config;
  store_config.path = state;
  // Opened only now, when both gateway processes have ended and no longer use the file.
  quorlin::gateway::StateStore store(store_config);
  ASSERT_EQ(store.problem(), "");
  std::set<std::uint64_t> recorded;
  for (const auto& [epc, count] : arrivals) {
    // The history is asked for by tag, so the ten EPCs are gone through in turn; one hour back
    // reaches over both runs.
    for (const TagEvent& event : store.history(epc, Clock::now() - std::chrono::hours(1))) {
      recorded.insert(event.id);
    }
  }
  std::set<std::uint64_t> received;
  for (const auto& [id, payload] : by_id) received.insert(id);
  // Equality checks both directions: an id only in recorded was lost on the way, and one only in
  // received was published without being stored.
  EXPECT_EQ(recorded, received) << "none lost, none made up";
  // After the clean stop no event may still be marked as waiting for delivery, those left over by
  // the killed run included.
  EXPECT_TRUE(store.undelivered().empty());
}

}  // namespace
