// Every state of a flying ball is a position and a velocity; a frame is a function of it and of the
// standing bricks, so a ball that never breaks a brick nor comes down runs into a cycle. The bricks
// that break are taken as gone (any of them may be, in play), the unbreakable ones stand: a cycle that
// misses some breakable brick is a loop that brick's level cannot end with.
#include "sets/levelloops.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "game/ball.h"
#include "game/geometry.h"
#include "game/state.h"

namespace {

constexpr int ballsize = 5, padheight = 6, padwidth = 20, padjoint = 3, maxwide = 6;
constexpr int slowest = 2, fastest = 6;
// A ball at this height or lower can meet the pad (the pad's test of the game).
constexpr int padrow = playfield_bottom - padheight - ballsize / 2 - 2;
constexpr int xs = playfield_right - playfield_left, ys = padrow - playfield_top;

using velocity = std::pair<int, int>;

// A velocity turned as splitballs turns it for slot n.
velocity turned(velocity v, int n) {
  const double c = std::cos(static_cast<double>(n)), s = std::sin(static_cast<double>(n));
  int xi = static_cast<int>(v.first * c - v.second * s), yi = static_cast<int>(v.first * s + v.second * c);
  if (xi == 0) xi = 1, yi -= 1;
  if (yi == 0) yi = 1, xi -= 1;
  return {xi, yi};
}

// Every velocity play gives a ball: the launch and the pad's at every speed, pad width and landing
// place; then the stall rule's splits of such a ball, slot 1 and 2 turned from it, 3 and 4 from those,
// 5 and 6 from 3 and 4; each with either sign, as bounces only reverse a component. Not followed:
// splits of balls already split (balls lost without a pad bounce between), and the few splits of the
// slowest balls that fly level or straight up and down (a velocity with a 0), which circle anywhere.
std::vector<velocity> velocities() {
  std::set<velocity> pad;
  pad.insert({3, -4});
  for (int s = slowest; s <= fastest; s++)
    for (int w = 0; w <= maxwide; w++) {
      const int width = padwidth + w * (padwidth - padjoint);
      for (int d = 0; d <= width; d++)
        for (int keep : {-1, 1}) {
          ballclass b{};
          padx = 0;
          b.x = static_cast<int16_t>(d);
          b.xi = static_cast<int16_t>(keep);
          pad_bounce(b, width, s);
          pad.insert({b.xi, b.yi});
        }
    }
  std::set<velocity> all;
  auto add = [&](velocity v) {
    if (v.first == 0 || v.second == 0) return;
    for (int sx : {1, -1})
      for (int sy : {1, -1}) all.insert({sx * v.first, sy * v.second});
  };
  for (velocity v : pad)
    for (int sx : {1, -1})
      for (int sy : {1, -1}) {
        const velocity b0 = {sx * v.first, sy * v.second};
        const velocity b1 = turned(b0, 1), b2 = turned(b0, 2);
        add(b0), add(b1), add(b2), add(turned(b1, 3)), add(turned(b2, 4));
        add(turned(turned(b1, 3), 5)), add(turned(turned(b2, 4), 6));
      }
  return {all.begin(), all.end()};
}

struct prover {
  const levelrec &level;
  std::vector<velocity> vel;
  std::vector<brickclass> walls; // the unbreakable bricks, in the level's order
  std::vector<int> next;         // a state's state a frame later; -1 when it comes down
  unsigned char blocks[2][blockpicsize] = {};

  int index(int x, int y, int v) const {
    return ((y - playfield_top) * xs + (x - playfield_left)) * int(vel.size()) + v;
  }
  bool inside(int x, int y) const {
    return x >= playfield_left && x < playfield_right && y >= playfield_top && y < padrow;
  }
  int velocity_index(int xi, int yi) const {
    auto at = std::lower_bound(vel.begin(), vel.end(), velocity{xi, yi});
    return at != vel.end() && *at == velocity{xi, yi} ? int(at - vel.begin()) : -1;
  }

