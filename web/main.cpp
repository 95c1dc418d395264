// The page's entry: the game on the web backend; in the page's test mode ("--script FILE", given by
// the JavaScript host) the headless runner plays the script on virtual time instead, as natively.
#include "headless/headless.h"
#include "pc/pc.h"
#include "record/record.h"
#include "web/web.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
  // the host puts the data, and the stored hscr.dat, in one folder, as on the PC
  pc_setdir("/tiptoo");
  if (argc == 3 && std::strcmp(argv[1], "--script") == 0) {
    std::string why;
    script played;
    if (!headless_load_script(argv[2], played, why)) {
      std::fprintf(stderr, "tiptoo: %s\n", why.c_str());
      return 2;
    }
    host_set_backend(headless_backend());
    if (played.recording) replay_start(std::move(played), std::string("recording ") + argv[2], false);
  } else {
    host_set_backend(web_backend());
  }
  int status = game_main();
  if (bios_getmode() == 19) bios_setmode(3);
  std::fflush(stdout);
  // Once the program has slept, main's return reaches no one (Asyncify resumed it from a timer); exit
  // tells the page that the game has ended.
  std::exit(status);
}
