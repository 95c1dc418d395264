// The high-score reader on any bytes, from memory and from the file "hscr.dat" (which must agree);
// the table it gives is written out and read back unchanged.
#include <cstring>
#include <string>

#include "frontend/hsfile.h"
#include "fuzzfile.h"

static bool same(const hstable &a, const hstable &b) {
  if (a.numscores != b.numscores) return false;
  for (int i = 0; i < a.numscores; i++)
    if (a.highscore[i] != b.highscore[i] || std::strcmp(a.pname[i], b.pname[i]) != 0) return false;
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  hstable fromdata, fromfile, again;
  parse_high_scores(data, size, fromdata);
  if (fromdata.numscores < 0 || fromdata.numscores > maxscores) std::abort();
  for (int i = 0; i < fromdata.numscores; i++) {
    size_t n = strnlen(fromdata.pname[i], nameslot);
    if (n > static_cast<size_t>(maxnamelength)) std::abort();
    for (size_t k = 0; k < n; k++)
      if (fromdata.pname[i][k] < 32 || fromdata.pname[i][k] > 126) std::abort();
  }
  fuzz_put_file("hscr.dat", data, size);
  read_high_scores(fromfile);
  if (!same(fromdata, fromfile)) std::abort();

  std::string text = format_high_scores(fromdata);
  parse_high_scores(reinterpret_cast<const unsigned char *>(text.data()), text.size(), again);
  if (!same(fromdata, again)) std::abort();
  return 0;
}
