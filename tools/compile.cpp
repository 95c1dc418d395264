// The compile and decompile commands and the whole-folder build and check.
#include "tools/compile.h"
#include "pc/disk.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "gfx/font.h"
#include "gfx/picture.h"
#include "pc/palette.h"
#include "pc/pc.h"
#include "sets/levelsource.h"
#include "tools/fontsource.h"
#include "tools/picsource.h"
#include "tools/slots.h"

namespace fs = std::filesystem;

static std::string strip_txt(const std::string &name) {
  // "pad1.pic.txt" becomes "pad1.pic"; a name that is nothing but ".txt" stays whole, so the
  // result is never empty for a name that was not.
  if (name.size() > 4 && lower(name.substr(name.size() - 4)) == ".txt")
    return name.substr(0, name.size() - 4);
  return name;
}

// Gives -1 when the size cannot be had, which lets callers tell an unreadable file from one that
// is merely too short.
static long file_size(const std::string &path) {
  std::error_code ec;
  auto n = fs::file_size(path, ec);
  return ec ? -1 : static_cast<long>(n);
}

std::string find_nocase(const std::string &dir, const std::string &name) {
  // With an error_code, a folder that cannot be opened yields no entries instead of an exception,
  // so it looks the same as a folder without the file.
  std::error_code ec;
  std::string want = lower(name);
  for (const auto &e : fs::directory_iterator(dir, ec))
    if (lower(e.path().filename().string()) == want) return e.path().string();
  return "";
}

std::vector<std::string> sources_in(const std::string &dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto &e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && lower(e.path().extension().string()) == ".txt")
      out.push_back(e.path().string());
  // Directory order is unspecified, and the order of level files decides the order of the levels.
  // The sort compares characters, not numbers: "level10.txt" comes before "level2.txt".
  std::sort(out.begin(), out.end());
  return out;
}

// ---- Pictures ----------------------------------------------------------------------------------

static bool picture_of(const std::string &src, const std::string &dataname, std::vector<unsigned char> &pic,
                       diagclass &d) {
  std::string text, why;
  if (!read_file(src, text, why)) {
    error(d, src, 0, "cannot be read");
    return false;
  }
  // Parsing comes first because the slot check needs the finished record. `dataname`, not the
  // source's own name, picks the slot, and a misfit is reported at the line where the pixels
  // start.
  if (!parse_picture(src, text, pic, d)) return false;
  return check_picture_slot(src, picture_pixels_line(text), dataname, pic, d);
}

static bool save_picture(const std::vector<unsigned char> &pic, const std::string &out, diagclass &d) {
  // savepic gets only the base name, so the folder has to be set first. The setting is shared by
  // the whole program and stays in force afterwards.
  pc_setdir(disk_folder_of(out));
  if (!savepic(pic.data(), static_cast<int16_t>(pic.size()), base_name(out).c_str())) {
    error(d, out, 0, "cannot be written");
    return false;
  }
  return true;
}

bool compile_picture(const std::string &src, const std::string &out, diagclass &d) {
  std::vector<unsigned char> pic;
  // The && keeps a picture that fails to parse or to fit its slot from reaching the disk.
  return picture_of(src, base_name(out), pic, d) && save_picture(pic, out, d);
}

