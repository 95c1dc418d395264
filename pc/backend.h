// The boundary between the emulated PC and the host that shows it: what a backend (SDL2 window,
// headless runner, a web page) provides, and what the PC offers backends. The game never includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// ---- What a backend provides -----------------------------------------------------------------------

struct host_backend {
  // The switch to mode 19 opens the display (the frame buffer and DAC are already cleared and set);
  // false when it cannot, with the reason in `why` (the PC then stops with it).
  bool (*open_display)(const char **why);
  // The switch back to text mode, and pc_fatal, close it. Called only while it is open.
  void (*close_display)();
  // Takes the host's events (passing them to the PC through the pc_host_* calls below) and presents
  // the frame buffer when it has changed and a display frame is due. May sleep briefly when the
  // program is only waiting. Called from pc_poll.
  void (*poll)();
  // Monotonic clock in nanoseconds; only differences matter.
  int64_t (*clock_ns)();
  // Lets `ns` nanoseconds pass (pc_delay), taking events meanwhile.
  void (*wait_ns)(int64_t ns);
  // Calendar time in seconds since 1970.
  int64_t (*calendar_time)();
  // A message for a player with no terminal attached (may do nothing).
  void (*message_box)(const char *title, const char *text);
  // A passing word where the player looks (the window's title for a few seconds, a line on the page);
  // it is on stderr already. May do nothing.
  void (*tell)(const char *text);
  // The window's title, for a program that names what it shows (the editor's file and its unsaved
  // mark); may do nothing where there is no title (the headless runner).
  void (*set_title)(const char *title);
};

// Chosen once, before anything runs the PC, by each program: the game's main, the tools, the tests.
void host_set_backend(const host_backend *backend);
const host_backend &host();
// The mode switch opens and closes the display through the machine, which so knows, when the program
// stops, whether there is a display to close.
void pc_open_display();
void pc_close_display();

// ---- What the PC offers backends -------------------------------------------------------------------

// The DAC as 8-bit red, green, blue per register (6-bit values widened as a VGA monitor shows them).
void pc_host_palette_rgb(unsigned char rgb[256][3]);
// Counts every change of the DAC, so a presenter can tell whether the palette moved since its last look.
uint32_t pc_host_palette_generation();
// The BIOS tick count at the backend's clock now, without polling; and how many nanoseconds of the
// clock remain until the count reaches `tick` (0 when it has).
uint32_t pc_host_ticks();
int64_t pc_host_ns_to_tick(uint32_t tick);
// The clock instant before which the count stays as pc_host_ticks last gave it (0 when that is not
// known, as after a change of rate or in a replay): until then nothing that waits for a tick is due.
int64_t pc_host_ticks_hold_until();
// True while mode 19 is on (the display is open).
bool pc_host_display_on();

// What the desktop tells the PC, as one kind of event through one entry: a backend hands over each
// input as it receives it. A replay gives the program its recording's input instead, so then the
// desktop's reaches nothing, but Esc or a closed window stop the replay.
enum pc_event_kind {
  event_motion,    // the mouse moved `a`, `b` mickeys (the mouse reports it at its rate)
  event_button,    // button `a` (0 left, 1 right, 2 middle) pressed (`b` 1) or released (`b` 0)
  event_key,       // the key of PC scan code `a` (set 1) pressed (`b` 1) or released: this moves port
                   // 60h and the shift flags, and puts nothing into the key buffer
  event_keystroke, // one keystroke into the BIOS key buffer: character code `a` (0 for an extended
                   // key), scan code `b`; dropped when the buffer is full, as the BIOS does
  event_locks,     // Caps, Num and Scroll Lock as the host keyboard has them (bits 6, 5, 4 of `a`)
  event_close,     // the window closed: the program ends as leaving from the menu would, or reads it
                   // as a request when it takes closes (pc_take_close)
  // What reaches the devices, from the mouse or a replay: a recording watches these.
  event_report,  // the mouse reports `a`, `b` mickeys to its driver
  event_buttons, // the mouse's buttons are now the bits `a` (1 left, 2 right, 4 middle)
};

struct pc_event {
  pc_event_kind kind;
  int a = 0, b = 0;
};

void pc_send(const pc_event &e);

// A mouse that reports at most `per_second` times: motion between reports waits for the next one,
// due in pc_host_ns_to_mouse_report nanoseconds (-1 when none waits), so a backend that sleeps wakes
// for it.
void pc_host_mouse_reports(int per_second);
int64_t pc_host_ns_to_mouse_report();
// The mouse position in driver units, for a backend that converts a target into motion.
void pc_host_mouse_position(int *x, int *y);

// The keyboard and the mouse as when the PC was switched on: no key waiting or held, no lock, no
// button, nothing waiting to be reported, the mouse in the middle. Tests start each case so.
void pc_reset_input();

// The PC scan code of the key that types `c` on a US keyboard (0 when none does).
unsigned char pc_host_scan_of_char(unsigned char c);
// The typematic setting the program asked for: delay in milliseconds and repeats per second (times 10).
void pc_host_typematic(int *delay_ms, int *rate_x10);

// For a backend whose save folder does not outlast the program (the web page): every file that
// pc_writefile replaces is handed to `keep` too, to be kept whole or not at all where it lasts; a
// false from it, with the reason in `why`, fails the write.
void pc_host_keep_files(bool (*keep)(const char *name, const void *data, std::size_t size, std::string &why));

// Ends the program as leaving from the menu would: no file is half-written, since every write is whole.
[[noreturn]] void pc_host_quit(int status);

// The writer the game registered for its state (nullptr when none).
void (*pc_host_state_writer())(std::FILE *out);
