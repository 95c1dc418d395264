// The headless runner's speed: BIOS ticks of a played game per second of wall time, and how many times
// faster than the real 18.2 ticks a second that is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int run_ticks = 20000;

// A game played for 20,000 ticks (18 minutes of real time): launch, sweep the pad, and answer the name
// entry and the continue prompt so that a new game follows each one lost.
std::string playing_script() {
  std::vector<std::pair<int, std::string>> events = {{120, "key \"p\""}};
  for (int t = 140; t < run_ticks; t += 2) {
    if (t % 20 == 0) events.push_back({t, "press left"}), events.push_back({t + 1, "release left"});
    events.push_back({t, (t / 40) % 2 == 0 ? "move 10 0" : "move -10 0"});
    if (t % 100 == 0) events.push_back({t, "key enter"}), events.push_back({t + 5, "key \"y\""});
  }
  events.push_back({run_ticks, "quit"});
  std::stable_sort(events.begin(), events.end(), [](auto &a, auto &b) { return a.first < b.first; });
  std::ostringstream s;
  for (auto &e : events) s << e.first << ' ' << e.second << '\n';
  return s.str();
}

int run(const std::string &dir, const std::string &script) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TIPTOO_SAVE_DIR", dir.c_str(), 1); // never the player's score table
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(TIPTOO_EXE, TIPTOO_EXE, "--headless", "--script", script.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_RunnerPlaying(benchmark::State &state) {
  char pattern[] = "/tmp/tiptoo-bench-XXXXXX";
  std::string dir = mkdtemp(pattern) ? pattern : "/tmp";
  std::string script = dir + "/play.script";
  if (std::FILE *f = std::fopen(script.c_str(), "w")) {
    std::fputs(playing_script().c_str(), f);
    std::fclose(f);
  }
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    int status = run(dir, script);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
      state.SkipWithError("the run did not end with status 0");
      break;
    }
    state.SetIterationTime(s);
    seconds += s;
  }
  double ticks_per_s = seconds > 0 ? run_ticks * static_cast<double>(state.iterations()) / seconds : 0;
  state.counters["ticks_per_s"] = ticks_per_s;
  state.counters["x_real_time"] = ticks_per_s / (1193180.0 / 65536.0);
}
BENCHMARK(BM_RunnerPlaying)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
