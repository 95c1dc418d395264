// The default DAC palette of mode 13h, compiled in: what the BIOS loads at every switch to mode 19.
#pragma once

extern const unsigned char vga_default_palette[256][3];
