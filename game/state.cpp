// The game's globals and sprite set, with their initial values; see state.h.
#include "game/state.h"

#include <new>

#include "gfx/picture.h"

brickclass brick[maxbricks];
ballclass ball[maxballs];
// handle_shots adds a pair only while numshots is under 13, so a count of 12 grows to 14 and fills
// this array exactly.
shotclass shot[maxshots];

uint32_t score = 0;
int8_t lives = 0;
int16_t current_level = 0;
int8_t numlevels = 0;
int8_t quitting = 0;
int16_t dead = 0;
int16_t numbricks = 0;
int16_t breakables = 0;
int16_t pill_probabillity = 0;
// Starts at -1 because 0 is a valid brick index.
int16_t brickchanged = -1;
int8_t numballs = 0;
int8_t ballspeed = 5;
int16_t attatched = 0;
int16_t stickyball = 0;
int8_t fireball = 0;
int16_t gotguns = 0;
int16_t newballxi = 0;
int16_t padx = 0, pady = 0, xpadsize = 0;
int8_t widepad = 0;
int8_t padpic = 0;
int16_t padmoved = 0;
int16_t bp = 0;
int16_t cycle = 0;
int8_t pilltype = -1;
int8_t pillpictype = 0;
int16_t pillx = 0, pilly = 0;
int8_t numshots = 0;
int8_t nocando = 0;

gameloopstate loop = {};

unsigned char ballpic[6][ballpicsize];
unsigned char pad[2][padpicsize];
unsigned char *brickpic[10];
unsigned char *pill[8];
unsigned char shotpic[shotpicsize];
unsigned char backg[backgsize];

static unsigned char *newblock() {
  // The trailing parentheses zero the block, so until a picture is loaded its header reads 0 x 0
  // and put draws nothing from it.
  unsigned char *b = new (std::nothrow) unsigned char[blockpicsize]();
  if (b == nullptr) nocando = 1;
  return b;
}

void alloc_picture_blocks() {
  for (auto &b : brickpic) b = newblock();
  for (auto &b : pill) b = newblock();
}

void free_picture_blocks() {
  // Deleting nullptr does nothing, so this works after a partly failed allocation and when called
  // twice.
  for (auto &b : pill) {
    delete[] b;
    b = nullptr;
  }
  for (auto &b : brickpic) {
    delete[] b;
    b = nullptr;
  }
}

bool load_pictures() {
  bool ok = true;
  // The load stands before && ok, so one failure does not skip the later pictures; a null block
  // skips only its own load.
  for (int i = 0; i < 8; i++) ok = pill[i] != nullptr && loadpic(pill[i], blockpicsize, pillfile[i]) && ok;
  for (int i = 0; i < 6; i++) ok = loadpic(ballpic[i], ballpicsize, ballfile[i]) && ok;
  for (int i = 0; i < 10; i++)
    ok = brickpic[i] != nullptr && loadpic(brickpic[i], blockpicsize, brickfile[i]) && ok;
  for (int i = 0; i < 2; i++) ok = loadpic(pad[i], padpicsize, padfile[i]) && ok;
  ok = loadpic(shotpic, shotpicsize, shotfile) && ok;
  return ok;
}
