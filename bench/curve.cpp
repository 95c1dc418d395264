// The difficulty curve: plays every level of a set many times with a player-like bot, each run a game
// that starts at that level with the usual lives, and prints per level what it cost the bot as a
// Markdown table. With --autopilot a perfect player plays whole games through every level instead and
// checks every frame that the playfield's frame and the pad stay whole. Takes minutes; never run by ctest.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/curve_run.h"
#include "sets/levelsource.h"

namespace {

const char usage[] =
    "usage: tiptoo_curve [--levels FILE|FOLDER] [--runs N] [--seed N] [--cap MINUTES] [--jobs N]\n"
    "                    [--autopilot] [--data FOLDER]\n"
    "  --levels    a LEVELS.DAT, a level source (*.txt) or a folder of them (in name order); default\n"
    "              the shipped sources, " TIPTOO_SOURCE_DIR "/assets/levels\n"
    "  --runs      runs of each level (with --autopilot: whole games), default 40\n"
    "  --seed      the first of the bots' seeds, default 1\n"
    "  --cap       game minutes after which a level still standing counts as capped, default 30\n"
    "  --jobs      runs played side by side, each in a process of its own, default 4\n"
    "  --autopilot a perfect player plays whole games, checking the frame and the pad every frame\n"
    "  --data      the game's data files, default " TIPTOO_DATA_DIR "\n";

// About 18.2 ticks a second, the PC timer's input clock divided by 65536. It turns the cap's
// minutes into ticks and a level's measured ticks back into seconds.
const double ticks_per_second = 1193180.0 / 65536.0;

// Exit code 2 means the arguments or the input were no good; main returns 1 when runs stopped
// early or the autopilot found damage.
[[noreturn]] void fail(const std::string &what) {
  std::fprintf(stderr, "tiptoo_curve: %s\n", what.c_str());
  std::exit(2);
}

struct options {
  std::string levels = TIPTOO_SOURCE_DIR "/assets/levels", data = TIPTOO_DATA_DIR;
  long runs = 40, seed = 1, cap = 30, jobs = 4;
  bool exact = false;
};

// Takes the whole text or nothing: "12x" leaves `end` at the x and is refused, as are an empty
// text and a value outside lo to hi. errno is cleared first because strtol sets it on overflow but
// never resets it.
long number(const char *option, const char *text, long lo, long hi) {
  char *end = nullptr;
  errno = 0;
  const long v = text ? std::strtol(text, &end, 10) : 0;
  if (!text || !*text || *end || errno || v < lo || v > hi)
    fail(std::string(option) + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
         "\n" + usage);
  return v;
}

// Of the options that set something, --autopilot alone takes no value; the others use up the next
// argument too. An option given twice keeps its last value.
options read_options(int argc, char **argv) {
  options o;
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    const char *next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--autopilot") {
      o.exact = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      std::fputs(usage, stdout);
      std::exit(0);
    }
    const bool valued =
        a == "--levels" || a == "--data" || a == "--runs" || a == "--seed" || a == "--cap" || a == "--jobs";
    // Tested before the missing value, so a mistyped option at the end of the line is reported as
    // unknown.
    if (!valued) fail("unknown argument \"" + a + "\"\n" + usage);
    if (!next) fail(a + " needs a value\n" + usage);
    i++;
    if (a == "--levels")
      o.levels = next;
    else if (a == "--data")
      o.data = next;
    else if (a == "--runs")
      o.runs = number("--runs", next, 1, 10000);
    else if (a == "--seed")
      o.seed = number("--seed", next, 0, 0x7fffffff);
    else if (a == "--cap")
      o.cap = number("--cap", next, 1, 1000);
    else
      o.jobs = number("--jobs", next, 1, 64);
  }
  return o;
}

// The two lists run in step: names[n] belongs to levels[n], so whatever adds a level must add its
// name.
struct levelset {
  std::vector<levelrec> levels;
  std::vector<std::string> names;
};

// The levels of a LEVELS.DAT or a folder of sources, checked as the asset compiler checks them.
levelset read_levels(const std::string &path) {
  namespace fs = std::filesystem;
  levelset set;
  diagclass d;
  std::string text, why;
  if (fs::is_directory(path) || fs::path(path).extension() == ".txt") {
    std::vector<std::string> files;
    if (!fs::is_directory(path))
      files.push_back(path);
    else
      for (const auto &e : fs::directory_iterator(path))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path().string());
    // A folder is listed in no set order, and the order of the files gives the levels their
    // numbers. The sort compares text, so 10.txt comes before 2.txt.
    std::sort(files.begin(), files.end());
    if (files.empty()) fail(path + ": no level sources (*.txt) in this folder");
    for (const std::string &f : files) {
      if (!read_file(f, text, why)) fail(why);
      parse_levels(f, text, set.levels, d);
    }
    // The lint looks at the set as a whole, so it waits until every source has parsed without an
    // error. Parse errors from all the files are gathered in `d` and printed together below.
    if (d.errors.empty()) lint_levels(set.levels, path, d);
    for (const levelrec &l : set.levels) set.names.push_back(l.title);
  } else {
    if (!read_file(path, text, why)) fail(why);
    if (!decode_levels(std::vector<unsigned char>(text.begin(), text.end()), set.levels, why))
      fail(path + ": " + why);
    for (size_t n = 0; n < set.levels.size(); n++) set.names.push_back("level " + std::to_string(n + 1));
  }
  if (!d.errors.empty()) {
    for (const std::string &e : d.errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::exit(2);
  }
  if (set.levels.empty()) fail(path + ": holds no level");
  // The limit itself is refused too, so a set holds at most curve_maxlevels - 1 levels and each
  // has a place in gameresult's level array.
  if (set.levels.size() >= curve_maxlevels) fail(path + ": more levels than the game can count");
  return set;
}

