// The bot and the autopilot: where the ball comes down, where to put the pad, and when to click.
#include "bench/curve_bot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/ball.h"
#include "game/geometry.h"

namespace {

const double ticks_per_second = 1193180.0 / 65536.0;
// A quick human hand on the mouse: 600 pixels a second at most, reached in about a tenth of a second.
const double hand_top_speed = 600 / ticks_per_second;
const double hand_acceleration = 5000 / (ticks_per_second * ticks_per_second);
// The aim's spread: a few pixels at the pad, a pixel more for every 25 of the ball's way still to go.
const double aim_spread = 2, aim_spread_per_pixel = 0.08;
// One capsule in two is worth going for, when the ball leaves the time.
const double pill_appetite = 0.5;
// A level drags when this few breakable bricks stand, or none has broken for this long: then the bot
// meets the ball where the pad sends it towards a standing brick. A lost ball weighs as this many
// bricks reached: more with a few bricks left, less once the level has stood still.
const int few_bricks = 3;
const long still_frames = static_cast<long>(25 * ticks_per_second);
const double risk_few = 20, risk_still = 1;

int uniform(botstate &s, int lo, int hi) {
  return std::uniform_int_distribution<int>(lo, hi)(s.rng);
}

// The frames until a falling capsule reaches the pad's bottom row, where it is caught or lost.
int pill_frames(const view &v) {
  return std::max(1, (playfield_bottom - v.pillh - v.pilly + 1) / 2);
}

// The pad's bounce of a ball met at d pixels from the pad's left end, by the angle rule the player
// has learnt: straight up at the middle, flatter towards the ends.
void bounce_at(ballclass &b, int d, const view &v) {
  const double pi = std::numbers::pi;
  const double angle = (pi / 2 - pi / v.padw * d) * 0.75 + pi;
  const int xi = static_cast<int>(std::sin(angle) * v.ballspeed);
  if (xi != 0) b.xi = static_cast<int16_t>(xi);
  b.yi = static_cast<int16_t>(std::cos(angle) * v.ballspeed);
}

// The breakable brick a ball leaving the pad from `from` at d first breaks, following it off the
// walls and the bricks that stand; -1 when it comes back to the pad first, at column `back`.
int brick_reached(const landing &from, int d, const ballview &in, const view &v, int &back) {
  ballclass b{};
  b.x = static_cast<int16_t>(from.x), b.y = static_cast<int16_t>(from.y);
  b.xi = static_cast<int16_t>(in.xi), b.yi = static_cast<int16_t>(in.yi);
  bounce_at(b, d, v);
  const int row = v.pady - v.ballh / 2 - 2;
  for (int f = 0; f < 400; f++) {
    b.x = static_cast<int16_t>(b.x + b.xi);
    b.y = static_cast<int16_t>(b.y + b.yi);
    for (int n = 0; n < v.numbricks; n++) {
      const brickview &k = v.brick[n];
      const int rule = hit_rule(b, k.x, k.y, k.w, k.h);
      if (rule == 0) continue;
      if (k.breakable) return n;
      bounce(b, rule);
      break;
    }
    if (b.x + b.xi - 2 + v.ballw >= playfield_right || b.x + b.xi - 2 <= playfield_left)
      b.xi = static_cast<int16_t>(-b.xi);
    if (b.y + b.yi - 2 <= playfield_top) b.yi = static_cast<int16_t>(-b.yi);
    if (b.y >= row && b.yi > 0) {
      back = b.x;
      return -1;
    }
  }
  back = -1;
  return -1;
}

// Where on the pad to meet the ball when the level drags, knowing the hand lands within about
// `spread` pixels of where it aims: the point most likely to send the ball to a breakable brick, the
// brick the last try missed counting less, a ball that comes back where the pad is free to send it
// anywhere counting a little, and a lost ball counting `risk` hits against; one of the nearly best,
// so that tries differ. The pad stops at the playfield's sides, so near a side only some points of it
// can meet the ball, and an error towards the side is no error.
int plan_aim(botstate &s, const landing &at, const ballview &b, const view &v, double spread, double risk) {
  const int w = std::min(v.padw, 319);
  const int dlo = at.x - (playfield_right - v.padw), dhi = at.x - playfield_left;
  int reach[320], back[320];
  for (int d = 0; d <= w; d++) reach[d] = brick_reached(at, d, b, v, back[d]);
  auto worth = [&](int d) {
    d = std::clamp(d, dlo, dhi);
    if (d < 0 || d > w) return -risk;
    if (reach[d] < 0) {
      const bool free = back[d] - w >= playfield_left && back[d] + w <= playfield_right;
      return free ? 0.1 : 0.0;
    }
    const brickview &k = v.brick[reach[d]];
    return !s.planpaid && k.x == s.targetx && k.y == s.targety ? 0.3 : 1.0;
  };
  double score[320], best = -risk;
  const int reachout = static_cast<int>(std::ceil(3 * spread));
  const int first = std::max(0, dlo), last = std::min(w, dhi);
  if (first > last) return w / 2;
  for (int d = first; d <= last; d++) {
    double sum = 0, weights = 0;
    for (int e = -reachout; e <= reachout; e++) {
      const double g = std::exp(-0.5 * e * e / (spread * spread));
      sum += g * worth(d + e);
      weights += g;
    }
    score[d] = sum / weights;
    best = std::max(best, score[d]);
  }
  int choices[320], count = 0;
  for (int d = first; d <= last; d++)
    if (score[d] >= best - 0.2 * std::abs(best)) choices[count++] = d;
  const int d = choices[uniform(s, 0, count - 1)];
  if (reach[d] >= 0) s.targetx = v.brick[reach[d]].x, s.targety = v.brick[reach[d]].y;
  return d;
}

} // namespace

