#!/usr/bin/env python3
# The bot that played the corpus's games: it runs the real program headless again and again, reads the
# game's state at the tick it has reached, steers the pad under the ball or a falling capsule, and at
# the end records the whole game with --record. New recordings are made with it; to record the corpus
# again after a change that is meant to alter frames, run tests/replays/rerecord instead.
#   tests/replays/bot.py BUILD/tiptoo NAME...     (names below; no name: all of them)
import os, re, shutil, subprocess, sys, tempfile

here = os.path.dirname(os.path.abspath(__file__))
exe = os.path.abspath(sys.argv[1])
data = os.path.join(os.path.dirname(exe), 'data')
work = tempfile.mkdtemp(prefix='tiptoo-bot-')


def run(events, extra_args=(), hscr=None):
    """Runs the program over `events` (tick, text) in a fresh folder; returns (status, folder)."""
    d = tempfile.mkdtemp(dir=work)
    for f in os.listdir(data):
        if f.lower() != 'hscr.dat':
            shutil.copy(os.path.join(data, f), d)
    os.mkdir(d + '/save')
    if hscr is not None:
        open(d + '/save/hscr.dat', 'w', newline='').write(hscr)
    with open(d + '/run.script', 'w') as s:
        for tick, text in sorted(events, key=lambda e: e[0]):
            s.write('%d %s\n' % (tick, text))
    env = dict(os.environ, TIPTOO_SAVE_DIR=d + '/save')
    r = subprocess.run([exe, '--headless', '--script', d + '/run.script'] + list(extra_args), cwd=d,
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return r.returncode, d, r.stderr.decode()


def state_at(events, tick, hscr):
    status, d, err = run(events + [(tick, 'state s.txt'), (tick, 'quit')], hscr=hscr)
    text = open(d + '/s.txt').read() if os.path.exists(d + '/s.txt') else ''
    shutil.rmtree(d)
    g = {}
    for line in text.splitlines():
        w = line.split()
        if len(w) == 2:
            g[w[0]] = int(w[1])
        elif w and w[0] == 'ball' and 'ball' not in g:
            g['ball'] = (int(w[3]), int(w[5]), int(w[7]), int(w[9]))
    return g


class game:
    def __init__(self, hscr=None):
        self.events = []
        self.t = 0
        self.hscr = hscr
        self.seen = set()

    def at(self, dt, *texts):
        self.t += dt
        for text in texts:
            self.events.append((self.t, text))

    def click(self, x, y):
        self.at(2, 'moveto %d %d' % (x, y))
        self.at(2, 'press left')
        self.at(1, 'release left')

    def play(self, ticks, skip_after=None, aim=0, lose=True):
        """Steers the pad for `ticks` ticks, then away from the ball until the game has waited for a key
        a while (the last life lost); Tab ends a level that has lasted `skip_after` ticks."""
        end, last_count, still, level, level_start = self.t + ticks, None, 0, None, self.t
        while still < 75 and (lose or self.t < end):
            g = state_at(self.events, self.t, self.hscr)
            if not g:
                break
            still = still + 1 if g.get('count') == last_count else 0
            last_count = g.get('count')
            if still:
                self.at(2)
                continue
            if g['current_level'] != level:
                level, level_start = g['current_level'], self.t
            if g['pilltype'] != -1:
                self.seen.add(g['pilltype'])
            x, y, xi, yi = g.get('ball', (100, 100, 0, 0))
            # where the ball comes down, bounced off the side walls
            if yi > 0:
                x += xi * (g['pady'] - y) // yi
                while x < 30 or x > 188:
                    x = 60 - x if x < 30 else 376 - x
            target = x + aim
            if g['pilltype'] != -1 and (y < 110 or yi < 0 or g['attatched']):
                target = g['pillx'] + 7
            if self.t >= end:
                target = 185 if x < 110 else 30
            dx = max(-60, min(60, target - (g['padx'] + g['xpadsize'] // 2)))
            texts = ['move %d 0' % dx] if dx else []
            if g['attatched'] and g['pilltype'] == -1:
                texts.append('press left')
            if skip_after and self.t - level_start > skip_after:
                texts.append('key tab')
                level_start = self.t + 1000
            self.at(1, *texts)
            self.at(1, 'release left') if 'press left' in texts else self.at(1)
            if g.get('bouncecount', 0) == 0:
                aim = (aim + 5) % 13 - 6


def keys_help_credits():
    # The menu by keys: the scores, the credits, every help page forth and back, then Exit.
    g = game()
    g.at(80, 'key "h"')
    g.at(30, 'key space')
    g.at(20, 'key "c"')
    g.at(120, 'key space')
    g.at(20, 'key "?"')
    for _ in range(6):
        g.at(12, 'key right')
    for _ in range(6):
        g.at(12, 'key left')
    g.at(12, 'key esc')
    g.at(30, 'key esc')
    return g


FULL_TABLE = ''.join('Top%d\r\n%d\r\n' % (i, 90000 - 1000 * i) for i in range(10))


def mouse_menu_game():
    # The menu by mouse: the scores, the credits, the help pages, a game lost, a new high score named,
    # no continue, and Exit clicked.
    g = game(hscr='Ann\r\n300\r\nBob\r\n200\r\n')
    g.at(85)
    g.click(150, 95)
    g.at(30, 'press left')
    g.at(1, 'release left')
    g.click(150, 120)
    g.at(60, 'press left')
    g.at(1, 'release left')
    g.click(150, 145)
    g.click(176, 192)
    g.click(176, 192)
    g.click(136, 192)
    g.click(156, 192)
    g.click(150, 70)
    g.at(30)
    g.play(600)
    g.at(10, 'key "Mouse Bot"')
    g.at(10, 'key enter')
    g.at(60, 'press left')  # the table, left by a click
    g.at(1, 'release left')
    g.at(60, 'key "n"')
    g.at(60)
    g.click(150, 170)
    return g


def levels(name, skip_after, rounds, seed_wait, play_ticks):
    # Several levels, each ended by Tab after a while, every capsule that falls chased; after each lost
    # game the continue prompt answered yes, the last one no. The table is full: no name is asked.
    def make():
        g = game(hscr=FULL_TABLE)
        g.at(seed_wait, 'key enter')
        g.at(30)
        for r in range(rounds):
            g.play(play_ticks, skip_after=skip_after)
            g.at(30, 'key "y"' if r + 1 < rounds else 'key "n"')
            g.at(30)
        g.at(30, 'key esc')
        return g
    make.__name__ = name
    return make


def esc_game():
    # A short game ended by Esc during play, too poor for the full table, back at the menu, then Exit.
    g = game(hscr=FULL_TABLE)
    g.at(90, 'key "p"')
    g.at(30)
    g.play(600, aim=2, lose=False)
    g.at(2, 'key esc')
    g.at(60, 'key "x"')
    return g


makers = {
    'keys-help-credits': keys_help_credits,
    'mouse-menu-game': mouse_menu_game,
    'levels-continue': levels('levels-continue', 500, 2, 100, 1500),
    'capsules': levels('capsules', 1500, 3, 137, 2500),
    'capsules-rare': levels('capsules-rare', 1500, 3, 179, 3000),  # every kind, the two rare ones too
    'long-play': levels('long-play', 2500, 1, 211, 11000),
    'esc-game': esc_game,
}

for name in sys.argv[2:] or makers:
    g = makers[name]()
    out = os.path.join(here, name + '.rec')
    status, d, err = run(g.events, ['--record', out + '.new'], hscr=g.hscr)
    if status != 0:
        shutil.copy(d + '/run.script', os.path.join(work, '..', 'tiptoo-bot-' + name + '.script'))
        sys.exit('%s: the run ended with status %d: %s (its script: /tmp/tiptoo-bot-%s.script)'
                 % (name, status, err, name))
    os.replace(out + '.new', out)
    shutil.rmtree(d)
    print('%s: %d ticks, %d bytes, capsules seen %s' % (name, g.t, os.path.getsize(out), sorted(g.seen)))
shutil.rmtree(work)
