// The program's real entry: reads the few options of the host, chooses the backend and starts the game.
#include "editor/editor.h"
#include "headless/headless.h"
#include "pc/backend.h"
#include "pc/pc.h"
#include "record/record.h"
#include "sdl/sdl.h"
#include "sdl/settings.h"
#include "sets/levelset.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static const char usage[] =
    "usage: tiptoo [--fullscreen | --window] [--scale sharp|integer|square] [--SETTING VALUE]...\n"
    "              [--record FILE | --replay FILE] [--levels SET]\n"
    "       tiptoo --headless --script FILE [--max-ticks N] [--record FILE] [--levels SET]\n"
    "       tiptoo [--headless --script FILE] --edit LEVELS.txt\n"
    "       tiptoo --version | --help\n"
    "  --SETTING VALUE        a setting of ~/.config/tiptoo/tiptoo.ini for this run only, its name\n"
    "                         with dashes: --mouse-speed 150, --key-speed 400, --no-vsync, ...\n"
    "  --record FILE          record the session into FILE (a game in the window is recorded\n"
    "                         anyway, into replays/ beside the high scores)\n"
    "  --replay FILE          show a recording in the window at real speed; Esc stops it\n"
    "  --levels SET           play your own levels: SET is a level source (.txt) or a folder of\n"
    "                         them; the set has its own high scores, and a recording made on it\n"
    "                         is replayed with --levels and the same set\n"
    "  --headless             no window; time is virtual and runs as fast as it can\n"
    "  --script FILE          the events of a headless run, one a line (\"<tick> <event>\");\n"
    "                         its shots and states are written beside it\n"
    "  --max-ticks N          stop a headless run after N ticks with status 3 (default 200000)\n"
    "  --edit FILE            edit the level set in FILE (made when it is not there)\n"
    "  --version              the version of the game\n"
    "  -h, --help             this summary\n";

[[noreturn]] static void bad_usage(const std::string &what) {
  std::fprintf(stderr, "tiptoo: %s\n%s", what.c_str(), usage);
  std::exit(2);
}

static long number(const char *option, const char *text, long lo, long hi) {
  char *end = nullptr;
  long v = text ? std::strtol(text, &end, 10) : 0;
  if (!text || !*text || *end || v < lo || v > hi)
    bad_usage(std::string(option) + " needs a number from " + std::to_string(lo) + " to " +
              std::to_string(hi));
  return v;
}

// What the command line asks for.
struct options {
  bool headless = false;
  const char *script = nullptr, *record = nullptr, *replay = nullptr, *edit = nullptr;
  const char *levels = nullptr; // a player's level set instead of the shipped levels
  long max_ticks = -1;
  std::string overrides; // the window's settings given for this run
};

// The options, or a usage message and status 2 when they do not make sense; --version and --help
// are answered at once.
static options read_options(int argc, char **argv) {
  options o;
  std::string bad;
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i];
    const char *next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(a, "--headless") == 0) {
      o.headless = true;
    } else if (std::strcmp(a, "--script") == 0) {
      if (!next) bad_usage("--script needs a file");
      o.script = argv[++i];
    } else if (std::strcmp(a, "--record") == 0 || std::strcmp(a, "--replay") == 0) {
      if (!next) bad_usage(std::string(a) + " needs a file");
      (a[4] == 'c' ? o.record : o.replay) = argv[++i];
    } else if (std::strcmp(a, "--levels") == 0) {
      if (!next) bad_usage("--levels needs a level source or a folder of them");
      o.levels = argv[++i];
    } else if (std::strcmp(a, "--edit") == 0) {
      if (!next) bad_usage("--edit needs a level file");
      o.edit = argv[++i];
    } else if (std::strcmp(a, "--max-ticks") == 0) {
      o.max_ticks = number(a, next, 1, 0x7fffffffL), i++;
    } else if (settings_option(argc, argv, &i, o.overrides, bad)) {
      if (!bad.empty()) bad_usage(bad);
    } else if (std::strcmp(a, "--version") == 0) {
      std::puts("tiptoo " TIPTOO_VERSION);
      std::exit(0);
    } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::fputs(usage, stdout);
      std::exit(0);
    } else {
      bad_usage(std::string("unknown argument \"") + a + "\"");
    }
  }
  if (o.headless != (o.script != nullptr)) bad_usage("--headless and --script go together");
  if (o.max_ticks >= 0 && !o.headless) bad_usage("--max-ticks is for a headless run");
  if (o.replay && (o.headless || o.record))
    bad_usage("--replay shows a recording in the window, and records nothing");
  if (o.edit && (o.replay || o.record)) bad_usage("--edit records nothing and replays nothing");
  if (o.edit && o.levels) bad_usage("--edit opens the set it edits: --levels is for playing one");
  if (o.headless && !o.overrides.empty()) bad_usage("the window's settings are not for a headless run");
  return o;
}

