// The eighteen help pages of the how-to-play screen: their lines and pictures. Fixed text only.
#pragma once

constexpr int numhelppages = 18, maxhelplines = 16, maxhelpline = 52;

struct helppage {
  const char *picture; // the picture file, or nullptr for a page of text only
  int numlines;
  const char *text[maxhelplines];
};

extern const helppage helppages[numhelppages];