// Checks the length against the header before the toolkit loads anything, then trims the buffer to
// the record: width, height, and one byte per pixel. `pic` is changed only on success.
bool read_picture(const std::string &path, std::vector<unsigned char> &pic, diagclass &d) {
  long size = file_size(path);
  if (size < 2) {
    error(d, path, 0, size < 0 ? "cannot be read" : "too short for a picture header");
    return false;
  }
  // The header first, so that a damaged file gets a message saying what is wrong with it.
  unsigned char header[2] = {};
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char *>(header), 2);
  // The bytes are promoted to int, so the product cannot wrap. A 10 x 12 picture must be exactly 2
  // + 120 = 122 bytes; a longer file is refused as well as a shorter one.
  if (header[0] > maxpicside || header[1] > maxpicside || size != 2 + header[0] * header[1]) {
    error(d, path, 0,
          "a " + std::to_string(header[0]) + " x " + std::to_string(header[1]) + " picture is " +
              std::to_string(2 + header[0] * header[1]) + " bytes, the file has " + std::to_string(size) +
              (header[0] > maxpicside || header[1] > maxpicside ? " (and PIC files hold at most 127 x 127)"
                                                                : ""));
    return false;
  }
  // Room for the largest picture allowed, so that loadpic's limit does not depend on the file. At
  // 127 x 127 this is 16131 bytes, which still fits the int16_t length.
  std::vector<unsigned char> buf(2 + maxpicside * maxpicside, 0);
  pc_setdir(disk_folder_of(path));
  if (!loadpic(buf.data(), static_cast<int16_t>(buf.size()), base_name(path).c_str())) {
    error(d, path, 0, "cannot be read");
    return false;
  }
  int w = buf[0], h = buf[1];
  // Drops the unused tail of the buffer: callers walk the vector to its end and take everything
  // after the two header bytes for pixels.
  pic.assign(buf.begin(), buf.begin() + 2 + w * h);
  return true;
}

bool decompile_picture(const std::string &in, const std::string &out, diagclass &d) {
  std::vector<unsigned char> pic;
  if (!read_picture(in, pic, d)) return false;
  std::string text, why;
  if (!write_picture(pic, text, why)) {
    error(d, in, 0, why);
    return false;
  }
  if (!write_file(out, text, why)) {
    error(d, out, 0, "cannot be written");
    return false;
  }
  return true;
}

// ---- Fonts -------------------------------------------------------------------------------------

// The toolkit saves only the current font, so the cells become the current font for the moment of
// saving; the table is ours and is released by us, never by unload_font.
static bool save_cells(const fontsource &f, const std::string &out, diagclass &d) {
  // Releases whatever font is loaded while `font` still points at it; overwriting the pointer
  // first would lose it.
  unload_font();
  std::vector<std::vector<unsigned char>> glyphs(256);
  std::vector<unsigned char *> table(256);
  for (int c = 0; c < 256; c++) {
    // Each cell is laid out as the toolkit keeps it: width, height, then one byte per pixel. Glyph
    // c starts at c * w * h in the ink, so with 8 x 8 cells code 65 starts at 4160.
    glyphs[c].assign(2 + f.w * f.h, 0);
    glyphs[c][0] = static_cast<unsigned char>(f.w);
    glyphs[c][1] = static_cast<unsigned char>(f.h);
    std::copy_n(&f.ink[c * f.w * f.h], f.w * f.h, glyphs[c].begin() + 2);
    table[c] = glyphs[c].data();
  }
  font = table.data();
  xfontsize = static_cast<uint8_t>(f.w);
  yfontsize = static_cast<uint8_t>(f.h);
  pc_setdir(disk_folder_of(out));
  bool ok = save_font(base_name(out).c_str());
  // The table and its glyphs die with this function, so the global pointer must not outlive them.
  // It is cleared on failure too, before the result is looked at.
  font = nullptr;
  if (!ok) error(d, out, 0, "cannot be written");
  return ok;
}

bool compile_font(const std::string &src, const std::string &out, diagclass &d) {
  std::string text, why;
  if (!read_file(src, text, why)) {
    error(d, src, 0, "cannot be read");
    return false;
  }
  fontsource f;
  // The source is parsed before the slot check, which needs the cell size from its "font" line.
  if (!parse_font(src, text, f, d) || !check_font_slot(src, base_name(out), f, d)) return false;
  return save_cells(f, out, d);
}