  explicit prover(const levelrec &l) : level(l), vel(velocities()) {
    for (const brickrec &b : level.bricks)
      if (b.t == 6)
        walls.push_back({static_cast<int16_t>(brick_left(b.c)), static_cast<int16_t>(brick_top(b.r)), 6});
    for (auto &k : blocks) k[0] = brickwidth, k[1] = brickheight;
    for (int i = 0; i < 10; i++) brickpic[i] = blocks[0];
    for (auto &p : ballpic) p[0] = p[1] = ballsize;
    next.assign(size_t(xs) * ys * vel.size(), -2);
  }

  // One frame of the game's own ball code among the unbreakable bricks, no pad in reach.
  int step(int s) {
    if (next[s] != -2) return next[s];
    const int v = s % int(vel.size()), p = s / int(vel.size());
    ballclass &b = ball[0];
    b = {};
    b.x = static_cast<int16_t>(playfield_left + p % xs);
    b.y = static_cast<int16_t>(playfield_top + p / xs);
    b.xi = static_cast<int16_t>(vel[v].first);
    b.yi = static_cast<int16_t>(vel[v].second);
    numballs = 1;
    numbricks = 0;
    for (const brickclass &k : walls)
      if (std::abs(k.x + brickwidth / 2 - b.x) < brickwidth &&
          std::abs(k.y + brickheight / 2 - b.y) < brickheight + 3)
        brick[numbricks++] = k;
    attatched = 0, stickyball = 0, fireball = 0, dead = 0;
    padx = -1000, xpadsize = 0, pady = playfield_bottom - padheight;
    handle_balls();
    int to = -1;
    const int w = velocity_index(b.xi, b.yi);
    if (dead == 0 && inside(b.x, b.y) && w >= 0) to = index(b.x, b.y, w);
    return next[s] = to;
  }
};

// Does the ball hit brick b first, when b and the unbreakable bricks stand (the scan's order)?
bool touches(const ballclass &ball, const levelrec &level, size_t b) {
  for (size_t k = 0; k < level.bricks.size(); k++) {
    const brickrec &r = level.bricks[k];
    if (k != b && r.t != 6) continue;
    if (hit_rule(ball, brick_left(r.c), brick_top(r.r), brickwidth, brickheight) != 0) return k == b;
  }
  return false;
}

// The state a ball in state s splits off into as slot n, turned as splitballs turns it.
int split_state(const prover &pr, int s, int n) {
  const int nv = int(pr.vel.size());
  const velocity t = turned(pr.vel[s % nv], n);
  const int w = pr.velocity_index(t.first, t.second);
  return w < 0 ? -1 : s - s % nv + w;
}

ballclass ball_of(const prover &pr, int s) {
  const int nv = int(pr.vel.size());
  ballclass b{};
  b.x = static_cast<int16_t>(playfield_left + (s / nv) % xs);
  b.y = static_cast<int16_t>(playfield_top + (s / nv) / xs);
  b.xi = static_cast<int16_t>(pr.vel[s % nv].first);
  b.yi = static_cast<int16_t>(pr.vel[s % nv].second);
  return b;
}

} // namespace