[[noreturn]] static void refuse(const std::string &why) {
  std::fprintf(stderr, "tiptoo: %s\n", why.c_str());
  std::exit(2);
}

// The set named by --levels, compiled; a set with faults is refused with each of them, before
// anything is shown or written.
static levelset load_levels(const char *path) {
  levelset set;
  diagclass d;
  if (read_levelset(path, set, d)) return set;
  for (const std::string &e : d.errors) std::fprintf(stderr, "%s\n", e.c_str());
  refuse(std::string("the level set ") + path + " cannot be played");
}

// A recording replays on the levels it was made on, and no others.
static void check_levels(const script &played, const std::string &source, const levelset *set) {
  auto named = [](const std::string &name, uint64_t hash) {
    char h[20];
    std::snprintf(h, sizeof h, "%016llx", static_cast<unsigned long long>(hash));
    return "the level set " + name + " (hash " + h + ")";
  };
  if (played.set_name.empty()) {
    if (set) refuse(source + " was recorded on the shipped levels: replay it without --levels");
  } else if (!set) {
    refuse(source + " was recorded on " + named(played.set_name, played.set_hash) +
           ": replay it with --levels and that set");
  } else if (set->hash != played.set_hash) {
    refuse(source + " was recorded on " + named(played.set_name, played.set_hash) + ", not on " +
           named(set->name, set->hash) + ": replay it with --levels and that set");
  }
}

int main(int argc, char **argv) {
  options o = read_options(argc, argv);
  std::string why;
  levelset set;
  if (o.levels) set = load_levels(o.levels);
  script played; // a headless script that is a recording, or the window's --replay
  std::string source;
  if (o.headless) {
    if (!headless_load_script(o.script, played, why)) refuse(why);
    source = o.script;
  }
  if (o.replay) {
    if (!script_read(o.replay, played, why)) refuse(why);
    if (!played.recording) refuse(std::string(o.replay) + " is no recording");
    source = o.replay;
  }
  if (played.recording) check_levels(played, source, o.levels ? &set : nullptr);
  if (o.levels) {
    pc_use_levels(set.bytes, set.table);
    record_levels(set.name, set.hash);
  }
  if (o.headless) {
    if (o.max_ticks >= 0) headless_set_max_ticks(static_cast<uint32_t>(o.max_ticks));
    host_set_backend(headless_backend());
  } else {
    host_set_backend(sdl_backend(settings_start(o.overrides)));
    pc_host_mouse_reports(40); // a serial mouse's rate, whatever the desktop's mouse sends
  }
  // a replay in the window shows the recording at real speed
  if (played.recording) replay_start(std::move(played), "recording " + source, o.replay != nullptr);
  if (!o.replay && !o.edit &&
      (o.record ? !record_start(o.record, why) : !o.headless && !record_start_auto(why))) {
    // a game that cannot be recorded is still played
    std::fprintf(stderr, "tiptoo: %s\n", why.c_str());
    if (o.record) return 2;
  }
  int status = o.edit ? editor_main(o.edit) : game_main();
  // the game restores text mode itself; this closes a display it may have left open
  if (bios_getmode() == 19) bios_setmode(3);
  std::fflush(stdout);
  return status;
}
