/*
 * Runs a real mosquitto broker and its command-line clients for the MQTT tests. Broker::start
 * writes the configuration into the test's folder, launches the broker and waits until its port
 * accepts a connection. Subscriber::start launches mosquitto_sub and keeps publishing a probe
 * until it comes back, which proves the subscription works from end to end. Received lines stay in
 * the child process object, and lines and payloads filter them on request.
 */
#include "tests/support/mqtt_broker.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "tests/support/run_program.h"

namespace quorlin::test {
namespace {

std::string user_name() {
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_name : "root";
}

// Together with the pid this gives each subscriber start its own probe topic, so a probe left in a
// kept session isn't taken for the new one.
std::atomic<int> probe_number{0};

}  // namespace

Broker::Broker(std::string dir, BrokerSettings settings)
    : dir_(std::move(dir)), settings_(std::move(settings)) {}

Broker::~Broker() {
  if (process_) process_->stop(SIGKILL);
}

bool Broker::start(int port) {
  // A given port wins, then the one used before, so that clients can reconnect after a restart,
  // and last a free one.
  if (port == 0) port = port_ != 0 ? port_ : free_loopback_port();
  port_ = port;
  const std::string conf = dir_ + "/mosquitto.conf";
  {
    // The inner block closes the file, so its text is on disk before the broker reads it.
    std::ofstream out(conf);
    out << "listener " << port_ << " 127.0.0.1\n";
    // Run as root it would change to the mosquitto user and lose the
    // test's files.
    out << "user " << user_name() << "\n";
    out << "log_dest stderr\nlog_type error\nlog_type warning\nlog_type notice\n";
    // 0 lifts the limit on messages queued for a client.
    out << "max_queued_messages 0\n";
    if (settings_.persistence) {
      out << "persistence true\npersistence_location " << dir_ << "/\n";
    }
    if (settings_.users.empty()) {
      out << "allow_anonymous true\n";
    } else {
      const std::string passwords = dir_ + "/passwords";
      {
        // This block too must close its file before mosquitto_passwd rewrites it.
        std::ofstream list(passwords);
        for (const auto& [user, password] : settings_.users)
          list << user << ":" << password << "\n";
      }
      chmod(passwords.c_str(), 0600);
      // mosquitto_passwd -U hashes the file in place.
      if (run_program(QUORLIN_MOSQUITTO_PASSWD_PATH, {"-U", passwords}).exit_code != 0)
        return false;
      out << "allow_anonymous false\npassword_file " << passwords << "\n";
    }
    if (!settings_.ca_file.empty()) {
      out << "cafile " << settings_.ca_file << "\ncertfile " << settings_.cert_file << "\nkeyfile "
          << settings_.key_file << "\n";
      if (settings_.require_certificate) out << "require_certificate true\n";
    }
  }
  // Replacing the object kills an earlier broker that is still running and drops its output, so
  // log() covers the latest start only.
  process_ = std::make_unique<ChildProcess>();
  if (!process_->start(QUORLIN_MOSQUITTO_PATH, {"-c", conf})) return false;
  // The wait also ends when the broker exits, for example on a bad configuration, instead of using
  // up the timeout. The second running() tells the two outcomes apart.
  return wait_until([&] { return !process_->running() || accepts_connections(port_); }) &&
         process_->running();
}

void Broker::stop(int signal_number) {
  if (process_) process_->stop(signal_number);
}

std::string Broker::log() const {
  return process_ ? process_->err_text() : std::string();
}

bool Subscriber::start(int port, const SubscriberSettings& settings) {
  probe_ = "quorlin-test/probe/" + std::to_string(getpid()) + "/" + std::to_string(probe_number++);
  std::vector<std::string> args{"-h", "127.0.0.1", "-p", std::to_string(port), "-V", "5",
                                "-q", "1",         "-v"};
  if (!settings.client_id.empty()) {
    args.insert(args.end(), {"-i", settings.client_id});
  }
  // In MQTT 5 a session outlives its connection only for its expiry interval, here 600 seconds.
  if (!settings.clean) args.insert(args.end(), {"-c", "-x", "600"});
  if (!settings.ca_file.empty()) args.insert(args.end(), {"--cafile", settings.ca_file});
  if (!settings.cert_file.empty()) {
    args.insert(args.end(), {"--cert", settings.cert_file, "--key", settings.key_file});
  }
  for (const std::string& topic : settings.topics) args.insert(args.end(), {"-t", topic});
  args.insert(args.end(), {"-t", probe_});
  if (!process_.start(QUORLIN_MOSQUITTO_SUB_PATH, args)) return false;
  // Ready once a probe published after the subscription comes back.
  return wait_until([&] {
    if (!process_.running()) return false;
    for (const std::string& line : process_.out_lines()) {
      // rfind from position 0 tests for a prefix. The added space keeps probe 1 from matching the
      // topic of probe 10.
      if (line.rfind(probe_ + " ", 0) == 0) return true;
    }
    // A probe sent before the subscription exists is lost, so each poll sends another. Several may
    // arrive, and lines() leaves them out.
    publish_once(port, probe_, "probe", false, settings);
    return false;
  });
}

void Subscriber::stop() {
  process_.stop(SIGTERM);
}

std::vector<std::string> Subscriber::lines() const {
  std::vector<std::string> lines;
  for (const std::string& line : process_.out_lines()) {
    if (line.rfind("quorlin-test/probe/", 0) != 0) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Subscriber::payloads(const std::string& suffix) const {
  std::vector<std::string> payloads;
  for (const std::string& line : lines()) {
    const std::size_t space = line.find(' ');
    // The topic ends at the first space. A topic shorter than suffix is skipped, as the unsigned
    // subtraction below would wrap.
    if (space == std::string::npos || space < suffix.size()) continue;
    // For "a/state 1" and suffix "/state", space is 7 and the comparison starts at 1; it matches,
    // and the payload is "1".
    if (line.compare(space - suffix.size(), suffix.size(), suffix) == 0) {
      payloads.push_back(line.substr(space + 1));
    }
  }
  return payloads;
}

// Only the TLS files are taken from tls. The client gets 5 seconds, after which it is killed and
// the result is -1.
int publish_once(int port, const std::string& topic, const std::string& payload, bool retain,
                 const SubscriberSettings& tls) {
  std::vector<std::string> args{"-h", "127.0.0.1", "-p", std::to_string(port),
                                "-V", "5",         "-q", "1",
                                "-t", topic,       "-m", payload};
  if (retain) args.push_back("-r");
  if (!tls.ca_file.empty()) args.insert(args.end(), {"--cafile", tls.ca_file});
  if (!tls.cert_file.empty()) {
    args.insert(args.end(), {"--cert", tls.cert_file, "--key", tls.key_file});
  }
  return run_program(QUORLIN_MOSQUITTO_PUB_PATH, args, 5000).exit_code;
}

}  // namespace quorlin::test