// Loads a font through the toolkit, copies its cells out and then checks the file's length. The
// check comes last because the cell size is known only after loading. `f` may therefore be filled
// even when the result is false.
static bool read_cells(const std::string &path, fontsource &f, diagclass &d) {
  long size = file_size(path);
  if (size < 2) {
    error(d, path, 0, size < 0 ? "cannot be read" : "too short for a font header");
    return false;
  }
  pc_setdir(disk_folder_of(path));
  if (!load_font(base_name(path).c_str()) || !font) {
    error(d, path, 0, "cannot be loaded");
    return false;
  }
  f.w = xfontsize;
  f.h = yfontsize;
  // Two header bytes, 256 glyphs at one bit per pixel (256 / 8 = 32 times w * h bytes) and a
  // closing zero. For 8 x 8 cells that is 2 + 2048 + 1 = 2051 bytes.
  long want = 2 + 32L * f.w * f.h + 1;
  f.ink.assign(256 * f.w * f.h, 0);
  for (int c = 0; c < 256; c++)
    for (int k = 0; k < f.w * f.h; k++) f.ink[c * f.w * f.h + k] = font[c][2 + k] != 0;
  // Only now may the font go: the size and the cells above were read from the toolkit's globals.
  unload_font();
  std::ifstream in(path, std::ios::binary);
  in.seekg(want - 1);
  // A file that ends before this byte gives end-of-file, which is not 0, so it fails this test as
  // well as the length test.
  int last = in.get();
  if (size != want || last != 0) {
    error(d, path, 0,
          "a font of " + std::to_string(f.w) + " x " + std::to_string(f.h) + " cells is " +
              std::to_string(want) + " bytes ending in a zero byte; the file has " + std::to_string(size));
    return false;
  }
  return true;
}

bool decompile_font(const std::string &in, const std::string &out, diagclass &d) {
  fontsource f;
  if (!read_cells(in, f, d)) return false;
  std::string why;
  // write_font leaves out glyphs without ink. Nothing is lost, as parse_font starts with every
  // cell clear.
  if (!write_file(out, write_font(f), why)) {
    error(d, out, 0, "cannot be written");
    return false;
  }
  return true;
}

// ---- Levels ------------------------------------------------------------------------------------

static bool write_bytes(const std::string &path, const std::vector<unsigned char> &bytes, diagclass &d) {
  std::string why;
  // Building the string from a range keeps zero bytes, which a C string would stop at.
  if (!write_file(path, std::string(bytes.begin(), bytes.end()), why)) {
    error(d, path, 0, "cannot be written");
    return false;
  }
  return true;
}

namespace {

// The levels of sources or folders of them, in that order; false (with errors) when one cannot be read.
bool parse_sources(const std::vector<std::string> &srcs, std::vector<std::string> &files,
                   std::vector<levelrec> &levels, diagclass &d) {
  for (const std::string &s : srcs) {
    // A folder is replaced by its sources at its own place in the list, so files and folders can
    // be mixed without disturbing the order.
    if (fs::is_directory(s)) {
      std::vector<std::string> in = sources_in(s);
      files.insert(files.end(), in.begin(), in.end());
    } else {
      files.push_back(s);
    }
  }
  bool ok = true;
  for (const std::string &f : files) {
    std::string text, why;
    if (!read_file(f, text, why)) {
      error(d, f, 0, "cannot be read");
      ok = false;
      continue;
    }
    // The parse stands before `&& ok` so that it still runs after an earlier failure and its
    // errors are reported too.
    ok = parse_levels(f, text, levels, d) && ok;
  }
  return ok;
}

} // namespace

bool compile_levels(const std::vector<std::string> &srcs, const std::string &out, diagclass &d) {
  std::vector<std::string> files;
  std::vector<levelrec> levels;
  if (!parse_sources(srcs, files, levels, d)) return false;
  // The levels are checked as one set, so complaints are filed under the first source, or under
  // the output when a folder gave no sources at all. Nothing is written if this fails.
  if (!lint_levels(levels, files.empty() ? out : files.front(), d)) return false;
  return write_bytes(out, encode_levels(levels), d);
}

static bool read_levels(const std::string &path, std::vector<levelrec> &levels, diagclass &d) {
  std::string text, why;
  if (!read_file(path, text, why)) {
    error(d, path, 0, "cannot be read");
    return false;
  }
  if (!decode_levels(std::vector<unsigned char>(text.begin(), text.end()), levels, why)) {
    error(d, path, 0, why);
    return false;
  }
  return true;
}

bool decompile_levels(const std::string &in, const std::string &out, diagclass &d) {
  std::vector<levelrec> levels;
  if (!read_levels(in, levels, d)) return false;
  std::string why;
  if (!write_file(out, write_levels(levels), why)) {
    error(d, out, 0, "cannot be written");
    return false;
  }
  return true;
}

