// Test support: the test process gets a save folder of its own before anything asks where files live,
// so a test that saves scores in this process never writes into the build's data folder, where a
// player's hscr.dat may be; and the PC in this process runs headless, on virtual time.
#include "headless/headless.h"
#include "pc/backend.h"
#include "tests/support/runner.h"

#include <cstdlib>

namespace {

const bool private_save = [] {
  std::string dir = make_temp_dir();
  if (!dir.empty()) setenv("TIPTOO_SAVE_DIR", dir.c_str(), 1);
  return true;
}();

const bool headless_chosen = (host_set_backend(headless_backend()), true);

} // namespace
