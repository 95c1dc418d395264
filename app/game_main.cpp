// The program's life from start to exit: the data check, the start-up, the menu loop, the game cycle
// with the high-score check and the continue prompt, and the way out.
#include <cstdio>

#include "frontend/credits.h"
#include "frontend/help.h"
#include "frontend/highscore.h"
#include "frontend/menu.h"
#include "frontend/opening.h"
#include "game/datacheck.h"
#include "game/keys.h"
#include "game/loop.h"
#include "game/state.h"
#include "game/statewrite.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "pc/pc.h"

namespace {

// Menu result 0: games one after another while the player answers the continue prompt with Y.
void game_cycle() {
  int16_t continuing = 0;
  do {
    quitting = 0;
    cls();
    play_game(continuing);
    // A game that could not start goes back to the menu: a score of 0 would otherwise still earn a
    // place in a table with room and ask for a name.
    if (loop.started == 0) break;
    // After every game, a game left with Esc included.
    test_high_scores(score);
    // The prompt only when the lives ran out with levels left.
    if (numlevels > current_level && quitting == 0)
      continuing = static_cast<int16_t>(continue_game());
    else
      continuing = 0;
  } while (continuing != 0);
}

} // namespace

int game_main() {
  // Every file is checked before the display opens, so a bad one is reported on a plain terminal.
  std::string fault = check_data_files();
  if (!fault.empty()) pc_fatal(fault);
  pc_set_state_writer(write_state);

  loadpic(backg, backgsize, "BACKG1.PIC");
  std::FILE *levels = pc_fopen("LEVELS.DAT", "rb");
  if (levels == nullptr) pc_fatal("LEVELS.DAT in " + pc_datadir() + ": missing or unreadable");
  int first = std::fgetc(levels);
  std::fclose(levels);
  numlevels = static_cast<int8_t>(first == EOF ? 0 : first);
  load_font("11X12.BLF");
  uint8_t smode = csmode();
  initscrn(19);
  opscreen();
  initmouse();

  bool done = false;
  while (!done) {
    // Keys typed during the last screen or game must not choose an option.
    clearkeys();
    switch (mainmenu()) {
    case 0:
      game_cycle();
      break;
    case 1:
      show_high_score_list();
      break;
    case 2:
      show_credits();
      break;
    case 3:
      explain_game();
      break;
    case 4:
      done = true;
      break;
    default:
      break;
    }
  }

  opscreen();
  unload_font();
  initscrn(static_cast<int8_t>(smode));
  return 0;
}
