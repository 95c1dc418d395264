// The page's entry: the game on the web backend; in the page's test mode ("--script FILE", given by
// the JavaScript host) the headless runner plays the script on virtual time instead, as natively.
// A level set from the page's address or the player's disk comes as "--levels NAME FILE...", its
// sources put in the program's folders by the host (web/sets.js); a source to edit as "--edit FILE"
// (web/edit.js), which the editor saves in place for the host to hand back to the player.
#include "editor/editor.h"
#include "headless/headless.h"
#include "pc/pc.h"
#include "record/record.h"
#include "sets/levelset.h"
#include "web/web.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The set compiled and handed to the PC; false with every fault on stderr as "FILE:LINE: error:
// what", each source named as the player named it, which the page shows.
static bool use_levels(const char *name, char **files, int count) {
  std::vector<levelsource> sources;
  diagclass d;
  for (int i = 0; i < count; i++) {
    std::string text, why;
    if (read_file(files[i], text, why))
      sources.push_back({base_name(files[i]), text});
    else
      d.errors.push_back(why);
  }
  levelset set;
  if (d.errors.empty() && compile_levelset(name, sources, set, d)) {
    pc_use_levels(set.bytes, set.table);
    return true;
  }
  for (const std::string &e : d.errors) std::fprintf(stderr, "%s\n", e.c_str());
  return false;
}

int main(int argc, char **argv) {
  // the host puts the data, and the stored score tables, in one folder, as on the PC
  pc_setdir("/tiptoo");
  const char *edit = nullptr;
  if (argc == 3 && std::strcmp(argv[1], "--script") == 0) {
    std::string why;
    script played;
    if (!headless_load_script(argv[2], played, why)) {
      std::fprintf(stderr, "tiptoo: %s\n", why.c_str());
      return 2;
    }
    host_set_backend(headless_backend());
    if (played.recording) replay_start(std::move(played), std::string("recording ") + argv[2], false);
  } else if (argc == 3 && std::strcmp(argv[1], "--edit") == 0) {
    edit = argv[2];
    host_set_backend(web_backend());
  } else {
    if (argc >= 4 && std::strcmp(argv[1], "--levels") == 0 && !use_levels(argv[2], argv + 3, argc - 3))
      return 2;
    host_set_backend(web_backend());
  }
  int status = edit ? editor_main(edit) : game_main();
  if (bios_getmode() == 19) bios_setmode(3);
  std::fflush(stdout);
  // Once the program has slept, main's return reaches no one (Asyncify resumed it from a timer); exit
  // tells the page that the game has ended.
  std::exit(status);
}