// ---- The whole folder --------------------------------------------------------------------------

bool build_all(const std::string &srcdir, const std::string &outdir, diagclass &d) {
  std::error_code ec;
  fs::create_directories(outdir, ec);
  if (ec) {
    error(d, outdir, 0, "cannot be created");
    return false;
  }
  bool ok = true;
  int pictures = 0, fonts = 0;
  std::vector<unsigned char> pads[2];
  std::string padsrc[2];
  for (const std::string &src : sources_in(srcdir + "/pictures")) {
    std::string name = strip_txt(base_name(src));
    std::vector<unsigned char> pic;
    // The two halves of compile_picture are called separately here because the pads' bytes are
    // needed again below.
    if (!picture_of(src, name, pic, d) || !save_picture(pic, outdir + "/" + name, d)) {
      ok = false;
      continue;
    }
    pictures++;
    for (int p = 0; p < 2; p++)
      if (lower(name) == "pad" + std::to_string(p + 1) + ".pic") {
        pads[p] = pic;
        padsrc[p] = src;
      }
  }
  // The sizes can be compared only when both pads were compiled in this run; an empty vector has
  // no header to read.
  if (!pads[0].empty() && !pads[1].empty() && (pads[0][0] != pads[1][0] || pads[0][1] != pads[1][1])) {
    error(d, padsrc[1], 0,
          "both pads must be the same size: pad2.pic is " + std::to_string(pads[1][0]) + " x " +
              std::to_string(pads[1][1]) + ", pad1.pic " + std::to_string(pads[0][0]) + " x " +
              std::to_string(pads[0][1]));
    ok = false;
  }
  for (const std::string &src : sources_in(srcdir + "/fonts")) {
    // Picture sources carry the data file's extension in their names, but font sources do not:
    // "x.pic.txt" gives "x.pic", while "x.txt" gives "x.BLF".
    if (compile_font(src, outdir + "/" + strip_txt(base_name(src)) + ".BLF", d))
      fonts++;
    else
      ok = false;
  }
  std::vector<std::string> levelsrcs = sources_in(srcdir + "/levels");
  // Without level sources an existing LEVELS.DAT is left alone.
  if (!levelsrcs.empty()) ok = compile_levels(levelsrcs, outdir + "/LEVELS.DAT", d) && ok;

  std::string missing;
  // Looks at the folder rather than at what was just built, so files from an earlier run count as
  // present. Gaps are only a warning and do not make the build fail.
  for (const slotclass &s : datafiles)
    if (find_nocase(outdir, s.name).empty()) missing += std::string(missing.empty() ? "" : ", ") + s.name;
  if (!missing.empty()) warning(d, outdir, 0, "no source yet for " + missing);
  std::printf("tiptoo-assets: %d pictures, %d fonts%s into %s\n", pictures, fonts,
              levelsrcs.empty() ? "" : " and the levels", outdir.c_str());
  return ok;
}

namespace {

// The brightness of a colour as the eye weighs the DAC's red, green and blue (0 to 63).
double brightness(int colour) {
  const unsigned char *c = vga_default_palette[colour];
  // The weights add up to 1, so the result keeps the DAC's range: full white gives 63, full red
  // 0.299 * 63 = 18.8.
  return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
}

// The mean brightness of a picture's pixels, colour 0 left out when `sprite`; -1 for no pixels.
double mean_brightness(const std::vector<unsigned char> &pic, bool sprite) {
  double sum = 0;
  int n = 0;
  // Starts at 2 to step over the width and height, which are not colours.
  for (size_t i = 2; i < pic.size(); i++)
    if (!sprite || pic[i] != 0) {
      sum += brightness(pic[i]);
      n++;
    }
  return n == 0 ? -1 : sum / n;
}

std::string one_decimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

} // namespace

