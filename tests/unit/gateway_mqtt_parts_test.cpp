// The MQTT output's parts that need no broker: the delivery queue's bound
// and window, the topics, the password's sources and the event ids.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/gateway/event_ids.h"
#include "tools/gateway/mqtt_queue.h"
#include "tools/gateway/mqtt_secret.h"
#include "tools/gateway/mqtt_topics.h"

namespace {

using quorlin::gateway::DeliveryQueue;
using quorlin::gateway::QueuedMessage;

QueuedMessage message(std::uint64_t id) {
  return {id, "t", "p" + std::to_string(id)};
}

// Hands every message the window allows to the "broker", mids from 1.
std::vector<std::uint64_t> send_all(DeliveryQueue& queue, int* next_mid) {
  std::vector<std::uint64_t> sent;
  while (auto taken = queue.take()) {
    sent.push_back(taken->id);
    EXPECT_FALSE(queue.sent((*next_mid)++, taken->id));
  }
  return sent;
}

TEST(DeliveryQueue, FullDropsTheOldestWaitingAndCountsIt) {
  DeliveryQueue queue(3, 10);
  for (std::uint64_t id = 1; id <= 3; ++id) EXPECT_FALSE(queue.push(message(id)));
  EXPECT_EQ(queue.push(message(4)), 1u);
  EXPECT_EQ(queue.push(message(5)), 2u);
  EXPECT_EQ(queue.dropped(), 2u);
  EXPECT_EQ(queue.depth(), 3u);
  int mid = 1;
  EXPECT_EQ(send_all(queue, &mid), (std::vector<std::uint64_t>{3, 4, 5}));
}

TEST(DeliveryQueue, UnacknowledgedEventsDoNotCrowdOutNewOnes) {
  // Three handed over and not yet acknowledged (the client sends them
  // again after a reconnection): three more still fit, the fourth drops
  // the oldest waiting one, never one in flight.
  DeliveryQueue queue(3, 10);
  for (std::uint64_t id = 1; id <= 3; ++id) (void)queue.push(message(id));
  int mid = 1;
  send_all(queue, &mid);
  for (std::uint64_t id = 4; id <= 6; ++id) EXPECT_FALSE(queue.push(message(id)));
  EXPECT_EQ(queue.push(message(7)), 4u);
  EXPECT_EQ(queue.dropped(), 1u);
  EXPECT_EQ(queue.depth(), 6u);
  EXPECT_EQ(queue.acknowledged(2), 2u);
  EXPECT_EQ(queue.depth(), 5u);
}

TEST(DeliveryQueue, WindowLimitsWhatIsHandedOverUntilAcknowledged) {
  DeliveryQueue queue(100, 2);
  for (std::uint64_t id = 1; id <= 5; ++id) (void)queue.push(message(id));
  int mid = 1;
  EXPECT_EQ(send_all(queue, &mid), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_FALSE(queue.ready());
  EXPECT_EQ(queue.acknowledged(1), 1u);
  EXPECT_EQ(send_all(queue, &mid), (std::vector<std::uint64_t>{3}));
  // An unknown mid (another client's, or a repeated PUBACK) changes nothing.
  EXPECT_FALSE(queue.acknowledged(99));
  EXPECT_EQ(queue.unacknowledged(), 2u);
}

TEST(DeliveryQueue, AcknowledgementBeforeTheMidIsRecordedIsNotLost) {
  DeliveryQueue queue(10, 10);
  (void)queue.push(message(7));
  auto taken = queue.take();
  ASSERT_TRUE(taken);
  // The network thread sees the PUBACK before the publisher records mid 5.
  EXPECT_FALSE(queue.acknowledged(5));
  EXPECT_TRUE(queue.sent(5, taken->id));
  EXPECT_EQ(queue.depth(), 0u);
  EXPECT_TRUE(queue.settled());
}

TEST(DeliveryQueue, StatusPublicationsAreTrackedButAreNotEvents) {
  DeliveryQueue queue(10, 10);
  (void)queue.push(message(1));
  queue.take_other();
  EXPECT_FALSE(queue.sent(1, std::nullopt));
  EXPECT_FALSE(queue.settled());
  EXPECT_EQ(queue.depth(), 1u);  // the event only
  EXPECT_FALSE(queue.acknowledged(1));
  EXPECT_EQ(queue.depth(), 1u);
}

TEST(DeliveryQueue, UnsentGoesBackFirstAndAbandonedIsCounted) {
  DeliveryQueue queue(10, 10);
  for (std::uint64_t id = 1; id <= 3; ++id) (void)queue.push(message(id));
  auto first = queue.take();
  queue.unsent(std::move(first));
  auto again = queue.take();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->id, 1u);
  queue.abandon();
  EXPECT_EQ(queue.dropped(), 1u);
  EXPECT_EQ(queue.depth(), 2u);
}

TEST(DeliveryQueue, EventsNotYetKeptWait) {
  DeliveryQueue queue(10, 10);
  for (std::uint64_t id = 1; id <= 3; ++id) (void)queue.push(message(id));
  EXPECT_FALSE(queue.take(0));
  auto one = queue.take(1);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->id, 1u);
  EXPECT_FALSE(queue.ready(1));
  EXPECT_TRUE(queue.ready(3));
}

