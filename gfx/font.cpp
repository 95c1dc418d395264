// The current font: 256 glyph pictures of one cell size, loaded from and saved to BLF files.
#include "gfx/font.h"

#include "gfx/bitstream.h"
#include "pc/pc.h"

#include <cstdio>
#include <cstring>
#include <new>

unsigned char **font = nullptr;
uint8_t xfontsize = 0, yfontsize = 0;

// Releases the glyph records present and the table.
static void release(unsigned char **table) {
  for (int c = 0; c < 256; ++c) delete[] table[c];
  delete[] table;
}

int8_t load_font(const char *name) {
  std::FILE *in = pc_fopen(name, "rb");
  unsigned char header[2];
  // A missing file, or one without its two size bytes, leaves no font and the sizes as they were;
  // the text of the screen stays invisible rather than drawn from nothing.
  if (in == nullptr || std::fread(header, 1, 2, in) != 2) {
    if (in != nullptr) std::fclose(in);
    unload_font();
    return 0;
  }
  xfontsize = header[0];
  yfontsize = header[1];
  unload_font();
  const int pixels = xfontsize * yfontsize;
  auto **table = new (std::nothrow) unsigned char *[256]();
  bool ok = table != nullptr;
  if (ok) {
    // Every record is tried, even after one has failed, and then all are released together.
    for (int c = 0; c < 256; ++c) {
      table[c] = new (std::nothrow) unsigned char[pixels + 2];
      ok = ok && table[c] != nullptr;
    }
    if (!ok) release(table);
  }
  if (ok) {
    // A truncated file reads on as set bits: readbit gives eight 1s, then -1 for good, both stored
    // as ink; once it gives -1 the rest is ink without asking it again for every bit.
    bool ended = false;
    for (int c = 0; c < 256; ++c) {
      unsigned char *glyph = table[c];
      glyph[0] = xfontsize;
      glyph[1] = yfontsize;
      int k = 0;
      for (int bit; k < pixels && !ended; ++k) {
        bit = readbit(in);
        ended = bit == -1;
        glyph[2 + k] = bit != 0 ? 1 : 0;
      }
      std::memset(glyph + 2 + k, 1, static_cast<std::size_t>(pixels - k));
    }
    font = table;
  }
  std::fclose(in);
  return ok ? 1 : 0;
}

bool save_font(const char *name) {
  if (font == nullptr) return false;
  std::FILE *out = pc_fopen(name, "wb");
  if (out == nullptr) return false;
  std::fputc(xfontsize, out);
  std::fputc(yfontsize, out);
  const int pixels = xfontsize * yfontsize;
  for (int c = 0; c < 256; ++c) {
    // A glyph smaller than the cell (a font put together in memory) is written padded with clear bits.
    const unsigned char *glyph = font[c];
    const int own = glyph != nullptr ? glyph[0] * glyph[1] : 0;
    for (int k = 0; k < pixels; ++k) writebit(out, static_cast<int8_t>(k < own && glyph[2 + k] != 0));
  }
  writebit(out, -1);
  const bool ok = !std::ferror(out);
  return std::fclose(out) == 0 && ok;
}

void unload_font() {
  if (font == nullptr) return;
  release(font);
  font = nullptr;
}
