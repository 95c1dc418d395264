// Every data file the program reads: its name, what it holds, the buffer it is loaded into and the size
// the game's geometry needs; and which picture each sprite slot takes. The one table that the game, its
// start-up check, the screens and the asset compiler share. Reads and writes nothing.
#pragma once

#include "game/geometry.h"

// The buffers pictures are loaded into, in bytes: a picture fits when 2 + width x height is no more.
constexpr int ballpicsize = 83, padpicsize = 162, blockpicsize = 98, shotpicsize = 42, backgsize = 4000;
constexpr int pointerpicsize = 122, letterpicsize = 630, buttonpicsize = 220;
// The how-to-play screen's tile and the picture of a page.
constexpr int helppicsize = 200;
// The playfield tiles BACKG1.PIC to BACKG15.PIC, taken in turn level by level.
constexpr int numbackgrounds = 15;

enum class slotkind { picfile, fontfile, levelfile };

// One data file. For a picture `capacity` is the smallest buffer the program loads it into (the help
// pages load the pad, a ball, three bricks, the capsules and the shot into their 200-byte buffer as
// well); `width`/`height`, when not 0, are the only size that fits the game's geometry. For a font they
// are the cell size, exact or, with `at_most`, the most.
struct slotclass {
  const char *name;
  slotkind kind;
  int capacity;
  int width, height;
  bool at_most;
  const char *what;
};

constexpr slotclass picture(const char *name, int capacity, const char *what, int w = 0, int h = 0) {
  return {name, slotkind::picfile, capacity, w, h, false, what};
}

inline constexpr slotclass datafiles[] = {
    picture("ball1.pic", ballpicsize, "ball, drawn centred on the ball's position", 5, 5),
    picture("ball2.pic", ballpicsize, "ball", 5, 5),
    picture("ball3.pic", ballpicsize, "ball", 5, 5),
    picture("ball4.pic", ballpicsize, "ball", 5, 5),
    picture("ball5.pic", ballpicsize, "ball", 5, 5),
    picture("ball6.pic", ballpicsize, "ball", 5, 5),
    picture("pad1.pic", padpicsize, "the plain pad"),
    picture("pad2.pic", padpicsize, "the pad with guns"),
    picture("brick1.pic", blockpicsize, "brick type 0", brickwidth, brickheight),
    picture("brick2.pic", blockpicsize, "the tough brick, types 7 to 9", brickwidth, brickheight),
    picture("brick3.pic", blockpicsize, "brick type 1", brickwidth, brickheight),
    picture("brick4.pic", blockpicsize, "brick type 2", brickwidth, brickheight),
    picture("brick5.pic", blockpicsize, "brick type 3", brickwidth, brickheight),
    picture("brick6.pic", blockpicsize, "brick type 4", brickwidth, brickheight),
    picture("brick7.pic", blockpicsize, "brick type 5", brickwidth, brickheight),
    picture("brick8.pic", blockpicsize, "the unbreakable brick, type 6", brickwidth, brickheight),
    picture("pill1.pic", blockpicsize, "capsule: magnetic pad"),
    picture("pill2.pic", blockpicsize, "capsule: next level"),
    picture("pill3.pic", blockpicsize, "capsule: fireball"),
    picture("pill4.pic", blockpicsize, "capsule: extra pad"),
    picture("pill5.pic", blockpicsize, "capsule: wider pad"),
    picture("pill6.pic", blockpicsize, "capsule: slower balls"),
    picture("pill7.pic", blockpicsize, "capsule: two more balls"),
    picture("pill8.pic", blockpicsize, "capsule: guns (the silver one)"),
    picture("shot.pic", shotpicsize, "the fireball that the guns shoot"),
    picture("pointer.pic", pointerpicsize, "menu and help pointer, hot spot top-left"),
    picture("letter1.pic", letterpicsize, "title letter T"),
    picture("letter2.pic", letterpicsize, "title letter i"),
    picture("letter3.pic", letterpicsize, "title letter p"),
    picture("letter4.pic", letterpicsize, "title letter t"),
    picture("letter5.pic", letterpicsize, "title letter o"),
    picture("letter6.pic", letterpicsize, "title letter o"),
    picture("left.pic", buttonpicsize, "help button: previous page"),
    picture("right.pic", buttonpicsize, "help button: next page"),
    picture("done.pic", buttonpicsize, "help button: leave"),
    picture("underhlp.pic", helppicsize, "help screen tile"),
    picture("BACKG1.PIC", backgsize, "playfield tile, levels 1, 16, 31, ..."),
    picture("BACKG2.PIC", backgsize, "playfield tile"),
    picture("BACKG3.PIC", backgsize, "playfield tile"),
    picture("BACKG4.PIC", backgsize, "playfield tile"),
    picture("BACKG5.PIC", backgsize, "playfield tile"),
    picture("BACKG6.PIC", backgsize, "playfield tile"),
    picture("BACKG7.PIC", backgsize, "playfield tile"),
    picture("BACKG8.PIC", backgsize, "playfield tile"),
    picture("BACKG9.PIC", backgsize, "playfield tile"),
    picture("BACKG10.PIC", backgsize, "playfield tile"),
    picture("BACKG11.PIC", backgsize, "playfield tile"),
    picture("BACKG12.PIC", backgsize, "playfield tile"),
    picture("BACKG13.PIC", backgsize, "playfield tile"),
    picture("BACKG14.PIC", backgsize, "playfield tile"),
    picture("BACKG15.PIC", backgsize, "playfield tile, levels 15, 30, ..."),
    // The main font and the help font have fixed cells; the high-score table's panel of 25 by 13 cells
    // must fit the 320 x 200 screen.
    {"11X12.BLF", slotkind::fontfile, 0, 11, 12, false, "the main font"},
    {"6X6.BLF", slotkind::fontfile, 0, 6, 6, false, "help and credits font"},
    {"SCRIB.BLF", slotkind::fontfile, 0, 12, 15, true, "high-score table font"},
    {"LEVELS.DAT", slotkind::levelfile, 0, 0, 0, false, "the levels"},
};

// The pictures of the sprite set, slot by slot: a ball's type, a brick's type and a capsule's picture
// slot pick theirs. Types 7, 8 and 9 (one, two and three hits) share one brick picture.
inline constexpr const char *pillfile[8] = {"pill7.pic", "pill3.pic", "pill5.pic", "pill6.pic",
                                            "pill1.pic", "pill8.pic", "pill2.pic", "pill4.pic"};
inline constexpr const char *ballfile[6] = {"ball1.pic", "ball2.pic", "ball3.pic",
                                            "ball4.pic", "ball5.pic", "ball6.pic"};
inline constexpr const char *brickfile[10] = {"brick1.pic", "brick3.pic", "brick4.pic", "brick5.pic",
                                              "brick6.pic", "brick7.pic", "brick8.pic", "brick2.pic",
                                              "brick2.pic", "brick2.pic"};
inline constexpr const char *padfile[2] = {"pad1.pic", "pad2.pic"};
inline constexpr const char *shotfile = "shot.pic";