ballloop find_ball_loop(const levelrec &level) {
  ballloop out;
  bool any = false;
  for (const brickrec &b : level.bricks) any = any || b.t == 6;
  // With nothing unbreakable a falling ball is turned up by nothing but a brick it breaks.
  if (!any) return out;
  prover pr(level);
  const int nv = int(pr.vel.size());
  const int states = int(pr.next.size());
  // Where play puts a ball: leaving the pad upwards (launched, bounced, let go by the magnet), bounced
  // off a breakable brick anywhere round it, and split off from any of those.
  std::vector<unsigned char> seen(size_t(states), 0);
  std::vector<int> todo;
  auto reach = [&](int s) {
    if (s >= 0 && seen[s] == 0) seen[s] = 1, todo.push_back(s);
  };
  // A ball's centre keeps 3 pixels from the side walls and the top (the wall tests on the next move).
  const int leftmost = playfield_left + 3, rightmost = playfield_right - 4, topmost = playfield_top + 3;
  for (int y = padrow - fastest; y < padrow; y++)
    for (int x = leftmost; x <= rightmost; x++)
      for (int v = 0; v < nv; v++)
        if (pr.vel[v].second < 0) reach(pr.index(x, y, v));
  for (const brickrec &b : level.bricks) {
    if (b.t == 6) continue;
    for (int y = std::max(topmost, brick_top(b.r) - 3); y <= brick_top(b.r) + brickheight + 2; y++)
      for (int x = std::max(leftmost, brick_left(b.c) - 3);
           x <= std::min(rightmost, brick_left(b.c) + brickwidth + 2); x++)
        if (pr.inside(x, y))
          for (int v = 0; v < nv; v++) reach(pr.index(x, y, v));
  }
  while (!todo.empty()) {
    const int s = todo.back();
    todo.pop_back();
    reach(pr.step(s));
    for (int n = 1; n < 7; n++) reach(split_state(pr, s, n));
  }
  // Each reached state's fate: down to the pad (2) or into a cycle (3); 1 while on the walk.
  std::vector<unsigned char> fate(size_t(states), 0);
  std::vector<int> walk;
  std::vector<std::vector<int>> cycles;
  for (int s0 = 0; s0 < states; s0++) {
    if (seen[s0] == 0 || fate[s0] != 0) continue;
    walk.clear();
    int s = s0;
    while (s >= 0 && fate[s] == 0) {
      fate[s] = 1;
      walk.push_back(s);
      s = pr.step(s);
    }
    unsigned char end = s < 0 ? 2 : fate[s] == 1 ? 3 : fate[s];
    if (s >= 0 && fate[s] == 1) cycles.emplace_back(std::find(walk.begin(), walk.end(), s), walk.end());
    for (int w : walk) fate[w] = end;
  }
  for (const std::vector<int> &round : cycles) {
    std::vector<bool> hit(level.bricks.size(), false);
    ballloop l;
    l.left = l.top = 1000, l.right = l.bottom = -1;
    for (int c : round) {
      const ballclass b = ball_of(pr, c);
      l.left = std::min(l.left, int(b.x)), l.right = std::max(l.right, int(b.x));
      l.top = std::min(l.top, int(b.y)), l.bottom = std::max(l.bottom, int(b.y));
      for (size_t k = 0; k < level.bricks.size(); k++)
        if (!hit[k] && touches(b, level, k)) hit[k] = true;
    }
    for (size_t k = 0; k < level.bricks.size(); k++)
      if (level.bricks[k].t == 6 && hit[k]) l.walls.push_back(int(k));
    for (size_t k = 0; k < level.bricks.size() && l.untouched < 0; k++)
      if (level.bricks[k].t != 6 && !hit[k]) l.untouched = int(k);
    if (l.untouched < 0) continue;
    const ballclass b = ball_of(pr, round.front());
    l.found = true;
    l.x = b.x, l.y = b.y, l.xi = b.xi, l.yi = b.yi;
    l.frames = int(round.size());
    return l;
  }
  return out;
}

namespace {

std::string where(const brickrec &b) {
  return "column " + std::to_string(b.c) + ", row " + std::to_string(b.r);
}

// A ball that can circle for ever where it neither comes down nor breaks anything: an error.
void lint_loops(const levelrec &lev, const std::string &name, diagclass &d) {
  ballloop l = find_ball_loop(lev);
  if (!l.found) return;
  const brickrec &b = lev.bricks[l.untouched];
  std::string walls;
  for (size_t k = 0; k < l.walls.size(); k++)
    walls += (k == 0                    ? ", bouncing off the unbreakable bricks at "
              : k + 1 == l.walls.size() ? " and "
                                        : ", ") +
             where(lev.bricks[l.walls[k]]);
  error(d, lev.file, lev.line,
        name + " may never end: a ball at (" + std::to_string(l.x) + ", " + std::to_string(l.y) +
            ") moving (" + std::to_string(l.xi) + ", " + std::to_string(l.yi) + ") loops for ever, every " +
            std::to_string(l.frames) + " frames, over x " + std::to_string(l.left) + " to " +
            std::to_string(l.right) + " and y " + std::to_string(l.top) + " to " + std::to_string(l.bottom) +
            ", never down to the pad nor onto a breakable brick (the one at " + where(b) + " stays)" + walls);
}

} // namespace

bool prove_levels(const std::vector<levelrec> &levels, diagclass &d) {
  size_t errors_before = d.errors.size();
  for (size_t n = 0; n < levels.size(); n++) lint_loops(levels[n], "level " + std::to_string(n + 1), d);
  return d.errors.size() == errors_before;
}
