// tiptoo-assets: the asset compiler. Turns the text sources in assets/ into the game's data files
// (PIC pictures, BLF fonts, LEVELS.DAT) and the desktop icon, turns data files back into sources,
// checks a data folder and draws contact sheets.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "headless/headless.h"
#include "pc/backend.h"
#include "sets/text.h"
#include "tools/compile.h"
#include "tools/icon.h"
#include "tools/sheet.h"

// Takes the first argument as the command and passes the rest to the function that does the work.
// One diagclass gathers the messages of a run; finish prints them and turns the outcome into the
// exit status. That status is 0 for success, 1 when the work failed and 2 when the command line
// could not be understood, in which case no work was started.
static const char usage[] =
    "usage: tiptoo-assets COMMAND ...\n"
    "  compile-picture SRC.txt OUT.pic      text art to a PIC file (the name picks the slot checked)\n"
    "  compile-font SRC.txt OUT.BLF         glyph sheet to a BLF font\n"
    "  compile-levels SRC... OUT.DAT        level sources (files or folders of *.txt, in name order)\n"
    "  decompile-picture IN.pic OUT.txt     and back again\n"
    "  decompile-font IN.BLF OUT.txt\n"
    "  decompile-levels IN.DAT OUT.txt\n"
    "  build SRCDIR OUTDIR                  every source under SRCDIR/pictures, fonts, levels\n"
    "  icon SRC.txt SIZE OUT.png|OUT.h      the icon, SIZE pixels square (a whole multiple of its side),\n"
    "                                       as a PNG or as the window's RGBA bytes\n"
    "  check DATADIR                        every file the game reads is there and fits its slot\n"
    "  sheet pictures|fonts|levels|all DATADIR OUT [--scale N] [--columns N] [--levels FIRST-LAST]\n"
    "                                       contact sheets as PNG (for 'all', OUT is a folder)\n";

static int finish(const diagclass &d, bool ok) {
  for (const std::string &w : d.warnings) std::fprintf(stderr, "%s\n", w.c_str());
  for (const std::string &e : d.errors) std::fprintf(stderr, "%s\n", e.c_str());
  // Warnings alone leave the status at 0. A recorded error gives 1 even if the function returned
  // true.
  return ok && d.errors.empty() ? 0 : 1;
}

// Sorts options from positional arguments, which may come in any order among each other, then
// draws the sheet or sheets asked for.
static int sheet(std::vector<std::string> a, diagclass &d) {
  int scale = 1, columns = 8, first = 0, last = 0;
  std::vector<std::string> pos;
  for (size_t i = 0; i < a.size(); i++) {
    long v = 0;
    // An option whose value is missing or outside 1 to 16 is not taken here and ends up among the
    // positional arguments. "levels DATA OUT --scale 17" thus has five of them, and the count
    // below answers with the usage text.
    if ((a[i] == "--scale" || a[i] == "--columns") && i + 1 < a.size() && number(a[i + 1], v) && v > 0 &&
        v <= 16) {
      (a[i] == "--scale" ? scale : columns) = static_cast<int>(v);
      i++;
    } else if (a[i] == "--levels" && i + 1 < a.size()) {
      std::string r = a[++i];
      size_t dash = r.find('-');
      long f = 0, l = 0;
      // "3-7" gives 3 and 7. Without a dash, substr takes the whole text, and "3" stands for first
      // and last alike.
      if (!number(r.substr(0, dash), f) || (dash != std::string::npos && !number(r.substr(dash + 1), l))) {
        std::fprintf(stderr, "tiptoo-assets: --levels takes FIRST or FIRST-LAST\n");
        return 2;
      }
      first = static_cast<int>(f);
      last = dash == std::string::npos ? first : static_cast<int>(l);
    } else {
      pos.push_back(a[i]);
    }
  }
  if (pos.size() != 3) {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::string &what = pos[0], &data = pos[1], &out = pos[2];
  bool ok = true;
  if (what == "pictures")
    ok = sheet_pictures(data, out, d);
  else if (what == "fonts")
    ok = sheet_fonts(data, out, d);
  else if (what == "levels")
    ok = sheet_levels(data, out, scale, columns, first, last, d);
  else if (what == "all") {
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    ok = sheet_pictures(data, out + "/pictures.png", d);
    // The call comes before `&& ok`, so a sheet that fails does not keep the later ones from being
    // drawn.
    ok = sheet_fonts(data, out + "/fonts.png", d) && ok;
    ok = sheet_levels(data, out + "/levels.png", scale, columns, first, last, d) && ok;
  } else {
    std::fputs(usage, stderr);
    return 2;
  }
  return finish(d, ok);
}

int main(int argc, char **argv) {
  host_set_backend(headless_backend()); // the sheets are drawn on the PC, unseen
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  std::string cmd = a[0];
  a.erase(a.begin());
  diagclass d;
  // Runs a command of exactly two paths. The functions passed to it share one signature, so a new
  // command of that shape needs only a line below.
  auto two = [&](bool (*f)(const std::string &, const std::string &, diagclass &)) {
    if (a.size() != 2) {
      std::fputs(usage, stderr);
      return 2;
    }
    return finish(d, f(a[0], a[1], d));
  };
  if (cmd == "compile-picture") return two(compile_picture);
  if (cmd == "compile-font") return two(compile_font);
  if (cmd == "decompile-picture") return two(decompile_picture);
  if (cmd == "decompile-font") return two(decompile_font);
  if (cmd == "decompile-levels") return two(decompile_levels);
  if (cmd == "build") return two(build_all);
  if (cmd == "compile-levels" && a.size() >= 2) {
    // The last argument is the output and must be taken off, or it would be read as one more level
    // source.
    std::string out = a.back();
    a.pop_back();
    return finish(d, compile_levels(a, out, d));
  }
  if (cmd == "check" && a.size() == 1) {
    bool ok = check_data(a[0], d);
    std::string figures;
    diagclass quiet;
    // A second run just for the figures, which check_data does not hand out. Its errors go to
    // `quiet` because check_data has already put the same ones in `d`. The figures are printed
    // even when the check failed, and stay empty without a usable ball.
    check_contrast(a[0], quiet, figures);
    if (!figures.empty()) std::printf("tiptoo-assets: %s\n", figures.c_str());
    if (ok)
      std::printf("tiptoo-assets: every file the game reads is in %s and fits its slot\n", a[0].c_str());
    return finish(d, ok);
  }
  if (cmd == "icon" && a.size() == 3) {
    long size = 0;
    if (!number(a[1], size)) {
      std::fprintf(stderr, "tiptoo-assets: icon: \"%s\" is not a size in pixels\n", a[1].c_str());
      return 2;
    }
    return finish(d, compile_icon(a[0], static_cast<int>(size), a[2], d));
  }
  if (cmd == "sheet") return sheet(a, d);
  // Reached by an unknown command, and also by compile-levels, check or icon with the wrong number
  // of arguments.
  std::fputs(usage, stderr);
  return 2;
}
