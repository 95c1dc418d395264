// VGA memory, the BIOS video services and the DAC: the mode switch opens and closes the host's display.
#include "pc/backend.h"
#include "pc/palette.h"
#include "pc/pc.h"

#include <cstring>
#include <string>

unsigned char vga_memory[64000];

static int video_mode = 3;
static unsigned char dac[256][3];
static uint32_t dac_generation;
// The machine starts with the default palette loaded, as the BIOS leaves it.
[[maybe_unused]] static const bool dac_loaded = (std::memcpy(dac, vga_default_palette, sizeof dac), true);
static int cursor_column, cursor_row;

void bios_setmode(int mode) {
  mode &= 0x7f; // bit 7 asks the BIOS to keep video memory; we clear it anyway
  if (mode == 19) {
    std::memset(vga_memory, 0, sizeof vga_memory);
    std::memcpy(dac, vga_default_palette, sizeof dac);
    dac_generation++;
    if (video_mode != 19) pc_open_display();
  } else if (video_mode == 19) {
    pc_close_display();
  }
  video_mode = mode;
  cursor_column = cursor_row = 0;
}

int bios_getmode() {
  return video_mode;
}

void bios_setcursor(int column, int row) {
  cursor_column = column;
  cursor_row = row;
}

void dac_setcolour(int reg, int r, int g, int b) {
  // The DAC takes the register number's low byte and the low six bits of each value.
  unsigned char *entry = dac[reg & 0xff];
  entry[0] = static_cast<unsigned char>(r & 63);
  entry[1] = static_cast<unsigned char>(g & 63);
  entry[2] = static_cast<unsigned char>(b & 63);
  dac_generation++;
}

void dac_getcolour(int reg, unsigned char *r, unsigned char *g, unsigned char *b) {
  const unsigned char *entry = dac[reg & 0xff];
  *r = entry[0];
  *g = entry[1];
  *b = entry[2];
}

void dos_putchar(unsigned char c) {
  std::fputc(c, stdout);
  std::fflush(stdout);
}

void pc_host_palette_rgb(unsigned char rgb[256][3]) {
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) rgb[i][c] = static_cast<unsigned char>((dac[i][c] << 2) | (dac[i][c] >> 4));
}

uint32_t pc_host_palette_generation() {
  return dac_generation;
}