// A running child and the read end of its pipe. Each job needs one call of finish, which closes
// the pipe and reaps the child.
struct job {
  int level, run; // level -1: a whole game
  pid_t pid;
  int pipe;
};

// Plays a game in a child process, which hands its result back through a pipe.
job start(const gameplan &plan, int level, int run) {
  int fds[2];
  if (pipe(fds) != 0) fail(std::string("no pipe: ") + std::strerror(errno));
  // The game and the bot's seat keep their state in globals, so every game gets a fresh copy of
  // the process as main set it up.
  const pid_t pid = fork();
  if (pid < 0) fail(std::string("cannot fork: ") + std::strerror(errno));
  if (pid == 0) {
    close(fds[0]);
    static gameresult r;
    play_curve_game(plan, r);
    const char *p = reinterpret_cast<const char *>(&r);
    // A write may take only part of the bytes, so it repeats until all are sent. They go as they
    // lie in memory, so gameresult must hold plain values and no pointers.
    for (size_t left = sizeof r; left > 0;) {
      const ssize_t n = write(fds[1], p, left);
      if (n <= 0) _exit(1);
      p += n, left -= static_cast<size_t>(n);
    }
    // _exit and not exit: the child must not flush output buffers or run exit handlers it
    // inherited from the parent.
    _exit(0);
  }
  // While the parent held the write end open, its read would never see the end of the pipe, and a
  // child that died early would hang finish.
  close(fds[1]);
  return {level, run, pid, fds[0]};
}

// Reads before it waits, since a child with more to send than the pipe holds cannot exit until
// someone reads. When it returns false, `r` may be partly overwritten and must not be used.
bool finish(const job &j, gameresult &r) {
  char *p = reinterpret_cast<char *>(&r);
  size_t got = 0;
  for (ssize_t n; got < sizeof r && (n = read(j.pipe, p + got, sizeof r - got)) > 0;)
    got += static_cast<size_t>(n);
  close(j.pipe);
  int status = 0;
  waitpid(j.pid, &status, 0);
  return got == sizeof r && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sums over the runs that reached the level; in whole games a later level can have fewer than an
// early one. finish_s holds finished runs only, so capped ones do not colour the median.
struct levelstats {
  int runs = 0, ended = 0, capped = 0, lives = 0, damaged_runs = 0;
  std::vector<double> finish_s;
  std::string damage; // the first damage found
};

std::string seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f s", s);
  return buf;
}

void print_table(const levelset &set, const std::vector<levelstats> &stats, const options &o) {
  std::printf("| # | Level | Runs | Lives lost | Games ended | Finish median | Finish max | Capped |\n");
  std::printf("|--:|:--|--:|--:|--:|--:|--:|--:|\n");
  for (size_t n = 0; n < stats.size(); n++) {
    // A copy, because the sort below reorders the times.
    levelstats s = stats[n];
    std::string median = "–", top = "–";
    if (!s.finish_s.empty()) {
      std::sort(s.finish_s.begin(), s.finish_s.end());
      const size_t k = s.finish_s.size();
      // The middle time, or the mean of the middle two: 10, 20, 40 and 90 s give 30 s.
      median = seconds(k % 2 ? s.finish_s[k / 2] : (s.finish_s[k / 2 - 1] + s.finish_s[k / 2]) / 2);
      top = seconds(s.finish_s.back());
    }
    // At least 1, so a level no run reached prints zeros instead of dividing by zero. As a double
    // it also keeps the fraction: 50 lives over 40 runs print as 1.25.
    const double runs = std::max(1, s.runs);
    std::printf("| %zu | %s | %d | %.2f | %.0f%% | %s | %s | %d |\n", n + 1, set.names[n].c_str(), s.runs,
                s.lives / runs, 100.0 * s.ended / runs, median.c_str(), top.c_str(), s.capped);
  }
  std::printf("\n%s, %ld %s, seed %ld, cap %ld game minutes.\n", o.exact ? "The autopilot" : "The bot",
              o.runs, o.exact ? "whole games" : "runs a level", o.seed, o.cap);
}

std::string damage_text(const levelset &set, int n, const damage &d) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "level %d (%s), frame %u: %s pixel (%d, %d) is colour %d, should be %d",
                n + 1, set.names[n].c_str(), d.frame, d.what == 'p' ? "the pad's" : "the frame's", d.x, d.y,
                d.got, d.want);
  return buf;
}

} // namespace

