// quorlin-bench-rss: what loading the library and opening one link adds to
// a program's resident memory. Two children of this program run in turn:
// one opens a loopback TCP connection by itself, the other loads
// libquorlin.so and opens the same kind of link with OpenNet. Each reports
// its VmRSS; the figure is the median difference over the rounds.
//
//   quorlin-bench-rss [rounds]
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A loopback listener that takes the connection into its backlog.
int listen_loopback(int* port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

long rss_kb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// The child: prints its VmRSS in kB after opening one link, through the
// library or without it.
int child(bool with_library) {
  int port = 0;
  if (listen_loopback(&port) < 0) return 1;
  if (with_library) {
    void* library = dlopen(QUORLIN_LIBRARY_PATH, RTLD_NOW);
    if (library == nullptr) {
      std::fprintf(stderr, "quorlin-bench-rss: %s\n", dlerror());
      return 1;
    }
    // OpenNet is a C++ function: its g++ name.
    using OpenNet = int (*)(int, const char*);
    auto* open_net = reinterpret_cast<OpenNet>(dlsym(library, "_Z7OpenNetiPKc"));
    const int opened = open_net == nullptr ? -1 : open_net(port, "127.0.0.1");
    if (opened != 0) {
      std::fprintf(stderr, "quorlin-bench-rss: OpenNet gave %d\n", opened);
      return 1;
    }
  } else {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
  }
  std::printf("%ld\n", rss_kb());
  return 0;
}

long run_child(const char* self, const char* mode) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    close(pipe_fds[0]);
    execl(self, self, mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[1]);
  char text[64] = {};
  const ssize_t n = read(pipe_fds[0], text, sizeof text - 1);
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atol(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--child-bare") == 0) return child(false);
  if (argc > 1 && std::strcmp(argv[1], "--child-library") == 0) return child(true);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::vector<long> bare;
  std::vector<long> library;
  std::vector<long> added;
  for (int round = 0; round < rounds; ++round) {
    // Alternating, so that a drift of the machine touches both sides alike.
    const long without = run_child(argv[0], "--child-bare");
    const long with = run_child(argv[0], "--child-library");
    if (without < 0 || with < 0) {
      std::fprintf(stderr, "quorlin-bench-rss: a child failed\n");
      return 1;
    }
    bare.push_back(without);
    library.push_back(with);
    added.push_back(with - without);
  }
  const auto median = [](std::vector<long> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  std::printf(
      "resident memory, one TCP link open: without the library %ld kB, with it %ld kB; the "
      "library adds %ld kB (median of %d rounds, range %ld to %ld)\n",
      median(bare), median(library), median(added), rounds,
      *std::min_element(added.begin(), added.end()), *std::max_element(added.begin(), added.end()));
  return 0;
}