// Compares mean brightnesses, ball over background. A missing or unreadable ball, or one with no
// brightness, gives true and leaves `figures` untouched; backgrounds that cannot be read are
// skipped.
bool check_contrast(const std::string &datadir, diagclass &d, std::string &figures) {
  diagclass quiet; // a missing or broken file is the slot check's to report
  std::vector<unsigned char> ball;
  std::string ballpath = find_nocase(datadir, "ball1.pic");
  if (ballpath.empty() || !read_picture(ballpath, ball, quiet)) return true;
  const double b = mean_brightness(ball, true);
  if (b <= 0) return true;
  int hi = -1, lo = -1;
  for (size_t i = 2; i < ball.size(); i++)
    if (ball[i] != 0) {
      // `hi` and `lo` hold colour numbers, not brightnesses; -1 means none seen yet and must be
      // tested first, as it is no index into the palette.
      if (hi < 0 || brightness(ball[i]) > brightness(hi)) hi = ball[i];
      if (lo < 0 || brightness(ball[i]) < brightness(lo)) lo = ball[i];
    }
  bool ok = true;
  figures = "the ball (" + one_decimal(b) + ", its colours " + one_decimal(brightness(lo)) + " to " +
            one_decimal(brightness(hi)) + ") against each background:";
  for (int n = 1; n <= 15; n++) {
    const std::string name = "BACKG" + std::to_string(n) + ".PIC";
    std::vector<unsigned char> pic;
    std::string path = find_nocase(datadir, name);
    if (path.empty() || !read_picture(path, pic, quiet)) continue;
    const double g = mean_brightness(pic, false);
    // A black background would divide by zero, so it counts as 99.9, which is also the cap. A ball
    // of 30.0 on a background of 12.0 gives 2.5 and fails; on 10.0 it gives 3.0 and passes.
    const double ratio = g <= 0 ? 99.9 : std::min(99.9, b / g);
    figures += std::string(n == 1 ? " " : ", ") + std::to_string(n) + ": " + one_decimal(ratio);
    // The unrounded ratio is compared, so 2.96 fails although it prints as 3.0.
    if (ratio < ball_contrast) {
      error(d, path, 0,
            "the ball is lost on this background: its pixels are " + one_decimal(ratio) +
                " times as bright as the background's (ball " + one_decimal(b) + ", colours " +
                one_decimal(brightness(lo)) + " to " + one_decimal(brightness(hi)) + "; background " +
                one_decimal(g) + "); it needs " + one_decimal(ball_contrast) + " or more");
      ok = false;
    }
  }
  return ok;
}

bool check_data(const std::string &datadir, diagclass &d) {
  bool ok = true;
  std::vector<unsigned char> pads[2];
  diagclass quiet;
  std::string padpath[2] = {find_nocase(datadir, "pad1.pic"), find_nocase(datadir, "pad2.pic")};
  // The pads are read quietly, since the loop below reads them again and reports any damage. Both
  // reads must succeed before the headers are compared.
  if (!padpath[0].empty() && !padpath[1].empty() && read_picture(padpath[0], pads[0], quiet) &&
      read_picture(padpath[1], pads[1], quiet) && (pads[0][0] != pads[1][0] || pads[0][1] != pads[1][1])) {
    error(d, padpath[1], 0, "both pads must be the same size, as pad1.pic");
    ok = false;
  }
  for (const slotclass &s : datafiles) {
    std::string path = find_nocase(datadir, s.name);
    if (path.empty()) {
      error(d, datadir, 0, std::string(s.name) + " (" + s.what + ") is missing");
      ok = false;
      continue;
    }
    if (s.kind == slotkind::picfile) {
      std::vector<unsigned char> pic;
      // `ok` stands last so that every file is checked even after a failure, while the slot check
      // runs only on a picture that could be read.
      ok = read_picture(path, pic, d) && check_picture_slot(path, 0, s.name, pic, d) && ok;
    } else if (s.kind == slotkind::fontfile) {
      fontsource f;
      ok = read_cells(path, f, d) && check_font_slot(path, s.name, f, d) && ok;
    } else {
      std::vector<levelrec> levels;
      ok = read_levels(path, levels, d) && lint_levels(levels, path, d) && ok;
    }
  }
  std::string figures;
  // The contrast check is called first so that it runs whatever `ok` is. Its figures are dropped
  // here; a caller that wants them calls check_contrast itself.
  return check_contrast(datadir, d, figures) && ok;
}