int main(int argc, char **argv) {
  const options o = read_options(argc, argv);
  const levelset set = read_levels(o.levels);
  // Done once before the first fork, so every child inherits the checked data folder and the bot's
  // backend.
  const std::string fault = curve_setup(o.data);
  if (!fault.empty()) fail(fault);

  // Every run, in the order they are started: a level's runs (or the whole games) one after another.
  struct planned {
    gameplan plan;
    int level, run;
  };
  std::vector<planned> todo;
  const int levels = static_cast<int>(set.levels.size());
  // The default 30 minutes come to 32771 ticks, the fraction dropped.
  const uint32_t cap = static_cast<uint32_t>(static_cast<double>(o.cap) * 60 * ticks_per_second);
  // With the autopilot this makes a single pass with l = -1, the mark of a whole game; otherwise
  // one pass for each level.
  for (int l = o.exact ? -1 : 0; l < (o.exact ? 0 : levels); l++)
    for (int run = 0; run < o.runs; run++) {
      gameplan p;
      p.exact = o.exact;
      // Seeds depend only on the options, the level and the run, so a repeat gives the same ones.
      // With seed 1, l = 2 and run 5 it is 1000003 + 23757 + 5 = 1023765. Levels lie 7919 apart,
      // so up to that many runs no two share a seed.
      p.seed = static_cast<uint64_t>(o.seed) * 1000003u + static_cast<uint64_t>(l + 1) * 7919u +
               static_cast<uint64_t>(run);
      // A different second at the menu for every run of a level: a different game.
      p.wait_s = static_cast<int>((o.seed + run) % 1000) + 1;
      p.cap_ticks = cap;
      // A run of one level gets a set holding just that level, which the game then counts as level
      // 0.
      const std::vector<unsigned char> bytes =
          encode_levels(l < 0 ? set.levels : std::vector<levelrec>{set.levels[static_cast<size_t>(l)]});
      p.levels.assign(bytes.begin(), bytes.end());
      todo.push_back({p, l, run});
    }

  std::vector<levelstats> stats(static_cast<size_t>(levels));
  std::vector<job> running;
  size_t next = 0, done = 0;
  int failures = 0;
  static gameresult r;
  while (done < todo.size()) {
    // A place comes free only when a job is collected below, so a child that ends out of turn
    // keeps its place until then.
    while (next < todo.size() && running.size() < static_cast<size_t>(o.jobs)) {
      running.push_back(start(todo[next].plan, todo[next].level, todo[next].run));
      next++;
    }
    // The first started is waited for first: the others go on meanwhile, and the order stays the same.
    const job j = running.front();
    running.erase(running.begin());
    // Counted before the result is known, so a failed run still brings the loop nearer its end.
    done++;
    if (!finish(j, r)) {
      if (j.level < 0)
        std::fprintf(stderr, "tiptoo_curve: game %d stopped before its end\n", j.run + 1);
      else
        std::fprintf(stderr, "tiptoo_curve: level %d, run %d, stopped before its end\n", j.level + 1,
                     j.run + 1);
      failures++;
      continue;
    }
    // Puts a single level's result back in its own row: for j.level = 6 the game's level 0 goes to
    // stats[6]. Whole games already count from the set's first level.
    const int offset = j.level < 0 ? 0 : j.level;
    for (int n = 0; n + offset < levels && n < curve_maxlevels; n++) {
      const levelresult &lr = r.level[n];
      // The game was over before it got this far, so the level's averages leave this run out.
      if (lr.outcome == levelresult::unplayed) continue;
      levelstats &s = stats[static_cast<size_t>(n + offset)];
      s.runs++;
      s.lives += lr.lives_lost;
      if (lr.outcome == levelresult::ended) s.ended++;
      if (lr.outcome == levelresult::capped) s.capped++;
      if (lr.outcome == levelresult::finished) s.finish_s.push_back(lr.ticks / ticks_per_second);
      // Keeps the text of the first damaged run only. Results are collected in starting order, so
      // that choice does not depend on --jobs.
      if (lr.damaged > 0 && s.damaged_runs++ == 0) s.damage = damage_text(set, n + offset, lr.first);
    }
    // Progress goes to stderr, rewriting one line, so stdout can be redirected and hold just the
    // report.
    if (done % 20 == 0 || done == todo.size()) std::fprintf(stderr, "\r%zu of %zu runs", done, todo.size());
  }
  std::fprintf(stderr, "\n");
  print_table(set, stats, o);
  if (o.exact) {
    int damaged = 0;
    for (const levelstats &s : stats)
      if (s.damaged_runs > 0) {
        std::printf("\nDamaged in %d of %d games: %s.\n", s.damaged_runs, s.runs, s.damage.c_str());
        damaged++;
      }
    if (damaged == 0) std::printf("\nThe frame and the pad stayed whole in every frame of every game.\n");
    // However many levels were damaged, they add one failure, enough to make the exit code 1.
    if (damaged > 0) failures++;
  }
  return failures > 0 ? 1 : 0;
}
