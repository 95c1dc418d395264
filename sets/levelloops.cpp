// Every state of a flying ball is a position and a velocity; a frame is a function of it and of the
// standing bricks, so a ball that never breaks a brick nor comes down runs into a cycle. The bricks
// that break are taken as gone (any of them may be, in play), the unbreakable ones stand: a cycle that
// misses some breakable brick, that play can bring a ball onto, and that not even the balls the stall
// rule splits off it get out of, is a loop that brick's level cannot end with.
#include "sets/levelloops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <unordered_map>
#include <utility>

#include "game/ball.h"
#include "game/geometry.h"
#include "game/level.h"

namespace {

constexpr int ballsize = 5, padheight = 6, padwidth = 20, padjoint = 3, maxwide = 6;
constexpr int slowest = 2, fastest = 6;
// A ball at this height or lower can meet the pad (the pad's test of the game).
constexpr int padrow = playfield_bottom - padheight - ballsize / 2 - 2;
// A flying ball's centre keeps 3 pixels from the side walls and the top (the wall tests on the next
// move), so these are the places a ball above the pad's row can be.
constexpr int leftmost = playfield_left + 3, rightmost = playfield_right - 4, topmost = playfield_top + 3;
constexpr int xs = rightmost - leftmost + 1, ys = padrow - topmost;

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
std::vector<velocity> play_velocities() {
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

// What is the same for every level: the velocities, where each one is in the list, and the one each
// split turns it to.
struct velocitytable {
  std::vector<velocity> vel;
  int widest = 0;                        // the largest component
  std::vector<int> at;                   // (xi + widest) * (2 widest + 1) + yi + widest -> index, or -1
  std::vector<std::array<int, 7>> split; // [v][n], n 1 to 6: the index of v turned for slot n, or -1

  int index(int xi, int yi) const {
    if (std::abs(xi) > widest || std::abs(yi) > widest) return -1;
    return at[size_t((xi + widest) * (2 * widest + 1) + yi + widest)];
  }
};

velocitytable make_table() {
  velocitytable t;
  t.vel = play_velocities();
  for (velocity v : t.vel) t.widest = std::max({t.widest, std::abs(v.first), std::abs(v.second)});
  t.at.assign(size_t((2 * t.widest + 1) * (2 * t.widest + 1)), -1);
  for (size_t v = 0; v < t.vel.size(); v++)
    t.at[size_t((t.vel[v].first + t.widest) * (2 * t.widest + 1) + t.vel[v].second + t.widest)] = int(v);
  t.split.resize(t.vel.size());
  for (size_t v = 0; v < t.vel.size(); v++)
    for (int n = 1; n < 7; n++) {
      const velocity to = turned(t.vel[v], n);
      t.split[v][size_t(n)] = t.index(to.first, to.second);
    }
  return t;
}

const velocitytable &velocities() {
  static const velocitytable table = make_table();
  return table;
}

// The frames worked out between two questions whether to go on: a few milliseconds.
constexpr int frames_between_asks = 1 << 16;

struct prover {
  const std::vector<brickclass> &bricks;
  const std::function<bool()> &go_on;
  int frames_asked = 0;
  bool stopped = false; // told to stop: every ball comes down from then on, so that all ends soon
  const velocitytable &t = velocities();
  const int nv = int(t.vel.size());
  // For each place, the bricks a ball there may hit (level indices, in the level's order): only the
  // unbreakable ones, and all of them. Place p's are near[nearfrom[p]] up to near[nearfrom[p + 1]].
  std::vector<int> near, nearfrom, nearall, nearallfrom;
  std::vector<int> within; // for each place, an unbreakable brick the ball is inside, or -1
  std::vector<int> next;   // a state's state a frame later; -1 when it comes down, -2 not yet known

  int index(int x, int y, int v) const { return ((y - topmost) * xs + (x - leftmost)) * nv + v; }
  bool inside(int x, int y) const { return x >= leftmost && x <= rightmost && y >= topmost && y < padrow; }
  int place_x(int s) const { return leftmost + (s / nv) % xs; }
  int place_y(int s) const { return topmost + (s / nv) / xs; }
  const velocity &vel(int s) const { return t.vel[size_t(s % nv)]; }

  prover(const std::vector<brickclass> &b, const std::function<bool()> &ask) : bricks(b), go_on(ask) {
    for (int y = topmost; y < padrow; y++)
      for (int x = leftmost; x <= rightmost; x++) {
        nearfrom.push_back(int(near.size()));
        nearallfrom.push_back(int(nearall.size()));
        for (size_t k = 0; k < bricks.size(); k++)
          if (std::abs(bricks[k].x + brickwidth / 2 - x) < brickwidth &&
              std::abs(bricks[k].y + brickheight / 2 - y) < brickheight + 3) {
            nearall.push_back(int(k));
            if (bricks[k].type == 6) near.push_back(int(k));
          }
      }
    nearfrom.push_back(int(near.size()));
    nearallfrom.push_back(int(nearall.size()));
    within.assign(size_t(xs) * ys, -1);
    for (int p = 0; p < xs * ys; p++)
      for (int k = nearfrom[size_t(p)]; k < nearfrom[size_t(p + 1)] && within[size_t(p)] < 0; k++) {
        const brickclass &w = bricks[size_t(near[size_t(k)])];
        const int x = leftmost + p % xs, y = topmost + p / xs;
        if (w.x <= x && x < w.x + brickwidth && w.y <= y && y < w.y + brickheight)
          within[size_t(p)] = near[size_t(k)];
      }
    // Every brick a 16 x 6 block, every ball 5 x 5: the sizes are all the ball code reads of them.
    static unsigned char block[blockpicsize] = {brickwidth, brickheight};
    for (auto &p : brickpic) p = block;
    for (auto &p : ballpic) p[0] = p[1] = ballsize;
    next.assign(size_t(xs) * ys * size_t(nv), -2);
  }

  int place(int x, int y) const { return (y - topmost) * xs + (x - leftmost); }

  // One frame of the game's own ball code for ball b among the unbreakable bricks near it and brick
  // `also` (-1: none) of the given type, or among no bricks; no pad in reach. False when b comes down.
  bool frame(ballclass &b, int also = -1, int type = 0, bool walls = true) {
    if (go_on && ++frames_asked == frames_between_asks) frames_asked = 0, stopped = stopped || !go_on();
    if (stopped) return false;
    const int p = place(b.x, b.y);
    numballs = 1;
    numbricks = 0;
    for (int k = nearallfrom[size_t(p)]; k < nearallfrom[size_t(p + 1)] && walls; k++) {
      const int n = nearall[size_t(k)];
      if (bricks[size_t(n)].type == 6) brick[numbricks++] = bricks[size_t(n)];
      if (n == also)
        brick[numbricks++] = {bricks[size_t(n)].x, bricks[size_t(n)].y, static_cast<uint8_t>(type)};
    }
    attatched = 0, stickyball = 0, fireball = 0, dead = 0;
    padx = -1000, xpadsize = 0, pady = playfield_bottom - padheight;
    ball[0] = b;
    handle_balls();
    b = ball[0];
    return dead == 0 && inside(b.x, b.y);
  }

  int step(int s) {
    if (next[size_t(s)] != -2) return next[size_t(s)];
    ballclass b = ball_of(s);
    int to = -1;
    if (frame(b)) {
      const int w = t.index(b.xi, b.yi);
      if (w >= 0) to = index(b.x, b.y, w);
    }
    return next[size_t(s)] = to;
  }

  ballclass ball_of(int s) const {
    ballclass b{};
    b.x = static_cast<int16_t>(place_x(s));
    b.y = static_cast<int16_t>(place_y(s));
    b.xi = static_cast<int16_t>(vel(s).first);
    b.yi = static_cast<int16_t>(vel(s).second);
    return b;
  }
};

// A loop among the unbreakable bricks that misses some breakable bricks.
struct badloop {
  std::vector<int> round;  // its states, in the order the ball runs them
  std::vector<int> missed; // the breakable bricks it never touches
  ballloop l;              // as the message names it, the brick that stays not yet chosen
  int verdict = 0;         // 0 not yet judged; 1 the stall rule ends it; 2 it can run for ever
};

// The bricks a ball on a cycle touches, each as if it stood alone among the unbreakable ones: the first
// unbreakable brick the scan meets, and every breakable brick before it in the level's order that a
// hit rule matches. False when it touches every breakable brick.
bool judge(prover &pr, const std::vector<int> &round, badloop &out) {
  const std::vector<brickclass> &bricks = pr.bricks;
  std::vector<bool> hit(bricks.size(), false);
  ballloop &l = out.l;
  l.left = l.top = 1000, l.right = l.bottom = -1;
  for (int c : round) {
    const ballclass b = pr.ball_of(c);
    l.left = std::min(l.left, int(b.x)), l.right = std::max(l.right, int(b.x));
    l.top = std::min(l.top, int(b.y)), l.bottom = std::max(l.bottom, int(b.y));
    const int p = pr.place(b.x, b.y);
    for (int k = pr.nearallfrom[size_t(p)]; k < pr.nearallfrom[size_t(p + 1)]; k++) {
      const int n = pr.nearall[size_t(k)];
      if (hit_rule(b, bricks[size_t(n)].x, bricks[size_t(n)].y, brickwidth, brickheight) == 0) continue;
      hit[size_t(n)] = true;
      if (bricks[size_t(n)].type == 6) break;
    }
  }
  for (size_t k = 0; k < bricks.size(); k++) {
    if (bricks[k].type == 6 && hit[k]) l.walls.push_back(int(k));
    if (bricks[k].type != 6 && !hit[k]) out.missed.push_back(int(k));
  }
  if (out.missed.empty()) return false;
  // The loop is named by its first state in the state order, whichever way it was found.
  const ballclass b = pr.ball_of(*std::min_element(round.begin(), round.end()));
  l.found = true;
  l.x = b.x, l.y = b.y, l.xi = b.xi, l.yi = b.yi;
  l.frames = int(round.size());
  out.round = round;
  return true;
}

// The loops among the unbreakable bricks that miss a breakable brick, wherever they are, their states
// marked 4 in `fate`. A loop turns the ball up again somewhere, and above the pad only an unbreakable
// brick does (the top wall turns a ball down, the side walls turn it sideways): so following every
// state that such a brick turns up meets every loop. A ball falling below every unbreakable brick can
// only come down.
std::vector<badloop> loops_anywhere(prover &pr, std::vector<unsigned char> &fate) {
  int lowest = 0;
  for (const brickclass &k : pr.bricks)
    if (k.type == 6) lowest = std::max(lowest, k.y + brickheight + 2);
  std::vector<badloop> out;
  std::vector<int> walk;
  // Each state's fate: 1 while on the walk, then down to the pad (2) or on a loop (3), 4 on a bad one.
  auto follow = [&](int s) {
    walk.clear();
    while (s >= 0 && fate[size_t(s)] == 0) {
      fate[size_t(s)] = 1;
      walk.push_back(s);
      s = pr.vel(s).second > 0 && pr.place_y(s) > lowest ? -1 : pr.step(s);
    }
    const bool looped = s >= 0 && fate[size_t(s)] == 1;
    const unsigned char end = s < 0 || fate[size_t(s)] == 2 ? 2 : 3;
    for (int w : walk) fate[size_t(w)] = end;
    if (!looped) return;
    badloop l;
    if (!judge(pr, std::vector<int>(std::find(walk.begin(), walk.end(), s), walk.end()), l)) return;
    for (int c : l.round) fate[size_t(c)] = 4;
    out.push_back(std::move(l));
  };
  for (const brickclass &k : pr.bricks) {
    if (k.type != 6 || pr.stopped) continue;
    for (int y = std::max(topmost, k.y - 3); y <= std::min(padrow - 1, k.y + brickheight - 1); y++)
      for (int x = std::max(leftmost, int(k.x)); x <= std::min(rightmost, k.x + brickwidth - 1); x++)
        for (int v = 0; v < pr.nv; v++) {
          if (pr.t.vel[size_t(v)].second < 0) continue;
          const int s = pr.index(x, y, v), to = pr.step(s);
          if (fate[size_t(s)] == 0 && to >= 0 && pr.vel(to).second < 0) follow(s);
        }
  }
  return out;
}

// The stall rule splits the balls when for 201 frames none has broken a brick or met the pad.
constexpr int stallframes = 201;

// A ball the stall rule splits off, flown with the game's ball code until it comes down or runs round
// a cycle. Among the unbreakable bricks alone (`also` -1) it notes every breakable brick it would touch
// were that one standing, in the order met; with brick `also` standing too, worn to `type`, it stops
// when it would break it.
struct flight {
  bool down = false;        // it came down to the pad's row
  bool broke = false;       // it broke brick `also`
  std::vector<int> touched; // without `also`
  bool lasted = false;      // it was still flying at the next split, in state `then`
  ballclass then{};
};

flight fly(prover &pr, ballclass b, int also = -1, int type = 0) {
  const std::vector<brickclass> &bricks = pr.bricks;
  flight f;
  auto state = [&] {
    return (uint64_t(uint8_t(b.x)) << 44) | (uint64_t(uint8_t(b.y)) << 36) |
           (uint64_t(uint16_t(b.xi)) << 20) | (uint64_t(uint16_t(b.yi)) << 4) | uint64_t(type);
  };
  // Round a cycle once it meets a state it was in before (Brent's way: compared with the state at the
  // last power of two frames), and past the next split.
  uint64_t mark = state();
  for (int frames = 0, span = 1;; frames++) {
    if (frames >= stallframes && frames > 0 && state() == mark) break;
    if (frames == span) mark = state(), span *= 2;
    const int p = pr.place(b.x, b.y);
    for (int k = pr.nearallfrom[size_t(p)]; k < pr.nearallfrom[size_t(p + 1)]; k++) {
      const int n = pr.nearall[size_t(k)];
      if (also >= 0 && n != also && bricks[size_t(n)].type != 6) continue;
      if (hit_rule(b, bricks[size_t(n)].x, bricks[size_t(n)].y, brickwidth, brickheight) == 0) continue;
      if (bricks[size_t(n)].type == 6) break;
      if (also >= 0 && breakable(type) == 1) {
        f.broke = true;
        return f;
      }
      if (also < 0 && std::find(f.touched.begin(), f.touched.end(), n) == f.touched.end())
        f.touched.push_back(n);
      if (also >= 0) break;
    }
    if (!pr.frame(b, also, type)) {
      f.down = true;
      return f;
    }
    for (int k = 0; k < numbricks; k++)
      if (brick[k].type != 6) type = brick[k].type;
    if (frames + 1 == stallframes) f.lasted = true, f.then = b;
  }
  return f;
}

ballclass split_off(ballclass b, int n) {
  const velocity v = turned({b.xi, b.yi}, n);
  b.xi = static_cast<int16_t>(v.first), b.yi = static_cast<int16_t>(v.second);
  return b;
}

using flights = std::unordered_map<uint64_t, flight>;

// The flight of a ball from `start` with brick k standing among the unbreakable bricks: the one among
// the unbreakable bricks alone while it does not touch k. A silver brick k is taken at its full
// strength, worn by this ball alone: worn by others too, it would only break sooner.
const flight &flight_with(prover &pr, flights &known, const ballclass &start, int k) {
  uint64_t key = (uint64_t(uint8_t(start.x)) << 48) | (uint64_t(uint8_t(start.y)) << 40) |
                 (uint64_t(uint16_t(start.xi)) << 24) | (uint64_t(uint16_t(start.yi)) << 8);
  auto f = known.find(key);
  if (f == known.end()) f = known.emplace(key, fly(pr, start)).first;
  const std::vector<int> &touched = f->second.touched;
  if (std::find(touched.begin(), touched.end(), k) == touched.end()) return f->second;
  key |= uint64_t(k + 1);
  auto g = known.find(key);
  if (g == known.end()) g = known.emplace(key, fly(pr, start, k, pr.bricks[size_t(k)].type)).first;
  return g->second;
}

// A ball alone in play on the loop, in state s when the stall rule splits it. While nothing breaks
// and no ball comes down, the rule splits again every 201 frames, slot n from ball n - 2 (slots 1 and
// 2 from ball 0), until seven balls fly. True when one of the six it adds comes down to the pad or
// breaks brick k.
bool stall_ends(prover &pr, flights &known, int s, int k) {
  ballclass at[7];
  at[0] = pr.ball_of(s);
  for (int n = 1; n < 7; n += 2) {
    for (int m : {n, n + 1}) at[m] = split_off(at[m <= 2 ? 0 : m - 2], m);
    for (int m : {n, n + 1}) {
      const flight &f = flight_with(pr, known, at[m], k);
      if (f.down || f.broke) return true;
      at[m] = f.then;
    }
  }
  return false;
}

// Judged once, when play first brings a ball onto the loop: the brick that stays, or -1 when the
// stall rule ends the loop wherever on it the ball is split.
int stays(prover &pr, flights &known, const badloop &l) {
  // First among the unbreakable bricks alone: whether a split ball comes down, and the bricks the split
  // balls touch until then. Only a brick they touch needs the rule followed with it standing.
  std::vector<bool> down(l.round.size(), false);
  std::vector<std::vector<bool>> touched(l.round.size(), std::vector<bool>(pr.bricks.size(), false));
  for (size_t i = 0; i < l.round.size(); i++) {
    ballclass at[7];
    at[0] = pr.ball_of(l.round[i]);
    for (int n = 1; n < 7 && !down[i]; n++) {
      at[n] = split_off(at[n <= 2 ? 0 : n - 2], n);
      const flight &f = flight_with(pr, known, at[n], -1);
      for (int k : f.touched) touched[i][size_t(k)] = true;
      down[i] = f.down;
      at[n] = f.then;
    }
  }
  // A split ball that touches a brick of one hit breaks it; one that only wears it down is followed.
  for (int b : l.missed)
    for (size_t i = 0; i < l.round.size(); i++) {
      if (!touched[i][size_t(b)]
              ? !down[i]
              : breakable(pr.bricks[size_t(b)].type) != 1 && !stall_ends(pr, known, l.round[i], b))
        return b;
    }
  return -1;
}

// Where a ball bouncing off breakable brick n can be: where n's hit rules reach, with any velocity (so
// the frame of the bounce and the one after, at least). Not inside an unbreakable brick (below).
bool round_brick(const prover &pr, int n, int x, int y) {
  const brickclass &k = pr.bricks[size_t(n)];
  const bool across = k.x <= x && x < k.x + brickwidth, beside = k.y <= y && y < k.y + brickheight;
  return ((across && k.y - 3 <= y && y <= k.y + brickheight + 2) ||
          (beside && k.x - 3 <= x && x <= k.x + brickwidth + 2)) &&
         pr.within[size_t(pr.place(x, y))] < 0;
}

} // namespace

ballloop find_ball_loop(const std::vector<brickclass> &bricks, const std::function<bool()> &go_on) {
  bool any = false;
  for (const brickclass &b : bricks) any = any || b.type == 6;
  // With nothing unbreakable a falling ball is turned up by nothing but a brick it breaks.
  if (!any) return {};
  prover pr(bricks, go_on);
  const size_t states = pr.next.size();
  std::vector<unsigned char> fate(states, 0);
  std::vector<badloop> bad = loops_anywhere(pr, fate);
  ballloop stopped;
  stopped.stopped = true;
  if (pr.stopped) return stopped;
  if (bad.empty()) return {};
  std::unordered_map<int, size_t> loopof;
  for (size_t k = 0; k < bad.size(); k++)
    for (int c : bad[k].round) loopof[c] = k;
  // Where play puts a ball: leaving the pad upwards (launched, bounced, let go by the magnet), bounced
  // off a breakable brick anywhere round it, and split off from any of those. The first loop such a
  // ball runs onto that the stall rule does not end is the level's.
  std::vector<unsigned char> seen(states, 0);
  std::vector<int> todo;
  badloop *onto = nullptr;
  flights known; // the flights of split balls, from where they start
  auto reach = [&](int s) {
    if (s < 0 || seen[size_t(s)] != 0) return;
    seen[size_t(s)] = 1, todo.push_back(s);
    if (fate[size_t(s)] != 4 || onto != nullptr) return;
    badloop &l = bad[loopof.at(s)];
    if (l.verdict == 0) {
      l.l.untouched = stays(pr, known, l);
      l.verdict = l.l.untouched < 0 ? 1 : 2;
    }
    if (l.verdict == 2) onto = &l;
  };
  for (int y = padrow - fastest; y < padrow; y++)
    for (int x = leftmost; x <= rightmost; x++)
      for (int v = 0; v < pr.nv; v++)
        if (pr.t.vel[size_t(v)].second < 0) reach(pr.index(x, y, v));
  for (size_t k = 0; k < bricks.size(); k++) {
    const brickclass &b = bricks[k];
    if (b.type == 6) continue;
    for (int y = std::max(topmost, b.y - 3); y <= std::min(padrow - 1, b.y + brickheight + 2); y++)
      for (int x = std::max(leftmost, b.x - 3); x <= std::min(rightmost, b.x + brickwidth + 2); x++)
        if (round_brick(pr, int(k), x, y))
          for (int v = 0; v < pr.nv; v++) reach(pr.index(x, y, v));
  }
  while (!todo.empty() && onto == nullptr && !pr.stopped) {
    const int s = todo.back();
    todo.pop_back();
    reach(pr.step(s));
    for (int n = 1; n < 7 && pr.within[size_t(s / pr.nv)] < 0; n++) {
      const int w = pr.t.split[size_t(s % pr.nv)][size_t(n)];
      if (w >= 0) reach(s - s % pr.nv + w);
    }
  }
  if (pr.stopped) return stopped;
  return onto != nullptr ? onto->l : ballloop{};
}
