// Recordings and replays of what the PC answered the program (the form is in docs/headless.md).
#include "record/record.h"
#include "pc/disk.h"
#include "pc/pc.h"
#include "pc/seam.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// A hash about once a second of ticks, and the file flushed as often, so a kill loses at most that.
static const uint32_t ticks_per_hash = 18;
static const int64_t flush_ns = 1000000000;
static const int kept_recordings = 20;

static uint64_t fnv(const unsigned char *p, size_t n, uint64_t h = 14695981039346656037ull) {
  for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

static std::string hex(uint64_t v) {
  char s[20];
  std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
  return s;
}

static uint64_t bytes_hash(const std::string &bytes) {
  return fnv(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

// ---- Recording -------------------------------------------------------------------------------------

// Where the recording goes: its file, or memory while an automatic recording waits for its game to
// show (a start that shows nothing records nothing).
static std::FILE *out;
static std::string out_path;
static char *held;
static size_t held_size;
static bool waiting_to_show;
static bool shown; // the game has shown since, at shown_ns
static int64_t shown_ns;
static bool recording; // one runs, even after its file failed
static bool asked;     // by --record: a recording that cannot be written whole ends the program with 2
static bool failed;

static std::string pending;   // the "pc" line being written: its answers so far
static uint64_t written_poll; // the poll of the last answer written
static uint32_t answered = 0; // the count the program has been given
static uint32_t line_tick;    // the count where the pending line began
static uint32_t hashed_tick;  // the count of the last hash
static int64_t last_flush_ns;
static int64_t answered_time = -1;
// What the save file holds as far as the program knows: unknown, not there, or `known_bytes`.
static enum { file_unknown, file_absent, file_present } known_file = file_unknown;
static std::string known_bytes;
static bool recording_ended;

static void install(); // the tap and the store, once a recording or a replay starts
static void place_recording();
static void replay_poll(uint64_t poll);

// A write that fails (a full disk) is told at once; the game goes on unrecorded.
static void fail(int err) {
  std::fprintf(stderr, "tiptoo: cannot write the recording %s: %s\n", out_path.c_str(), std::strerror(err));
  std::fclose(out);
  out = nullptr;
  failed = true;
}

static void emit(const std::string &text) {
  if (out && std::fputs(text.c_str(), out) == EOF) fail(errno);
}

static void write_pending() {
  if (!pending.empty()) emit(std::to_string(line_tick) + " pc" + pending + "\n");
  pending.clear();
  line_tick = answered;
}

static void flush() {
  write_pending();
  if (out && std::fflush(out) != 0) fail(errno);
  last_flush_ns = host().clock_ns();
}

// One answer at `poll`: the polls since the last answer, the letter, its numbers.
static void put(uint64_t poll, const char *letter_and_numbers) {
  char gap[24] = "";
  if (poll > written_poll)
    std::snprintf(gap, sizeof gap, "%llu", static_cast<unsigned long long>(poll - written_poll));
  if (!gap[0] && !letter_and_numbers[0]) return;
  written_poll = std::max(written_poll, poll);
  if (pending.empty()) line_tick = answered;
  pending += ' ';
  pending += gap;
  pending += letter_and_numbers;
}

// The poll an answer comes with: the one running, or for one between polls the next.
static uint64_t stamp() {
  return pc_polling() ? pc_polls() : pc_polls() + 1;
}

// A line of its own at the poll just made (the polls up to it written first).
static void put_line(const std::string &text, uint64_t poll = pc_polls()) {
  put(poll, "");
  write_pending();
  emit(std::to_string(answered) + " " + text + "\n");
}

// The frame as last hashed in the recording.
static uint64_t hashed_frame;

static void put_hash(uint64_t poll, uint64_t hash = record_frame_hash()) {
  hashed_frame = hash;
  put_line("hash " + hex(hash), poll);
}

// Before an answer that the program may answer with a new screen, and at the end: the frame, when it
// changed since its last hash, so that every screen is checked (a help page reads no clock, and gets
// no hash from the ticks).
static void hash_if_changed(uint64_t poll) {
  if (!out) return;
  uint64_t hash = record_frame_hash(); // worked out once: the frame is 64,000 bytes
  if (hash != hashed_frame) put_hash(poll, hash);
}

// The recording made so far in memory, taken out of it.
static std::string take_held() {
  std::fflush(out);
  std::string text(held, held_size);
  std::fclose(out);
  std::free(held);
  out = nullptr, held = nullptr;
  return text;
}

static void end_recording() {
  if (!recording || recording_ended) return;
  recording_ended = true;
  if (waiting_to_show && !shown) return (void)take_held(); // its game never showed
  if (waiting_to_show) place_recording();
  hash_if_changed(pc_polls());
  put_line("end");
  if (out && (std::fflush(out) != 0 || fsync(fileno(out)) != 0)) fail(errno);
  if (out && std::fclose(out) != 0) out = nullptr, fail(errno);
  out = nullptr;
  if (failed && asked) {
    std::fflush(stdout);
    std::_Exit(2);
  }
}

// A player's level set, named in the header; none on the shipped levels.
static std::string set_line;

void record_levels(const std::string &name, uint64_t hash) {
  set_line = "# made on the level set " + name + ": replay it with --levels and that set\n0 levels " + name +
             " " + hex(hash) + "\n";
}

// no date in it: a recording made again from the same answers and frames is the same file
static std::string header() {
  return "# Tiptoo! recording; replay it with tiptoo --headless --script FILE\n0 recording 1\n" + set_line;
}

// The recording at `path` holding `text` so far, and growing from now on. It takes its name whole at
// once, over any old file, then grows in place, so a kill loses at most the last second.
static bool open_recording(const std::string &path, const std::string &text, std::string &why) {
  std::string target;
  mode_t mode;
  bool made = disk_replace_target(path, target, mode, why) &&
              disk_replace(target, text.data(), text.size(), mode, true, why);
  if (made && !(out = std::fopen(target.c_str(), "a"))) made = false, why = std::strerror(errno);
  if (!made) return why = "cannot write the recording " + path + ": " + why, false;
  out_path = path;
  return true;
}

static void start() {
  recording = true;
  last_flush_ns = host().clock_ns();
  std::atexit(end_recording);
  install();
}

bool record_start(const std::string &path, std::string &why) {
  if (!open_recording(path, header(), why)) return false;
  asked = true;
  start();
  return true;
}

// A name the automatic recordings give: the date and time, and "-N" for a second one in that second;
// `order` sorts them by that time. Only these are ever trimmed: a player's own files stay.
static bool automatic_name(const std::string &name, std::string &order) {
  static const char form[] = "dddd-dd-dd-dddddd";
  size_t n = sizeof form - 1, end = name.size() - 4;
  if (name.size() < n + 4 || name.compare(end, 4, ".rec") != 0) return false;
  for (size_t i = 0; i < n; i++)
    if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(name[i])) : name[i] != form[i])
      return false;
  std::string number = "1";
  if (end > n) {
    number = name.substr(n + 1, end - n - 1);
    if (name[n] != '-' || number.empty() || number.size() > 9 ||
        !std::all_of(number.begin(), number.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return false;
  }
  order = name.substr(0, n) + std::string(10 - number.size(), '0') + number;
  return true;
}

// A new automatic recording in the save folder's replays/, holding `text` so far, named by the date
// and time; its oldest ones trimmed so that with it there are `kept_recordings`. A name that another
// copy of the game takes meanwhile is never replaced: the next number is tried.
static bool open_automatic(const std::string &text, std::string &why) {
  std::string dir = pc_savedir() + "/replays";
  if (!disk_make_dirs(dir)) return why = "cannot make the folder " + dir + ": " + std::strerror(errno), false;
  std::vector<std::pair<std::string, std::string>> old; // order, name
  if (DIR *d = opendir(dir.c_str())) {
    std::string order;
    while (dirent *e = readdir(d))
      if (automatic_name(e->d_name, order)) old.emplace_back(order, e->d_name);
    closedir(d);
  }
  std::sort(old.begin(), old.end());
  for (size_t i = 0; i + kept_recordings <= old.size(); i++) unlink((dir + "/" + old[i].second).c_str());
  std::time_t now = std::time(nullptr);
  char name[64];
  std::strftime(name, sizeof name, "%Y-%m-%d-%H%M%S", std::localtime(&now));
  for (int n = 1; n < 1000; n++) {
    std::string path = dir + "/" + name + (n > 1 ? "-" + std::to_string(n) : "") + ".rec";
    if (disk_replace(path, text.data(), text.size(), 0644, false, why)) {
      if (!(out = std::fopen(path.c_str(), "a"))) why = std::strerror(errno);
      out_path = path;
      if (!out) return why = "cannot write the recording " + path + ": " + why, false;
      return true;
    }
    if (errno != EEXIST) return why = "cannot write the recording " + path + ": " + why, false;
  }
  return why = "cannot name a recording in " + dir + ": every name of this second is taken", false;
}

bool record_start_auto(std::string &why) {
  if (pc_savedir().empty()) return why = "no recording: there is no save folder", false;
  out = open_memstream(&held, &held_size);
  if (!out) return why = std::string("no recording: ") + std::strerror(errno), false;
  std::fputs(header().c_str(), out);
  waiting_to_show = true;
  start();
  return true;
}

// Once the game shows, its recording goes where it is kept.
static void place_recording() {
  waiting_to_show = false;
  std::string text = take_held(), why;
  if (!open_automatic(text, why)) {
    std::fprintf(stderr, "tiptoo: %s\n", why.c_str());
    failed = true;
  }
}

// The game shows: its recording is placed a second later, so the window's first picture waits for no
// disk (a program that ends sooner places it at its end).
static void place_when_shown() {
  int64_t now = host().clock_ns();
  if (!shown) shown = true, shown_ns = now;
  if (now - shown_ns >= flush_ns) place_recording();
}

// ---- Replay ----------------------------------------------------------------------------------------

static script played;
static std::string source;
static bool replaying, paced;
static size_t next_answer;
static uint32_t replay_count;
static int64_t replay_time;
static bool replay_has_file, replay_done;
static std::string replay_file_bytes;
static const script_answer *expected_write; // a write the recording has and the replay has not made yet

[[noreturn]] static void replay_stop(int status, const script_answer &at, const std::string &what) {
  replay_done = true;
  std::fprintf(stderr, "tiptoo: %s line %d, tick %u: %s\n", source.c_str(), at.line, at.tick, what.c_str());
  pc_host_quit(status);
}

// A replay that reaches the end of the program checks that the recording ended there too.
static void replay_at_exit() {
  if (!replaying || replay_done) return;
  replay_done = true;
  if (next_answer < played.answers.size() && played.answers[next_answer].kind != answer_end) {
    const script_answer &a = played.answers[next_answer];
    std::fprintf(stderr,
                 "tiptoo: %s line %d, tick %u: the recording goes on, but the program ended at tick %u\n",
                 source.c_str(), a.line, a.tick, replay_count);
    std::fflush(stdout);
    std::_Exit(4);
  }
}

void replay_start(script s, const std::string &name, bool pace) {
  played = std::move(s);
  source = name;
  paced = pace;
  replaying = true;
  next_answer = 0;
  std::atexit(replay_at_exit);
  install();
  replay_poll(0); // what the PC held before the program's first poll
}

static uint32_t replay_ticks() {
  return replay_count;
}

static void apply(const script_answer &a) {
  switch (a.kind) {
  case answer_tick:
    replay_count += static_cast<uint32_t>(a.a);
    // in a window the count waits for the host's clock, which starts with the replay
    if (paced)
      while (static_cast<int32_t>(replay_count - pc_live_ticks()) > 0)
        host().wait_ns(pc_host_ns_to_tick(replay_count));
    break;
  case answer_motion:
    pc_deliver({event_report, static_cast<int>(a.a), a.b});
    break;
  case answer_buttons:
    pc_deliver({event_buttons, static_cast<int>(a.a)});
    break;
  case answer_keydown:
  case answer_keyup:
    pc_deliver({event_key, static_cast<int>(a.a), a.kind == answer_keydown});
    break;
  case answer_keystroke:
    pc_deliver({event_keystroke, static_cast<int>(a.a), a.b});
    break;
  case answer_locks:
    pc_deliver({event_locks, static_cast<int>(a.a)});
    break;
  case answer_time:
    replay_time = a.a;
    break;
  case answer_quit:
    replay_done = true;
    pc_host_quit(0);
  case answer_hash:
    if (uint64_t h = record_frame_hash(); h != static_cast<uint64_t>(a.a) && !recording)
      replay_stop(4, a,
                  "the frame differs from the recording's (hash " + hex(h) + ", recorded " +
                      hex(static_cast<uint64_t>(a.a)) + ")");
    break;
  case answer_file:
    replay_has_file = a.a != 0;
    replay_file_bytes = replay_has_file ? played.files[static_cast<size_t>(a.b)] : std::string();
    break;
  case answer_wrote:
    expected_write = &a;
    break;
  case answer_end:
    break;
  }
}

static void replay_poll(uint64_t poll) {
  if (expected_write && expected_write->poll < poll && !recording)
    replay_stop(4, *expected_write, "the recording writes hscr.dat here; the replay did not");
  const std::vector<script_answer> &list = played.answers;
  if (next_answer >= list.size()) {
    if (poll == 0) return;
    if (list.empty()) {
      std::fprintf(stderr, "tiptoo: %s holds no answers\n", source.c_str());
      replay_done = true;
      pc_host_quit(2);
    }
    const script_answer &last = list.back();
    if (last.kind == answer_end)
      replay_stop(4, last, "the program ended here in the recording; the replay goes on");
    replay_stop(2, last, "the recording stops here: it was cut short");
  }
  while (next_answer < list.size() && list[next_answer].poll == poll) apply(list[next_answer++]);
}

// While a replay plays, the player's keys and mouse reach nothing; Esc or closing the window stops it.
static void replay_input(const pc_event &e) {
  if ((e.kind == event_key && (e.a & 0x7f) == 0x01 && e.b) || e.kind == event_close) {
    replay_done = true;
    pc_host_quit(0);
  }
}

static void replay_file_written(const std::string &bytes) {
  uint64_t h = bytes_hash(bytes);
  // where the replay stands: the line of the answer it gives next (the last one at its end)
  const std::vector<script_answer> &list = played.answers;
  int line = list.empty() ? 1 : list[std::min(next_answer, list.size() - 1)].line;
  script_answer here{pc_polls(), answer_wrote, 0, 0, replay_count, line};
  if (!expected_write && !recording)
    replay_stop(4, here, "the replay writes hscr.dat; the recording does not here");
  if (expected_write && h != static_cast<uint64_t>(expected_write->a) && !recording)
    replay_stop(4, *expected_write, "the replay writes another hscr.dat (hash " + hex(h) + ")");
  expected_write = nullptr;
  replay_has_file = true;
  replay_file_bytes = bytes;
}

// ---- What the seam asks -------------------------------------------------------------------------

static void on_poll(uint64_t poll) {
  if (waiting_to_show && pc_host_display_on()) place_when_shown();
  if (replaying && !replay_done) replay_poll(poll);
  if (out && !pending.empty() && host().clock_ns() - last_flush_ns >= flush_ns) flush();
}

// A replay that is recorded again (after a change that is meant to alter frames) writes its answers
// anew with the frames as they are now, and checks none of the old hashes.
static uint32_t on_ticks(uint32_t live) {
  uint32_t now = replaying ? replay_count : live;
  if (!out || now == answered) return answered = now;
  char t[24] = "T";
  if (now - answered != 1) std::snprintf(t, sizeof t, "T%u", now - answered);
  put(pc_polls(), t);
  answered = now;
  if (answered - hashed_tick >= ticks_per_hash) {
    hashed_tick = answered;
    put_hash(pc_polls());
    flush();
  }
  return now;
}

static int64_t on_time(int64_t live) {
  int64_t now = replaying ? replay_time : live;
  if (out && now != answered_time) {
    char c[32];
    std::snprintf(c, sizeof c, "c%lld", static_cast<long long>(now));
    put(pc_polls(), c);
  }
  return answered_time = now;
}

static void on_seen(const pc_event &e) {
  // stopped from outside, the program has not ended by itself where the recording goes on
  if (e.kind == event_close && replaying) replay_done = true;
  if (!out) return;
  char s[40];
  switch (e.kind) {
  case event_report:
    std::snprintf(s, sizeof s, "m%d,%d", e.a, e.b);
    break;
  case event_keystroke:
    std::snprintf(s, sizeof s, "k%d,%d", e.a, e.b);
    break;
  case event_buttons:
  case event_key:
  case event_locks:
    std::snprintf(s, sizeof s, "%c%d",
                  e.kind == event_buttons ? 'b'
                  : e.kind == event_locks ? 'l'
                  : e.b                   ? 'd'
                                          : 'u',
                  e.a);
    break;
  case event_close:
    hash_if_changed(stamp());
    put(stamp(), "q");
    return end_recording();
  default:
    return;
  }
  // a key or a button may bring a new screen: the one it meets is checked first (the mouse's motion
  // moves the pointer of the screens, checked with the next key or button)
  if (e.kind != event_report) hash_if_changed(stamp());
  put(stamp(), s);
}

static std::string hex_bytes(const std::string &bytes) {
  std::string s;
  static const char digits[] = "0123456789abcdef";
  for (unsigned char c : bytes) s += digits[c >> 4], s += digits[c & 15];
  return s;
}

static void record_file_read(bool present, const std::string &bytes) {
  if (!out) return;
  if (present ? known_file == file_present && known_bytes == bytes : known_file == file_absent) return;
  known_file = present ? file_present : file_absent;
  known_bytes = bytes;
  put_line(std::string("file hscr.dat ") + (present ? hex_bytes(bytes) : "none"));
}

static void record_file_written(const std::string &bytes) {
  if (!out) return;
  known_file = file_present;
  known_bytes = bytes;
  put_line("wrote hscr.dat " + hex(bytes_hash(bytes)));
}

// The save file: in a replay the recording's, and the program's writing of it checked against the
// recording; else the disk's. A recording keeps both.
static bool store_read(std::string &bytes) {
  bool present;
  if (replaying) {
    present = replay_has_file;
    bytes = replay_file_bytes;
    if (!present) errno = ENOENT;
  } else {
    present = pc_disk_store().read(bytes);
  }
  int err = errno;
  record_file_read(present, present ? bytes : std::string()); // a replay recorded again, too
  errno = err;
  return present;
}

static bool store_write(const std::string &bytes, std::string &why) {
  if (replaying)
    replay_file_written(bytes);
  else if (!pc_disk_store().write(bytes, why))
    return false;
  record_file_written(bytes);
  return true;
}

// A replay's table is its own, in memory: nothing to hold.
static bool store_lock(bool lock) {
  return replaying || pc_disk_store().lock(lock);
}

static pc_tap tap = {on_poll, on_seen, on_ticks, on_time, nullptr, nullptr};
static const pc_store store = {store_read, store_write, store_lock};

static void install() {
  if (replaying) tap.replay_input = replay_input, tap.replay_ticks = replay_ticks;
  pc_set_tap(&tap);
  pc_set_store(&store);
}

uint64_t record_frame_hash() {
  unsigned char rgb[256][3];
  pc_host_palette_rgb(rgb);
  return fnv(&rgb[0][0], sizeof rgb, fnv(vga_memory, sizeof vga_memory));
}
