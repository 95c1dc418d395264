// The table of every data file the game reads and the capacity of the buffer that holds it.
#include "tools/slots.h"

#include <cctype>

#define PIC(name, cap, w, h, what)                                                                           \
  { name, slotkind::picfile, cap, w, h, false, what }

// Where a picture is loaded into several buffers, the smallest one counts: the help pages load the
// pad, a ball, three bricks, the capsules and the shot into their 200-byte picture buffer as well.
const slotclass slots[] = {
    PIC("ball1.pic", 83, 5, 5, "ball, drawn centred on the ball's position"),
    PIC("ball2.pic", 83, 5, 5, "ball"),
    PIC("ball3.pic", 83, 5, 5, "ball"),
    PIC("ball4.pic", 83, 5, 5, "ball"),
    PIC("ball5.pic", 83, 5, 5, "ball"),
    PIC("ball6.pic", 83, 5, 5, "ball"),
    PIC("pad1.pic", 162, 0, 0, "the plain pad"),
    PIC("pad2.pic", 162, 0, 0, "the pad with guns"),
    PIC("brick1.pic", 98, 16, 6, "brick type 0"),
    PIC("brick2.pic", 98, 16, 6, "the tough brick, types 7 to 9"),
    PIC("brick3.pic", 98, 16, 6, "brick type 1"),
    PIC("brick4.pic", 98, 16, 6, "brick type 2"),
    PIC("brick5.pic", 98, 16, 6, "brick type 3"),
    PIC("brick6.pic", 98, 16, 6, "brick type 4"),
    PIC("brick7.pic", 98, 16, 6, "brick type 5"),
    PIC("brick8.pic", 98, 16, 6, "the unbreakable brick, type 6"),
    PIC("pill1.pic", 98, 0, 0, "capsule: magnetic pad"),
    PIC("pill2.pic", 98, 0, 0, "capsule: next level"),
    PIC("pill3.pic", 98, 0, 0, "capsule: fireball"),
    PIC("pill4.pic", 98, 0, 0, "capsule: extra pad"),
    PIC("pill5.pic", 98, 0, 0, "capsule: wider pad"),
    PIC("pill6.pic", 98, 0, 0, "capsule: slower balls"),
    PIC("pill7.pic", 98, 0, 0, "capsule: two more balls"),
    PIC("pill8.pic", 98, 0, 0, "capsule: guns (the silver one)"),
    PIC("shot.pic", 42, 0, 0, "the fireball that the guns shoot"),
    PIC("pointer.pic", 122, 0, 0, "menu and help pointer, hot spot top-left"),
    PIC("letter1.pic", 630, 0, 0, "title letter T"),
    PIC("letter2.pic", 630, 0, 0, "title letter i"),
    PIC("letter3.pic", 630, 0, 0, "title letter p"),
    PIC("letter4.pic", 630, 0, 0, "title letter t"),
    PIC("letter5.pic", 630, 0, 0, "title letter o"),
    PIC("letter6.pic", 630, 0, 0, "title letter o"),
    PIC("left.pic", 220, 0, 0, "help button: previous page"),
    PIC("right.pic", 220, 0, 0, "help button: next page"),
    PIC("done.pic", 220, 0, 0, "help button: leave"),
    PIC("underhlp.pic", 200, 0, 0, "help screen tile"),
    PIC("BACKG1.PIC", 4000, 0, 0, "playfield tile, levels 1, 16, 31, ..."),
    PIC("BACKG2.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG3.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG4.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG5.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG6.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG7.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG8.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG9.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG10.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG11.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG12.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG13.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG14.PIC", 4000, 0, 0, "playfield tile"),
    PIC("BACKG15.PIC", 4000, 0, 0, "playfield tile, levels 15, 30, ..."),
    // The fonts: the main font and the help font have fixed cells; the high-score table's panel of
    // 25 by 13 cells must fit the 320 x 200 screen.
    {"11X12.BLF", slotkind::fontfile, 0, 11, 12, false, "the main font"},
    {"6X6.BLF", slotkind::fontfile, 0, 6, 6, false, "help and credits font"},
    {"SCRIB.BLF", slotkind::fontfile, 0, 12, 15, true, "high-score table font"},
    {"LEVELS.DAT", slotkind::levelfile, 0, 0, 0, false, "the levels"},
};
const int numslots = sizeof slots / sizeof slots[0];

std::string lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const slotclass *find_slot(const std::string &name) {
  std::string l = lower(name);
  for (int i = 0; i < numslots; i++)
    if (lower(slots[i].name) == l) return &slots[i];
  return nullptr;
}
