// One game from a chosen level, straight into play.
#include "app/one_game.h"

#include <cstdio>

#include "game/loop.h"
#include "game/state.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/keyboard.h"
#include "pc/pc.h"

void play_one_game(int first) {
  std::FILE *levels = pc_fopen("LEVELS.DAT", "rb");
  int count = levels == nullptr ? EOF : std::fgetc(levels);
  if (levels != nullptr) std::fclose(levels);
  numlevels = static_cast<int8_t>(count == EOF ? 0 : count);
  load_font("11X12.BLF");
  // Keys typed before the game must not steer it.
  clearkeys();
  quitting = 0;
  cls();
  current_level = static_cast<int16_t>(first);
  play_game(1);
}
