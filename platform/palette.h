// The default DAC palette of mode 13h, compiled in; only the VGA module and tests read it.
#pragma once

extern const unsigned char vga_default_palette[256][3];