TEST(MqttTopics, LayoutUnderThePrefix) {
  struct Row {
    std::string prefix, gateway, reader, status, events, reader_status;
  };
  const Row rows[] = {
      {"", "dock1", "r1", "quorlin/dock1/status", "quorlin/dock1/readers/r1/events",
       "quorlin/dock1/readers/r1/status"},
      {"site/a/", "dock1", "r1", "site/a/status", "site/a/readers/r1/events",
       "site/a/readers/r1/status"},
      // Names that would be wildcards or extra levels stay one level.
      {"", "g+#", "a/b", "quorlin/g__/status", "quorlin/g__/readers/a_b/events",
       "quorlin/g__/readers/a_b/status"},
      {"x", "g", "", "x/status", "x/readers/_/events", "x/readers/_/status"},
  };
  for (const Row& row : rows) {
    const quorlin::gateway::MqttTopics topics(row.prefix, row.gateway);
    EXPECT_EQ(topics.status(), row.status) << row.prefix;
    EXPECT_EQ(topics.reader_events(row.reader), row.events) << row.prefix;
    EXPECT_EQ(topics.reader_status(row.reader), row.reader_status) << row.prefix;
  }
}

TEST(MqttPassword, FromAFileOrTheEnvironmentOnly) {
  const std::string dir = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
  const std::string file = dir + "/quorlin-mqtt-password-" + std::to_string(getpid());
  std::ofstream(file) << "s3cret\r\nsecond line\n";
  setenv("QUORLIN_TEST_MQTT_PASSWORD", "from-env", 1);
  struct Row {
    std::string file, env;
    bool has_password;
    std::string password, error;
  };
  const Row rows[] = {
      {"", "", false, "", ""},
      {file, "", true, "s3cret", ""},
      {"", "QUORLIN_TEST_MQTT_PASSWORD", true, "from-env", ""},
      {file, "QUORLIN_TEST_MQTT_PASSWORD", false, "", "not both"},
      {file + ".missing", "", false, "", "cannot read the password file"},
      {"", "QUORLIN_TEST_MQTT_UNSET", false, "", "QUORLIN_TEST_MQTT_UNSET is not set"},
  };
  for (const Row& row : rows) {
    quorlin::gateway::MqttConfig config;
    config.password_file = row.file;
    config.password_env = row.env;
    const quorlin::gateway::PasswordOutcome outcome = quorlin::gateway::read_password(config);
    EXPECT_EQ(outcome.password.has_value(), row.has_password) << row.file << row.env;
    if (outcome.password) {
      EXPECT_STREQ(outcome.password->reveal(), row.password.c_str());
    }
    if (row.error.empty()) {
      EXPECT_EQ(outcome.error, "");
    } else {
      EXPECT_NE(outcome.error.find(row.error), std::string::npos) << outcome.error;
    }
    // Whatever went wrong, the message never holds a password.
    EXPECT_EQ(outcome.error.find("s3cret"), std::string::npos);
    EXPECT_EQ(outcome.error.find("from-env"), std::string::npos);
  }
  std::remove(file.c_str());
}

TEST(EventIds, IncreaseAcrossRestartsWithOrWithoutAStore) {
  using quorlin::gateway::first_event_id;
  const auto at = [](long long ms) {
    return quorlin::gateway::TimePoint{} + std::chrono::milliseconds(ms);
  };
  // Without a store: a later start begins past what an earlier run could
  // give at a million events a second.
  EXPECT_EQ(first_event_id(0, at(1000)), 1000u * quorlin::gateway::kIdsPerMillisecond);
  // A store that kept ids past the clock (a clock set back) wins.
  EXPECT_EQ(first_event_id(5'000'000, at(1000)), 5'000'001u);
  EXPECT_GT(first_event_id(0, at(1001)), first_event_id(0, at(1000)) + 999);
  EXPECT_EQ(first_event_id(0, at(0)), 1u);
}

}  // namespace
