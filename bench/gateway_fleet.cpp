// quorlin-gateway with a fleet: 100 simulated readers of 20 tags each in one
// gateway, beside the same reader alone in a gateway of its own, in
// alternating rounds; the gateway's CPU per idle reader in active mode; and
// its memory per reader. The readers are in-process simulators on loopback
// TCP, each taking 20 ms to answer an inventory as a reader's air time
// does; the gateway is the real program, measured through /proc.
//   build/bin/quorlin-bench-gateway [rounds] [readers]
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/sim/sim_server.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the gateway
// inherits the bench's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTags = 20;
constexpr std::uint8_t kInventory = 0x01;
constexpr std::uint32_t kAirTimeMs = 20;
// Heartbeats that arrive in this time are left out, because rates() takes only those after the
// warm-up.
constexpr auto kWarmUp = std::chrono::seconds(2);
constexpr auto kMeasure = std::chrono::seconds(5);

// The server is built on *model, so model is declared first: members are destroyed in reverse
// order, and the server goes before the model it was given.
struct Reader {
  std::unique_ptr<quorlin::sim::ReaderModel> model;
  std::unique_ptr<quorlin::sim::SimServer> server;
};

// The name "r" plus the index is also the key in the heartbeats, which main relies on when it
// looks up "r0". A polled reader gets a zero interval; an active one gets its mode instead.
std::string reader_entry(int index, int port, bool active) {
  std::ostringstream s;
  s << "[[reader]]\nname = \"r" << index << "\"\ntcp = \"127.0.0.1:" << port << "\"\n"
    << (active ? "mode = \"active\"\n" : "interval = \"0ms\"\n");
  return s.str();
}

