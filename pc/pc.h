// The PC that the game runs on: VGA memory and BIOS video, the BIOS tick and the timer chip, the
// mouse driver, the console keyboard, a busy wait and the data files. Everything above pc/ reaches
// the host only through this header; the backends behind it (SDL2 window, headless runner) are chosen
// at start and are invisible here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// ---- VGA -------------------------------------------------------------------------------------------

// Mode 13h video memory: 200 rows of 320 bytes, pixel (x, y) at y * 320 + x, visible as written.
extern unsigned char vga_memory[64000];

// BIOS video service 00h. Mode 19 opens the display, cleared, with the default palette; any other mode
// is text mode and closes it. The machine starts in mode 3.
void bios_setmode(int mode);
// BIOS video service 0Fh: the current mode number.
int bios_getmode();
// BIOS video service 02h: the text cursor on page 0 (nothing shows it while mode 19 is on).
void bios_setcursor(int column, int row);
// BIOS video service 10h/10h: one DAC register, 6-bit values (the caller reduces them).
void dac_setcolour(int reg, int r, int g, int b);
// The DAC register as it stands, 6-bit values.
void dac_getcolour(int reg, unsigned char *r, unsigned char *g, unsigned char *b);
// DOS service 02h: one character to the standard output.
void dos_putchar(unsigned char c);

// ---- Timer -----------------------------------------------------------------------------------------

// The BIOS tick count, advancing 1,193,180 / divisor times a second (18.2065 at the standard divisor).
uint32_t bios_ticks();
// The same count without the poll that lets the machine run, for a program busy with work of its own
// that looks after the machine once a tick: a headless run's virtual time stands still meanwhile.
uint32_t bios_ticks_unpolled();
// Timer channel 0 divisor (0 stands for 65,536, the standard rate).
void pit_setdivisor(uint16_t divisor);
// Calendar time in seconds (virtual in a headless run: the same at every start, then advancing with
// virtual time).
int64_t dos_time();
// Busy wait of about ms milliseconds.
void pc_delay(int ms);

// ---- Mouse driver (interrupt 33h) ------------------------------------------------------------------

// 00h: reset; position to the middle of the screen (320, 100), limits to the whole screen, cursor hidden.
void mouse_reset();
// 01h / 02h: show or hide the driver's cursor (the game never shows it; nothing is drawn for it).
void mouse_showcursor(int show);
// 1Fh: disable the driver; returns the status word's low byte (1Fh).
int mouse_disable();
// 0Bh: motion in mickeys since the last call, then cleared.
void mouse_motion(int16_t *dx, int16_t *dy);
// 03h: position in driver units (x 0 to 639, y 0 to 199) and the button bits (1 left, 2 right, 4 middle).
void mouse_status(int16_t *x, int16_t *y, int16_t *buttons);
// 04h: position in driver units, kept inside the limits.
void mouse_setposition(int x, int y);
// 07h and 08h: limits in driver units (minimum and maximum in either order).
void mouse_sethlimits(int min, int max);
void mouse_setvlimits(int min, int max);

// ---- Console keyboard ------------------------------------------------------------------------------

// Not 0 while a key code is waiting in the buffer; never waits.
int kbd_hit();
// The next key code, 0 to 255, waiting until there is one. An extended key gives 0, then its scan code.
int kbd_read();
// Interrupt 09h called from software: if the keyboard port's last byte is a key press, that key is put
// into the buffer again.
void kbd_reprocess();
// BIOS keyboard service 02h: the shift flags (bit 0 right Shift ... bit 7 Insert).
int kbd_shiftflags();
// Port 60h: the last scan code the keyboard sent, bit 7 set for a release.
int kbd_port60();
// BIOS keyboard service 03h/05h: typematic rate 0 to 31 and delay 0 to 3.
void kbd_settypematic(int rate, int delay);

// ---- Files -----------------------------------------------------------------------------------------

// Opens a data file by bare name, letter case ignored. Reading looks in the save folder first (where
// "hscr.dat" lives), then the data folder; writing goes to the save folder. nullptr when it cannot.
std::FILE *pc_fopen(const char *name, const char *mode);
// Replaces the file `name` in the save folder with `size` bytes, whole or not at all (temporary file,
// flushed, renamed over the old one). On failure returns false, leaves the old file as it was and
// says why in `why`.
bool pc_writefile(const char *name, const void *data, std::size_t size, std::string &why);
// DOS service 5Ch, as with SHARE loaded: holds "hscr.dat" for this program from a read to the write
// that follows it, so that another copy of the game saving meanwhile waits for it; `lock` false lets
// go. False when the file cannot be held (any other name, or no save folder): the program goes on.
bool pc_lockfile(const char *name, bool lock);
// The folder the data files are read from, and the one "hscr.dat" is written to.
const std::string &pc_datadir();
const std::string &pc_savedir();
// The folders looked in for the data, for a message about a missing file ("a, b, c").
const std::string &pc_searched();
// Points both folders at `dir` (the asset compiler and tests use this).
void pc_setdir(const std::string &dir);
// A player's level set in place of the data folder's LEVELS.DAT: the program reads `levels` (the
// file's bytes) under that name, and its score table is kept in the save folder as `table` (a bare
// name) instead of "hscr.dat". Empty `levels` gives the data folder's own file and "hscr.dat" back.
void pc_use_levels(const std::string &levels, const std::string &table);
// The name the score table is kept under in the save folder, for a message about it.
const std::string &pc_table_name();

// ---- The machine itself ----------------------------------------------------------------------------

// Lets the machine run: takes the host's events, presents the frame buffer when it has changed and a
// display frame is due, and in the headless runner advances virtual time. Every routine above that
// reads time or input calls it; long loops that read nothing may call it too.
void pc_poll();
// The game's state as text lines for the headless runner's "state" event; the PC never reads it.
void pc_set_state_writer(void (*writer)(std::FILE *out));
// Tells the player what the game itself cannot show, as a failed save: on stderr, and where the
// player looks while playing (the window's title for a few seconds, a line on the page).
void pc_tell(const std::string &message);
// The window's title from now on: "Tiptoo!" until a program names itself otherwise.
void pc_set_title(const std::string &title);
// Stops the program before or after the display is open: the message on stderr (and in a message
// box where there is no terminal), the display closed, exit status 1.
[[noreturn]] void pc_fatal(const std::string &message);

// The window's close, as a DOS program hooks Ctrl+Break: a program that would lose work by ending at
// once (the editor, with changes unsaved) takes it, and reads each close as a request; while it does
// not, a close ends the program as leaving from the menu would. A replay's closes stop the replay.
void pc_take_close(bool take);
// Whether the window was closed since the last look (a close is read once).
bool pc_close_requested();

// The program itself, started by the host once the machine is set up; its result is the exit status.
int game_main();
