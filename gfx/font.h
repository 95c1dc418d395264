// The current font: 256 glyph pictures of one cell size, loaded from and saved to BLF files.
#pragma once

#include <cstdint>

// Glyph table, entry c the picture record of character c with pixels 0 or 1; nullptr when no font.
extern unsigned char **font;
// The cell size of the font file last read (kept after a failed load or an unload).
extern uint8_t xfontsize, yfontsize;

// Loads the font and makes it current: 1 on success. 0 when the file cannot be opened or lacks its two
// size bytes (no font is left current, the sizes stay as they were) or when memory ran out (no font,
// the sizes those of the file). A cell of width or height 0 loads 256 empty glyphs; a file that ends
// early loads the missing bits as ink, as the original does.
int8_t load_font(const char *name);
// Writes the current font as a BLF file. False, and no file, when no font is current; false when the
// file cannot be written.
bool save_font(const char *name);
void unload_font();