// A running gateway: its pid, and the heartbeats it printed.
class Gateway {
 public:
  // Writes the configuration, starts the gateway with its stdout on a pipe, and leaves a thread
  // collecting heartbeats from that pipe. Any failure to start exits the bench.
  Gateway(const std::vector<int>& ports, bool active) {
    const char* tmp = std::getenv("TMPDIR");
    // The name depends only on the bench's pid, so two Gateway objects alive at once would share
    // one file. main keeps each in a scope of its own.
    path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorlin-bench-gw-" +
            std::to_string(getpid()) + ".toml";
    std::ofstream file(path_);
    file << "[gateway]\nheartbeat_every = \"1s\"\n[output.stdout]\n";
    for (std::size_t i = 0; i < ports.size(); ++i) {
      file << reader_entry(static_cast<int>(i), ports[i], active);
    }
    file.close();
    int out[2];
    if (pipe(out) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 1, 0);
    std::vector<std::string> args{QUORLIN_GATEWAY_PATH, "--config", path_, "--log-level", "error"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay alive and unchanged until
    // posix_spawn has returned.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, QUORLIN_GATEWAY_PATH, &actions, nullptr, argv.data(), environ) != 0) {
      std::fprintf(stderr, "cannot start %s\n", QUORLIN_GATEWAY_PATH);
      std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its copy of the write end. While it stayed open, getline would
    // never see the end of the pipe, and the destructor would hang in join.
    close(out[1]);
    // The descriptor is captured by value because out is gone once the constructor returns. The
    // thread owns it from here on, and fclose closes it.
    reader_ = std::thread([this, fd = out[0]] {
      FILE* in = fdopen(fd, "r");
      char* line = nullptr;
      std::size_t size = 0;
      while (getline(&line, &size, in) > 0) {
        const auto json = nlohmann::json::parse(line, nullptr, false);
        // Parsing is told not to throw, so a line that is not JSON comes back as discarded and is
        // skipped.
        if (json.is_discarded() || json.value("type", "") != "heartbeat") continue;
        const std::lock_guard<std::mutex> lock(mutex_);
        // Stamped with the arrival time on the bench's own clock, which is what makes it
        // comparable with `since`.
        beats_.push_back({Clock::now(), json});
      }
      std::free(line);
      std::fclose(in);
    });
  }
  // The order matters: the gateway's exit closes the last write end of the pipe, that ends the
  // thread's getline loop, and only then can join return.
  ~Gateway() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    reader_.join();
    std::remove(path_.c_str());
  }
  // Each reader's mean reads per second over the heartbeats since `since`.
  std::map<std::string, double> rates(Clock::time_point since) {
    // The gateway is still running when main calls this, so the thread may be adding a heartbeat
    // at the same moment.
    const std::lock_guard<std::mutex> lock(mutex_);
    std::map<std::string, std::pair<double, int>> sums;
    for (const auto& [when, beat] : beats_) {
      if (when < since) continue;
      for (const auto& [name, health] : beat["readers"].items()) {
        sums[name].first += health["reads_per_second"].get<double>();
        ++sums[name].second;
      }
    }
    std::map<std::string, double> rates;
    // A plain mean per reader: heartbeats of 40, 50 and 45 reads per second give 45. A reader that
    // appears in no heartbeat has no entry at all, rather than a zero.
    for (const auto& [name, sum] : sums) rates[name] = sum.first / sum.second;
    return rates;
  }
  // CPU seconds (user and system) so far.
  double cpu_seconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The second field is the program name in parentheses, which may itself hold spaces or
    // brackets. Starting two characters after the last ')' lands on field 3, hence the loop's
    // first index.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
    }
    // The kernel counts in clock ticks: at 100 ticks per second, 250 ticks are 2.5 s.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  // Resident memory in kB.
  long rss_kb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      // stol skips the padding after the label and stops at the unit, so "VmRSS:   10240 kB" gives
      // 10240.
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
  }

 private:
  pid_t pid_ = -1;
  std::string path_;
  // Guards beats_, which the reader thread fills and rates() reads.
  std::mutex mutex_;
  std::vector<std::pair<Clock::time_point, nlohmann::json>> beats_;
  std::thread reader_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // Takes the upper middle value for an even count, and gives 0 when no rates came in.
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const int count = argc > 2 ? std::atoi(argv[2]) : 100;
  std::vector<Reader> readers(static_cast<std::size_t>(count));
  std::vector<int> ports;
  for (Reader& reader : readers) {
    reader.model = std::make_unique<quorlin::sim::ReaderModel>(
        quorlin::sim::ReaderConfig{}, quorlin::sim::TagField::generated(kTags));
    quorlin::sim::Fault air;
    air.delay_ms = kAirTimeMs;
    // The delay is tied to the inventory command alone; it stands for the air time, and other
    // commands are not slowed by it.
    reader.model->set_fault(kInventory, air);
    quorlin::sim::ServerOptions options;
    options.tcp = 0;
    reader.server = std::make_unique<quorlin::sim::SimServer>(*reader.model, options);
    std::string error;
    if (!reader.server->launch(&error)) {
      std::fprintf(stderr, "simulator: %s\n", error.c_str());
      return 1;
    }
    // Ports are kept in reader order, so ports[0] belongs to "r0" in both the lone gateway and the
    // fleet.
    ports.push_back(reader.server->tcp_port());
  }
  std::printf("quorlin-gateway, %d simulated readers of %d tags on loopback TCP, %u ms air time\n",
              count, kTags, kAirTimeMs);

  // Poll mode: reader r0 alone, then all of them, in alternating rounds.
  std::vector<double> alone_rates, fleet_medians, fleet_lows;
  // Overwritten in each round, so the memory line reports the last round, while the rates are
  // medians over all of them.
  long rss_one = 0, rss_fleet = 0;
  for (int round = 0; round < rounds; ++round) {
    {
      // The block ends this gateway before the fleet starts, so the two never compete for the
      // machine or for the configuration file.
      Gateway alone({ports[0]}, false);
      std::this_thread::sleep_for(kWarmUp);  // a bench's measuring window, not a wait for a result
      const auto since = Clock::now();
      std::this_thread::sleep_for(kMeasure);
      // If no heartbeat arrived in the window, the lookup yields 0 instead of failing.
      alone_rates.push_back(alone.rates(since)["r0"]);
      rss_one = alone.rss_kb();
    }
    {
      Gateway fleet(ports, false);
      std::this_thread::sleep_for(kWarmUp);
      const auto since = Clock::now();
      std::this_thread::sleep_for(kMeasure);
      std::vector<double> rates;
      for (const auto& [name, rate] : fleet.rates(since)) rates.push_back(rate);
      fleet_medians.push_back(median(rates));
      fleet_lows.push_back(rates.empty() ? 0 : *std::min_element(rates.begin(), rates.end()));
      rss_fleet = fleet.rss_kb();
    }
    std::printf("  round %d: alone %.0f reads/s; in the fleet median %.0f, slowest %.0f\n",
                round + 1, alone_rates.back(), fleet_medians.back(), fleet_lows.back());
  }
  const double alone = median(alone_rates);
  std::printf(
      "poll mode: reads per second per reader, in the fleet / alone: median %.3f, slowest "
      "reader %.3f (target: every reader within 10%%)\n",
      median(fleet_medians) / alone, median(fleet_lows) / alone);
  // The growth is divided among the added readers only, which cancels the gateway's fixed cost:
  // 10000 kB with one reader and 24850 kB with 100 make 14850 / 99 = 150 kB each.
  std::printf(
      "memory: %ld kB with 1 reader, %ld kB with %d: %.0f kB per reader (target: under "
      "200 kB)\n",
      rss_one, rss_fleet, count,
      static_cast<double>(rss_fleet - rss_one) / static_cast<double>(count - 1));

  // Active mode with nothing to read: what an idle reader costs.
  {
    Gateway idle(ports, true);
    std::this_thread::sleep_for(kWarmUp);
    // CPU time counts from the start of the process, so the difference leaves out start-up and
    // connecting.
    const double before = idle.cpu_seconds();
    std::this_thread::sleep_for(kMeasure);
    const double used = idle.cpu_seconds() - before;
    const double seconds = std::chrono::duration<double>(kMeasure).count();
    // For example, 0.05 s of CPU in the 5 s window is 1% of a core, or 0.01% per reader with 100
    // readers.
    std::printf(
        "active mode, idle: %.3f%% of a core for %d readers, %.4f%% per reader (target: "
        "under 0.1%%)\n",
        100.0 * used / seconds, count, 100.0 * used / seconds / count);
  }
  // By now every gateway has been ended by its scope, so no client is left on the simulators when
  // they stop.
  for (Reader& reader : readers) {
    reader.server->stop();
    reader.server->join();
  }
  return 0;
}
