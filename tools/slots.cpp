// Finding a data file of the game's table by name.
#include "tools/slots.h"

#include <cctype>

std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const slotclass *find_slot(const std::string &name) {
  std::string l = lower(name);
  for (const slotclass &s : datafiles)
    if (lower(s.name) == l) return &s;
  return nullptr;
}
