// The help pages' lines and pictures, page by page.
#include "frontend/helppages.h"

// A line of two spaces is an empty line. The lines stand exactly as the game has always shown them,
// the original's spelling ("attatched") included.
// clang-format off
const helppage helppages[numhelppages] = {
    // page 0
    {nullptr, 14, {
        "Tiptoo is a beautifully simple and extremely",
        "addictive game.  This is how it works:",
        "When playing, you will see a large array of",
        "bricks at the top of the screen.  At the bottom",
        "of the screen you will also see a flat pad with",
        "a ballpic attatched to it.  If you push the mouse",
        "button, the ballpic will start flying toward the",
        "top of the screen.  When it hits a brick, it",
        "will bounce back down toward the bottom of the",
        "screen, after breaking the brick.",
        "  ",
        "The object of the game is to break every",
        "brick on the screen.  Once you've done that,",
        "you are sent on to the next level.",
    }},
    // page 1
    {nullptr, 7, {
        "You will also see that there are capsules",
        "trapped inside some of the bricks, which fall",
        "down after you break the bricks they're trapped",
        "in.  If you catch these capsules, they will",
        "reward you by doing things such as slowing the",
        "ballpic down, widening your pad, giving you guns",
        "to shoot the bricks with, and many more!",
    }},
    // page 2
    {"PAD1.PIC", 2, {
        "This is the pad that you rescue the ballpic",
        "with.  You can control it with the mouse",
    }},
    // page 3
    {"BALL1.PIC", 4, {
        "This is the ballpic with which you can",
        "break the bricks.  Just don't let it",
        "hit the bottom of the screen, or you'll",
        "loose a life.",
    }},
    // page 4
    {"BRICK1.PIC", 3, {
        "This is one of the many bricks that you",
        "can break.  They come in several colours,",
        "but they are all the same size and shape.",
    }},
    // page 5
    {"BRICK2.PIC", 3, {
        "This brick is a bit tougher than most of",
        "the others.  You may have to hit it two or",
        "three times to break it.",
    }},
    // page 6
    {"BRICK8.PIC", 3, {
        "This brick is very special because it can't",
        "be broken.  Of course, you don't have to",
        "break it to finish the level.",
    }},
    // page 7
    {"PILL1.PIC", 1, {
        "This capsule makes your pad magnetic.",
    }},
    // page 8
    {"PILL2.PIC", 1, {
        "This capsule sends you to the next level.",
    }},
    // page 9
    {"PILL3.PIC", 2, {
        "This capsule makes the ballpic hot enough",
        "to drill through the bricks.",
    }},
    // page 10
    {"PILL4.PIC", 1, {
        "This capsule will give you an extra pad.",
    }},
    // page 11
    {"PILL5.PIC", 1, {
        "This capsule makes your pad wider.",
    }},
    // page 12
    {"PILL6.PIC", 1, {
        "This capsule slows the ballpic down.",
    }},
    // page 13
    {"PILL7.PIC", 2, {
        "This capsule divides your ballpic to give",
        "you two more.",
    }},
    // page 14
    {"PILL8.PIC", 1, {
        "This capsule gives you guns to shoot with.",
    }},
    // page 15
    {"SHOT.PIC", 2, {
        "This is one of the fireballs that you can",
        "shoot with if you catch the silver capsule.",
    }},
    // page 16
    {nullptr, 15, {
        "SCORING:",
        "  ",
        "Every time you break a brick, the amount that",
        "your score changes by is increased by one.  Every",
        "time the ballpic hits your pad, this amount is set",
        "back to zero.  For example, if you break six",
        "bricks, but the ballpic touches your pad after every",
        "one, your score will increase by (1+1+1+1+1+1) = 6",
        "points.  If, however, you break six bricks",
        "without the ballpic touching the pad, your score",
        "will increase by (1+2+3+4+5+6) = 21 points.",
        "  ",
        "You will also receive points for catching any",
        "capsules that fall.  Their values are between",
        "five and thirty points.",
    }},
    // page 17
    {nullptr, 14, {
        "KEYS:",
        "  ",
        "While playing the game, you can use the following",
        "keys:",
        "[ESC] ......................... Quits.",
        "[TAB] ....... Skips to the next level.",
        "[SPACE] ............. Pauses the game.",
        "  ",
        "The following keys can be used with the menus:",
        "[ESC] ............. Exits the program.",
        "[ENTER] ............. Starts the game.",
        "[H] .... Lets you see the high scores.",
        "[?] ....... Explains the game for you.",
        "[C] ........... Shows you the credits.",
    }},
};
// clang-format on
