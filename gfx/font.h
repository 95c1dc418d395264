// The current font: 256 glyph pictures of one cell size, loaded from and saved to BLF files.
#pragma once

#include <cstdint>

// Glyph table, entry c the picture record of character c with pixels 0 or 1; nullptr when no font.
extern unsigned char **font;
// The cell size of the font file last read (kept after a failed load or an unload).
extern uint8_t xfontsize, yfontsize;

// Loads the font and makes it current: 1 on success, 0 when memory ran out or the file is missing.
int8_t load_font(const char *name);
// Writes the current font as a BLF file; nothing when no font is current. False when it cannot write.
bool save_font(const char *name);
void unload_font();
