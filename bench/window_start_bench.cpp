// The window's start: the time from exec to the first picture a player sees, the first pixel that is not
// black on a private Xvfb, for the game, a bare SDL window that shows one frame (bench/bare) and
// LBreakout2 where it is installed, run in turn in each round on the same server, the order reversed
// every other round. Counters: each one's median in ms, and the medians of the game's time over the
// others' round by round (x_bare, x_peer), so that the machine's drift between rounds cancels out.
// TIPTOO_BENCH_AGAINST names another build of the game to run in the rounds too (x_against), to see a
// change's effect in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using benchclock = std::chrono::steady_clock;

bool send_all(int fd, const void *data, size_t n) {
  const char *p = static_cast<const char *>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) return false;
    p += w, n -= static_cast<size_t>(w);
  }
  return true;
}

bool read_all(int fd, void *data, size_t n) {
  char *p = static_cast<char *>(data);
  while (n > 0) {
    ssize_t r = read(fd, p, n);
    if (r <= 0) return false;
    p += r, n -= static_cast<size_t>(r);
  }
  return true;
}

uint32_t get32(const unsigned char *p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// A private Xvfb with a black root, and a connection to it that reads the screen.
struct screen {
  pid_t server = -1;
  int display = -1, fd = -1;
  uint32_t root = 0;
  int width = 0, height = 0;
};

bool start_server(screen &s) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  s.server = fork();
  if (s.server == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1), dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-br",
           static_cast<char *>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (number.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return false;
  s.display = std::atoi(number.c_str());
  s.fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = "/tmp/.X11-unix/X" + number;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (s.fd < 0 || connect(s.fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) return false;
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  unsigned char head[8];
  if (!send_all(s.fd, setup, sizeof setup) || !read_all(s.fd, head, 8) || head[0] != 1) return false;
  std::vector<unsigned char> rest((head[6] | head[7] << 8) * 4u);
  if (rest.size() < 32 || !read_all(s.fd, rest.data(), rest.size())) return false;
  size_t vendor = rest[16] | rest[17] << 8, formats = rest[21];
  size_t at = 32 + ((vendor + 3) & ~size_t(3)) + 8 * formats;
  if (at + 24 > rest.size()) return false;
  s.root = get32(rest.data() + at);
  s.width = rest[at + 20] | rest[at + 21] << 8;
  s.height = rest[at + 22] | rest[at + 23] << 8;
  return true;
}

void stop_server(screen &s) {
  if (s.fd >= 0) close(s.fd);
  if (s.server > 0) kill(s.server, SIGTERM), waitpid(s.server, nullptr, 0);
}

// Whether any pixel is lit in every 16th row of the screen: every first picture here is taller than
// that. The rows are asked for together, and the screen is looked at every 2 ms, not back to back:
// a server busy with the looking answers the programs late (back to back, every time measured was a
// quarter longer).
const int row_step = 16;
const auto look_every = std::chrono::milliseconds(2);

int lit(const screen &s) {
  std::vector<unsigned char> req;
  for (int y = 0; y < s.height; y += row_step) {
    unsigned char r[20] = {73, 2, 5, 0}; // GetImage, ZPixmap
    std::memcpy(r + 4, &s.root, 4);
    r[10] = static_cast<unsigned char>(y), r[11] = static_cast<unsigned char>(y >> 8);
    r[12] = static_cast<unsigned char>(s.width), r[13] = static_cast<unsigned char>(s.width >> 8);
    r[14] = 1, r[15] = 0;
    std::memset(r + 16, 0xff, 4);
    req.insert(req.end(), r, r + 20);
  }
  if (!send_all(s.fd, req.data(), req.size())) return -1;
  int any = 0;
  std::vector<unsigned char> row;
  for (int y = 0; y < s.height; y += row_step) {
    unsigned char head[32];
    do
      if (!read_all(s.fd, head, 32)) return -1;
    while (head[0] > 1); // events
    if (head[0] == 0) return -1;
    row.resize(get32(head + 4) * 4u);
    if (!read_all(s.fd, row.data(), row.size())) return -1;
    for (size_t i = 0; i + 4 <= row.size() && !any; i += 4) any = (get32(row.data() + i) & 0xffffff) != 0;
  }
  return any;
}

struct program {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> ms;
};

// Milliseconds from the fork that execs `p` to its first lit pixel (-1: none within 10 s); the
// program is killed then and its window has gone from the screen when this returns.
double first_picture(const screen &s, const program &p, const std::string &dir) {
  auto start = benchclock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("DISPLAY", (":" + std::to_string(s.display)).c_str(), 1);
    setenv("HOME", dir.c_str(), 1); // never the player's settings, scores or recordings
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("TIPTOO_SAVE_DIR", (dir + "/save").c_str(), 1);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    std::vector<char *> args;
    for (const std::string &a : p.argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  double ms = -1;
  for (;;) {
    int l = lit(s);
    double e = std::chrono::duration<double, std::milli>(benchclock::now() - start).count();
    if (l > 0) {
      ms = e;
      break;
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      break;
    }
    if (l < 0 || e > 10000) break;
    std::this_thread::sleep_for(look_every);
  }
  if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
  for (auto until = benchclock::now() + std::chrono::seconds(5); lit(s) > 0 && benchclock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return ms;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string peer_path() {
  for (const char *p : {"/usr/games/lbreakout2", "/usr/bin/lbreakout2", "/usr/local/games/lbreakout2"})
    if (access(p, X_OK) == 0) return p;
  return "";
}

// Rounds of the game, the bare window and the peer in turn, after one round not counted (the caches
// warm, the peer's first start writes its settings).
void window_first_picture(benchmark::State &state) {
  const int rounds = static_cast<int>(state.range(0));
  screen s;
  if (!start_server(s)) {
    stop_server(s);
    state.SkipWithError("Xvfb did not start (Debian: apt-get install xvfb)");
    for (auto _ : state) {
    }
    return;
  }
  char pattern[] = "/tmp/tiptoo-start-XXXXXX";
  std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
  std::vector<program> programs = {{"tiptoo", {TIPTOO_EXE}, {}}, {"bare", {TIPTOO_BARE_WINDOW_EXE}, {}}};
  std::string peer = peer_path();
  if (!peer.empty()) programs.push_back({"peer", {peer}, {}});
  if (const char *other = std::getenv("TIPTOO_BENCH_AGAINST"); other && *other)
    programs.push_back({"against", {other}, {}});
  bool failed = false;
  for (auto _ : state) {
    for (int round = -1; round < rounds && !failed; round++)
      for (size_t i = 0; i < programs.size(); i++) {
        // every other round in the other order, so that none is always the one started after the peer
        program &p = programs[round % 2 ? programs.size() - 1 - i : i];
        double ms = first_picture(s, p, dir);
        failed = failed || ms < 0;
        if (round >= 0) p.ms.push_back(ms);
      }
    if (failed) break;
    state.SetIterationTime(median(programs[0].ms) / 1000);
  }
  stop_server(s);
  std::string rm = "rm -rf '" + dir + "'";
  if (dir != "/tmp" && std::system(rm.c_str()) != 0) std::perror(rm.c_str());
  if (failed) {
    state.SkipWithError("a program showed no picture within 10 s");
    return;
  }
  for (const program &p : programs) {
    state.counters[p.name + "_ms"] = median(p.ms);
    if (&p == &programs[0]) continue;
    std::vector<double> ratios;
    for (size_t i = 0; i < p.ms.size(); i++) ratios.push_back(programs[0].ms[i] / p.ms[i]);
    state.counters["x_" + p.name] = median(ratios);
  }
  if (peer.empty()) state.SetLabel("LBreakout2 is not installed (Debian: apt-get install lbreakout2)");
}
BENCHMARK(window_first_picture)
    ->Arg(15)
    ->ArgName("rounds")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
