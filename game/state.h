// The game's state: the ball, brick and shot records, their arrays, every game global, the game loop's
// counters and the sprite set. Any game module and the program's top level may read and write these;
// only state.cpp defines them. Two names keep the original's spelling, attatched and pill_probabillity: the state lines are named
// after the globals, and the tests and recordings read them so.
#pragma once

#include <cstdint>

#include "game/datafiles.h"

// One ball. Its picture is drawn with its top-left pixel at (x - 2, y - 2).
struct ballclass {
  int16_t x, y;
  int16_t xi, yi; // velocity in pixels per frame
  int16_t stuck;  // not 0 while the magnetic pad holds it
  int16_t stuckx; // while held: x - padx when it was caught
  int16_t stucky; // while held: y when it was caught
  uint8_t type;   // ball picture 0 to 5
};

// One brick: the top-left pixel of its picture and its type 0 to 9.
struct brickclass {
  int16_t x, y;
  uint8_t type;
};

// One shot: the top-left pixel of the shot picture.
struct shotclass {
  int16_t x, y;
};

constexpr int maxbricks = 200, maxballs = 9, maxshots = 14;

// Live entries stand at the front (numbricks, numballs, numshots); removing one moves the later
// entries down one place.
extern brickclass brick[maxbricks];
extern ballclass ball[maxballs];
extern shotclass shot[maxshots];

extern uint32_t score;
extern int8_t lives;          // the one in play included; -1 after Esc
extern int16_t current_level; // from 0
extern int8_t numlevels;      // first byte of LEVELS.DAT, signed
extern int8_t quitting;       // 1 after Esc
extern int16_t dead;          // 1 ends the current life
extern int16_t numbricks;     // standing bricks, unbreakable ones included
extern int16_t breakables;    // breakable bricks standing; the level ends at 0
// One broken brick in this many starts a capsule, when none is falling.
extern int16_t pill_probabillity;
extern int16_t brickchanged; // brick just broken by the ball being moved, -1 for none
extern int8_t numballs;
extern int8_t ballspeed;   // 5 at each life start, 2 to 6
extern int16_t attatched;  // 1 while the ball waits on the pad
extern int16_t stickyball; // magnetic pad
extern int8_t fireball;
extern int16_t gotguns;
extern int16_t newballxi;
extern int16_t padx, pady, xpadsize;
extern int8_t widepad; // extra pad copies, 0 to 6
extern int8_t padpic;  // 0 plain pad, 1 gun pad
extern int16_t padmoved;
extern int16_t bp;         // mouse buttons read once per frame
extern int16_t cycle;      // frame parity
extern int8_t pilltype;    // falling capsule 0 to 5, -2, -3; -1 for none
extern int8_t pillpictype; // its picture slot 0 to 7
extern int16_t pillx, pilly;
extern int8_t numshots;
extern int8_t nocando; // 1 when a picture block could not be allocated

// The game loop's own counters for one game, kept with the rest of the state so that the ball code, the
// state lines and the program's top level reach them; the game loop resets and drives them.
struct gameloopstate {
  uint16_t count;       // tick count at the end of the previous frame's wait
  uint16_t accel_delay; // frames of the life, modulo 300: the speed-up
  int16_t bouncecount;  // frames since a ball last broke a brick, bounced off the pad or was held
  int16_t scorechange;  // the run: bricks broken by balls since the last pad bounce
  int8_t doneonce;      // 1 once the waiting ball has been placed on the pad this life
  int8_t moving;        // start-of-game wait: the mouse moved
  float angle;          // pad bounce scratch, single precision
  ballclass tempball;   // swap space for removing a lost ball
  int8_t started;       // 1 once the game had its pictures and began; 0 when it could not start
};
extern gameloopstate loop;

// The sprite set: picture records in buffers of the sizes in datafiles.h, loaded from the files named
// there slot by slot.
extern unsigned char ballpic[6][ballpicsize];
extern unsigned char pad[2][padpicsize];
extern unsigned char *brickpic[10]; // heap blocks of blockpicsize, one game's lifetime
extern unsigned char *pill[8];      // heap blocks of blockpicsize, one game's lifetime
extern unsigned char shotpic[shotpicsize];
extern unsigned char backg[backgsize];

// Allocates the 10 brick blocks, then the 8 capsule blocks (zero-filled). A block that cannot be
// had sets nocando to 1 and stays nullptr; the others are still allocated.
void alloc_picture_blocks();
// Frees the 8 capsule blocks, then the 10 brick blocks, and leaves the pointers nullptr.
void free_picture_blocks();
// Loads every sprite but backg, in the order the game has always loaded them. Needs the 18 blocks.
// Returns false when a picture could not be read (its buffer is then left as it was).
bool load_pictures();