landing predict_landing(const ballview &b, const view &v) {
  if (b.stuck) return {-1, b.x, b.y};
  int x = b.x, y = b.y, xi = b.xi, yi = b.yi;
  const int row = v.pady - v.ballh / 2 - 2;
  for (int f = 0; f < 400; f++) {
    // The walls on the position after the coming move, then the pad on the position before it.
    if (x + xi - 2 + v.ballw >= playfield_right || x + xi - 2 <= playfield_left) xi = -xi;
    if (y + yi - 2 <= playfield_top) yi = -yi;
    if (y >= row && yi > 0) return {f, x, y};
    x += xi;
    y += yi;
  }
  return {-1, b.x, b.y};
}

botstate bot_start(bool exact, uint64_t seed) {
  botstate s{};
  s.exact = exact;
  s.rng.seed(seed);
  const double ms = std::uniform_real_distribution<double>(200, 250)(s.rng);
  s.reaction = exact ? 0 : static_cast<int>(std::lround(ms * ticks_per_second / 1000));
  s.aimed = -1;
  s.clickin = -1;
  s.pilly = -1;
  s.planned = -1;
  s.breakables = -1;
  return s;
}

botmove bot_frame(botstate &s, const view &now) {
  s.seen[s.frames % 8] = now;
  s.frames++;
  // What the eyes report: the frame of a reaction ago (all the autopilot needs is now).
  const long lag = std::min<long>(s.reaction, s.frames - 1);
  const view &eye = s.seen[(s.frames - 1 - lag) % 8];

  // A ball waiting on the pad, or held by the magnet, goes after a short look.
  bool stuck = false;
  for (int i = 0; i < now.numballs; i++) stuck = stuck || now.ball[i].stuck;
  const bool holding = now.waiting || stuck;
  if (!holding)
    s.clickin = -1;
  else if (s.clickin < 0)
    s.clickin = s.exact ? uniform(s, 2, 8) : now.waiting ? uniform(s, 8, 20) : uniform(s, 4, 12);
  const bool click = holding && s.clickin-- == 0;
  const bool down = click || (now.guns && !now.waiting);

  if (now.breakables != s.breakables) {
    s.breakables = now.breakables;
    s.lastbreak = s.frames;
    s.planpaid = true;
  }
  const bool still = s.frames - s.lastbreak > still_frames;
  const bool drags = still || now.breakables <= few_bricks;

  // The ball to catch: the one that comes down first.
  int best = -1;
  landing first = {-1, 0};
  for (int i = 0; i < eye.numballs && !eye.waiting; i++) {
    const landing l = predict_landing(eye.ball[i], eye);
    if (l.frames >= 0 && (best < 0 || l.frames < first.frames)) best = i, first = l;
  }
  double centre = now.padx + now.padw / 2.0;
  if (best >= 0) {
    const ballview &b = eye.ball[best];
    // A new direction is a new guess: the bot misjudges by a fresh error, the autopilot picks a fresh
    // point of the pad to send the ball another way.
    if (best != s.aimed || b.xi != s.aimxi || b.yi != s.aimyi) {
      s.aimed = best, s.aimxi = b.xi, s.aimyi = b.yi;
      s.aimerror = s.exact ? std::uniform_real_distribution<double>(0.15, 0.85)(s.rng)
                           : std::normal_distribution<double>(0, 1)(s.rng);
    }
    if (s.exact) {
      centre = first.x - std::round(s.aimerror * now.padw) + now.padw / 2.0;
    } else {
      const double way = static_cast<double>(first.frames + lag) * std::hypot(b.xi, b.yi);
      // One plan for each time the ball comes down, kept while the landing seen stays about the same.
      const long at = s.frames + first.frames;
      if (!drags) {
        s.planned = -1;
      } else if (s.planned < 0 || std::abs(at - s.plannedfor) > 2 || std::abs(first.x - s.plannedx) > 2) {
        // The aim's spread as the ball meets the pad: the eyes see it a reaction late.
        const double spread =
            aim_spread + aim_spread_per_pixel * 2 * static_cast<double>(lag) * std::hypot(b.xi, b.yi);
        s.planned = plan_aim(s, first, b, eye, spread, still ? risk_still : risk_few);
        s.plannedfor = at;
        s.plannedx = first.x;
        s.planpaid = false;
      }
      const double meet = s.planned < 0 ? first.x : first.x - s.planned + now.padw / 2.0;
      centre = meet + s.aimerror * (aim_spread + aim_spread_per_pixel * way);
    }
  }

  if (!now.pill) {
    s.pilly = -1;
  } else {
    if (s.pilly < 0 || now.pilly < s.pilly)
      s.chase = s.exact || std::uniform_real_distribution<double>(0, 1)(s.rng) < pill_appetite;
    s.pilly = now.pilly;
    // Only while the ball leaves the time to catch the capsule and come back.
    const int spare = s.exact ? 0 : 4 + s.reaction;
    if (s.chase && (best < 0 || pill_frames(now) + spare <= first.frames))
      centre = now.pillx + now.pillw / 2.0;
  }

  const double off = centre - (now.padx + now.padw / 2.0);
  if (s.exact) return {static_cast<int>(std::lround(off)), down};
  // The hand speeds up towards the target and brakes so as to stop on it, never passing it in a frame.
  double want = std::min({hand_top_speed, std::sqrt(2 * hand_acceleration * std::abs(off)), std::abs(off)});
  if (std::abs(off) < 1) want = 0;
  if (off < 0) want = -want;
  s.speed += std::clamp(want - s.speed, -hand_acceleration, hand_acceleration);
  s.carry += s.speed;
  const int dx = static_cast<int>(s.carry);
  s.carry -= dx;
  return {dx, down};
}
