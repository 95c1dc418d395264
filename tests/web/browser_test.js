// The page in a real browser, Debian's Chromium driven by playwright-core: the test mode plays a
// headless-runner script and its frames equal the native runner's byte for byte; the menu's canvas
// takes a frame a tick, each drawn whole; a finger steers
// and launches; and a player's round in real time (menu, a click and Enter, a button for the ball, a
// hidden tab, Esc and a name) leaves a score that the table still shows after a reload, a save the
// browser refuses leaves it as it was and is said once, Esc on the menu leaves the game running, and
// Exit ends it with a word on the page and a way to play again. A touch-only player goes through the
// menu, a game, a name, the table, help and credits with the bar and the phone's keyboard; the
// picture stands on whole device pixels at every size; broken or missing files, no WebAssembly and
// no JavaScript are said in words; the keyboard reaches the game in another site's iframe; the page
// installs and plays offline; and the server sends it compressed. A player's level set opened from
// the disk plays at once and gives its link, which plays the same bricks in a fresh browser with the
// set's own table beside hscr.dat; a set with faults shows the native program's lines, a damaged link
// says what is wrong, and a set too large for a link plays with its size said. The editor edits a
// source from the disk as the native one does, saves it back there and gives the link of the set
// as saved.
//
// TIPTOO_SITE is the page's folder (build-web/site), TIPTOO_EXE the native program and TIPTOO_DATA
// its data folder (build/, build/data).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');
const { read_png } = require('./png.js');

const [site, exe, data] =
  ['TIPTOO_SITE', 'TIPTOO_EXE', 'TIPTOO_DATA'].map((v) => path.resolve(process.env[v] || ''));
const tour = path.join(__dirname, 'tour.txt');

// ---- The native runner ---------------------------------------------------------------------------

// Runs the native program headless over `script` in a fresh folder with the data (and `hscr`, when
// given, as the save folder's hscr.dat); returns the folder. `set`, when given, is a level set
// played with --levels: its sources by file name (one file, or a folder "set" of several) and the
// save folder's files it starts with (`saved`); or, `edit` true, its one source edited with --edit.
function native_run(script, hscr, set = null) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tiptoo-web-'));
  for (const f of fs.readdirSync(data))
    if (!/^\.?hscr\.dat/i.test(f)) fs.copyFileSync(path.join(data, f), path.join(dir, f));
  fs.mkdirSync(path.join(dir, 'save'));
  if (hscr) fs.writeFileSync(path.join(dir, 'save', 'hscr.dat'), hscr);
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  const levels = [];
  if (set) {
    const names = Object.keys(set.files), folder = names.length > 1 ? path.join(dir, 'set') : dir;
    fs.mkdirSync(folder, { recursive: true });
    for (const name of names) fs.writeFileSync(path.join(folder, name), set.files[name]);
    for (const [name, bytes] of Object.entries(set.saved || {})) fs.writeFileSync(path.join(dir, 'save', name), bytes);
    levels.push(set.edit ? '--edit' : '--levels', names.length > 1 ? folder : names[0]);
  }
  execFileSync(exe, ['--headless', '--script', 'script.txt', ...levels],
               { cwd: dir, env: { ...process.env, TIPTOO_SAVE_DIR: path.join(dir, 'save') } });
  return dir;
}

// ---- The page, served from the loopback as a web server would ------------------------------------

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.txt': 'text/plain',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
let server, base, browser;

// Debian's chromium, found on PATH as a shell would.
function on_path(name) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const file = path.join(dir || '.', name);
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch {}
  }
  throw new Error(`${name} is not on PATH`);
}

before(async () => {
  server = http.createServer((req, res) => {
    const name =
      decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = name === 'tour.txt' ? tour : path.join(site, path.basename(name));
    fs.readFile(file, (err, body) => {
      if (err) return res.writeHead(404).end();
      const type = types[path.extname(file)] || 'application/octet-stream';
      res.writeHead(200, { 'Content-Type': type }).end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  // the sandbox stays on, but for root, where Chromium refuses to start with it
  browser = await chromium.launch({ executablePath: on_path('chromium'), args,
                                    chromiumSandbox: process.getuid() !== 0 });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// ---- Frames as the player sees them --------------------------------------------------------------

// The share of the screen pixels of `shot` (a native PNG) that the browser's screenshot shows in
// their colour, looking at the middle of each pixel's place on the canvas (or at `at`, a fraction of
// its width and height from its top left); within `area` (x, y, width, height in screen pixels) when
// given.
async function likeness(page, shot, area = [0, 0, 320, 200], screen = page.locator('#screen'), at = [0.5, 0.5]) {
  const box = await screen.boundingBox();
  const seen = read_png(await page.screenshot()), want = read_png(shot);
  const dpr = seen.width / page.viewportSize().width;
  let same = 0;
  for (let y = area[1]; y < area[1] + area[3]; y++) {
    for (let x = area[0]; x < area[0] + area[2]; x++) {
      const sx = Math.floor((box.x + (x + at[0]) * box.width / 320) * dpr);
      const sy = Math.floor((box.y + (y + at[1]) * box.height / 200) * dpr);
      const s = (sy * seen.width + sx) * 3, w = (y * 320 + x) * 3;
      let close = true;
      for (let k = 0; k < 3; k++) close = close && Math.abs(seen.rgb[s + k] - want.rgb[w + k]) <= 24;
      same += close;
    }
  }
  return same / (area[2] * area[3]);
}

// Waits until the page shows `shot` (nearly all of it: the menu's balls move).
async function shows(page, shot, what, least = 0.9, screen = undefined) {
  let best = 0;
  for (const end = Date.now() + 10000; Date.now() < end; await page.waitForTimeout(100)) {
    best = Math.max(best, await likeness(page, shot, undefined, screen));
    if (best >= least) return;
  }
  assert.fail(`the page does not show ${what} (at best ${(best * 100).toFixed(1)} % of the pixels)`);
}

// Waits until `area` of the page shows `shot` all but exactly (as `likeness` measures it).
async function settles(page, shot, area, what) {
  let best = 0;
  for (const end = Date.now() + 10000; Date.now() < end; await page.waitForTimeout(100)) {
    best = Math.max(best, await likeness(page, shot, area));
    if (best > 0.999) return;
  }
  assert.fail(`${what} (at best ${(best * 100).toFixed(1)} % of the pixels)`);
}

// A page of its own (and so storage of its own), in a 960 x 720 window unless `options` say otherwise.
async function open_page(options = {}, query = '') {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 }, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(base + query);
  return { context, page, errors };
}

// ---- Level sets in links -------------------------------------------------------------------------

// A set of one level: a lid of silver over a row of colours, grey bricks and a silver one below.
const castle = '# A lid of silver over a row of colours.\nlevel Silver lid\nchance 4\n' +
               ' 2 |77777777777777777777|\n 6 |00112233445500112233|\n 9 | 66..66..66..66..66 |\n' +
               'brick 9 30 8\n';

// What follows "#set=" in a link, made as the page makes it: a version byte, then `body` compressed
// ("deflate-raw"), in base64url.
function link_text(body, version = 1) {
  const zlib = require('node:zlib');
  return Buffer.concat([Buffer.from([version]), zlib.deflateRawSync(Buffer.from(body))]).toString('base64url');
}
const set_link = (name, files) => link_text(JSON.stringify({ name, files }));

const source_file = (name, text) => ({ name, mimeType: 'text/plain', buffer: Buffer.from(text) });

// ---- The tests -----------------------------------------------------------------------------------

test('the test mode plays a script to the same frames as the native runner', async () => {
  const dir = native_run(fs.readFileSync(tour, 'utf8'));
  const { context, page, errors } = await open_page({}, '?script=tour.txt');
  await page.waitForFunction(() => tiptoo.result, null, { timeout: 60000 });
  const result = await page.evaluate(() => tiptoo.result);
  await context.close();
  assert.deepStrictEqual(errors, []);
  assert.strictEqual(result.status, 0, result.err);
  const native = fs.readdirSync(dir).filter((f) => f.endsWith('.png')).sort();
  assert.deepStrictEqual(Object.keys(result.files).sort(), native);
  for (const name of native)
    assert.ok(Buffer.from(result.files[name], 'base64').equals(fs.readFileSync(path.join(dir, name))),
              `${name} differs from the native runner's`);
});

// The menu's balls move once a tick, and the program draws a tick's picture in steps, looking at the
// mouse between them: the canvas takes each tick's picture once it is whole, not also the half drawn
// one a refresh earlier (which would be more frames than ticks).
test('on the menu the canvas takes one frame a tick, each drawn whole', async () => {
  const shots = native_run('90 shot menu.png\n95 quit\n');
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  await context.addInitScript(() => {
    window.frames_put = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function () {
      window.frames_put++;
      return put.apply(this, arguments);
    };
  });
  const page = await context.newPage();
  await page.goto(base);
  await shows(page, fs.readFileSync(path.join(shots, 'menu.png')), 'the menu');
  const count = () => page.evaluate(() => [window.frames_put, tiptoo.now()]);
  const [frames0, ms0] = await count();
  await page.waitForTimeout(3000);
  const [frames1, ms1] = await count();
  await context.close();
  const ticks = (ms1 - ms0) / (65536 / 1193.18), frames = frames1 - frames0;
  assert.ok(frames <= ticks + 2, `${frames} frames put on the canvas in ${ticks.toFixed(1)} ticks`);
  assert.ok(frames >= ticks / 4, `only ${frames} frames put on the canvas in ${ticks.toFixed(1)} ticks`);
});

test('in a game: a finger dragged steers the pad, a tap launches the ball, Tab, Alt+K and Ctrl+K work',
     async () => {
  const shots = native_run('90 shot menu.png\n95 key enter\n115 shot start.png\n120 move -100 0\n' +
                           '125 shot left.png\n130 press left\n132 release left\n150 key tab\n' +
                           '175 shot level2.png\n180 key alt-k\n205 shot gave-up.png\n210 key ctrl-k\n' +
                           '235 shot gave-up-again.png\n240 quit\n');
  const shot = (name) => fs.readFileSync(path.join(shots, name));
  // a phone held upright: the picture 640 x 480 in the middle, black above and below
  const phone = { hasTouch: true, viewport: { width: 640, height: 900 } };
  const { context, page, errors } = await open_page(phone);
  await shows(page, shot('menu.png'), 'the menu');
  await page.keyboard.press('Enter');
  const field = [24, 16, 160, 168];
  await shows(page, shot('start.png'), 'a new game', 0.97);
  // a finger on the black below the picture: 100 CSS pixels of a 640 wide picture are 50 screen
  // pixels, as 100 mickeys are
  const cdp = await context.newCDPSession(page);
  const touch = (type, x) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y: 800 }] });
  await touch('touchStart', 400);
  for (let x = 375; x >= 300; x -= 25) await touch('touchMove', x);
  await touch('touchEnd');
  await page.waitForTimeout(300);
  assert.ok(await likeness(page, shot('left.png'), field) > 0.999, 'the pad is not where the drag took it');
  await page.touchscreen.tap(320, 800);
  await page.waitForTimeout(500);
  assert.ok(await likeness(page, shot('left.png'), field) < 0.999, 'the tap did not launch the ball');
  // the bar's pause stops the ball until a key (the bar's again) comes
  await bar(page, 'p');
  await page.waitForTimeout(300);
  const paused = await page.screenshot();
  await page.waitForTimeout(700);
  assert.ok(paused.equals(await page.screenshot()), 'the bar\'s pause did not stop the game');
  await bar(page, 'p');
  await page.waitForTimeout(300);
  assert.ok(!paused.equals(await page.screenshot()), 'the game did not go on after the pause');
  // Tab skips the level, Alt+K and Ctrl+K give up the ball (a spare pad fewer below the field); the
  // browser does nothing with them
  const field_and_spares = [24, 16, 160, 180];
  await page.keyboard.press('Tab');
  await shows(page, shot('level2.png'), 'the next level', 0.97);
  assert.ok(await likeness(page, shot('level2.png'), field_and_spares) > 0.999, 'Tab did not skip the level');
  await page.keyboard.press('Alt+KeyK');
  await page.waitForTimeout(500);
  assert.ok(await likeness(page, shot('gave-up.png'), field_and_spares) > 0.999,
            'Alt+K did not give up the ball');
  await page.keyboard.press('Control+KeyK');
  await page.waitForTimeout(500);
  assert.ok(await likeness(page, shot('gave-up-again.png'), field_and_spares) > 0.999,
            'Ctrl+K did not give up the ball');
  assert.strictEqual(await page.evaluate(() => document.activeElement === document.body), true);
  await context.close();
  assert.deepStrictEqual(errors, []);
});

test('a round in real time: menu, click and Enter, a button, Esc and a name; the score outlasts a reload',
     async () => {
  const shots = native_run('90 shot menu.png\n180 key enter\n200 shot start.png\n' +
                           '320 key esc\n340 shot name.png\n345 key "W" "e" "b"\n360 shot typed.png\n' +
                           '362 key enter\n380 shot table.png\n385 key space\n400 key esc\n');
  const shot = (name) => fs.readFileSync(path.join(shots, name));
  const { context, page, errors } = await open_page();
  await shows(page, shot('menu.png'), 'the menu');
  // the opening takes 67 ticks natively (3.7 s): the page keeps the tick's pace, no slower
  const opening_ms = await page.evaluate(() => performance.now() - tiptoo.first_frame_ms);
  assert.ok(opening_ms > 3400 && opening_ms < 4600, `the opening took ${opening_ms.toFixed(0)} ms`);

  await page.locator('#screen').click(); // takes the mouse; no button of the game's
  await page.keyboard.press('Enter');
  await shows(page, shot('start.png'), 'a new game', 0.97);
  // the ball waits on the pad until a button launches it (the stars around the field twinkle on)
  const field = [24, 16, 160, 168];
  await page.waitForTimeout(500);
  assert.strictEqual(await likeness(page, shot('start.png'), field), 1, 'the ball left before a button');
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForTimeout(500);
  assert.ok(await likeness(page, shot('start.png'), field) < 0.999, 'the ball did not leave the pad');

  // a hidden tab pauses the game, which goes on where it was when the tab shows again (headless
  // Chromium never hides a tab, so the page is told as a browser tells it)
  const visible = (on) => page.evaluate((v) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => !v });
    document.dispatchEvent(new Event('visibilitychange'));
  }, on);
  await visible(false);
  await page.waitForTimeout(100);
  const paused = await page.screenshot();
  await page.waitForTimeout(1000);
  assert.ok(paused.equals(await page.screenshot()), 'the game went on in a hidden tab');
  await visible(true);
  await page.waitForTimeout(300);
  assert.ok(!paused.equals(await page.screenshot()), 'the game did not go on when the tab showed again');

  // Esc ends the game once: the name prompt stays, and takes the name
  await page.keyboard.press('Escape');
  await page.waitForTimeout(600);
  await shows(page, shot('name.png'), 'the name prompt', 0.97);
  await page.keyboard.type('Web');
  await shows(page, shot('typed.png'), 'the typed name', 0.97);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(300);
  const stored = await page.evaluate(() => localStorage.getItem('tiptoo/hscr.dat'));
  assert.ok(stored, 'nothing was stored');
  const hscr = Buffer.from(stored, 'base64');
  assert.ok(hscr.includes('Web'), 'the stored table has no "Web"');

  // after a reload, the table is the one the native program shows from that same file
  await page.reload();
  await shows(page, shot('menu.png'), 'the menu after the reload');
  await page.keyboard.press('h');
  const table =
    native_run('90 shot menu.png\n100 key "h"\n110 shot scores.png\n115 key space\n130 key esc\n', hscr);
  const empty = native_run('100 key "h"\n110 shot scores.png\n115 key space\n130 key esc\n');
  await shows(page, fs.readFileSync(path.join(table, 'scores.png')), 'the table with the score', 0.995);
  const first_row = [48, 32, 225, 20];
  assert.ok(await likeness(page, fs.readFileSync(path.join(table, 'scores.png')), first_row) > 0.999);
  assert.ok(await likeness(page, fs.readFileSync(path.join(empty, 'scores.png')), first_row) < 0.99,
            'the table\'s first row looks empty');

  // a save the browser refuses (its storage full) leaves the stored table as it was, and says why
  const said = [];
  page.on('console', (m) => said.push(m.text()));
  await page.evaluate(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('the quota is used up', 'QuotaExceededError');
    };
  });
  await page.keyboard.press(' ');
  await shows(page, shot('menu.png'), 'the menu after the table');
  await page.keyboard.press('Enter');
  await shows(page, shot('start.png'), 'a second game', 0.97);
  await page.keyboard.press('Escape');
  await shows(page, shot('name.png'), 'the second name prompt', 0.97);
  await page.keyboard.type('Two');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(500);
  assert.strictEqual(await page.evaluate(() => localStorage.getItem('tiptoo/hscr.dat')), stored);
  assert.ok(said.some((s) => /not saved: the browser did not store hscr\.dat: the quota is used up/.test(s)),
            said.join('\n'));
  // the page says it in words, over the game, and once: a second refused save says nothing new
  assert.match(await page.locator('#note').textContent(), /not saved/);
  await page.waitForFunction(() => document.getElementById('note').hidden, null, { timeout: 10000 });
  await page.keyboard.press(' ');
  await shows(page, shot('menu.png'), 'the menu after the table');
  await page.keyboard.press('Enter');
  await shows(page, shot('start.png'), 'a third game', 0.97);
  await page.keyboard.press('Escape');
  await shows(page, shot('name.png'), 'the third name prompt', 0.97);
  await page.keyboard.type('Tri');
  const refusals = () => said.filter((s) => /not saved/.test(s)).length, first = refusals();
  await page.keyboard.press('Enter');
  for (const end = Date.now() + 10000; refusals() === first && Date.now() < end;) await page.waitForTimeout(100);
  assert.ok(refusals() > first, 'the second save was not tried');
  assert.strictEqual(await page.locator('#note').isHidden(), true, 'the refusal was said twice');

  // Esc ends the mouse's capture, and browsers pass the key on before, after, or not at all; the
  // game sees Esc exactly once either way: a help page is left for the menu, which stays (a second
  // Esc would choose Exit there)
  await page.keyboard.press(' ');
  await shows(page, shot('menu.png'), 'the menu after the table');
  const lose = () => page.evaluate(() => document.exitPointerLock());
  const esc = () => page.keyboard.press('Escape');
  const ends = {
    'the Esc key alone': esc,
    'the Esc key, then the capture lost': async () => (await esc(), await lose()),
    'the capture lost, then the Esc key': async () => (await lose(), await esc()),
    'the capture lost without a key': lose
  };
  for (const [how, end] of Object.entries(ends)) {
    await page.keyboard.press('?');
    await page.waitForTimeout(300);
    await page.locator('#screen').click();
    await page.waitForFunction(() => document.pointerLockElement !== null);
    assert.ok(await likeness(page, shot('menu.png')) < 0.5, `no help page before ${how}`);
    await end();
    await page.waitForTimeout(600);
    assert.ok(await likeness(page, shot('menu.png')) > 0.9, `${how} did not lead back to the menu`);
  }

  // Esc on the menu only gives the mouse back: the program goes on, the menu stays
  await page.locator('#screen').click();
  await page.waitForFunction(() => document.pointerLockElement !== null);
  await page.keyboard.press('Escape');
  await page.evaluate(() => document.exitPointerLock());
  await page.keyboard.press('Escape');
  await page.waitForTimeout(1500);
  assert.ok(await likeness(page, shot('menu.png')) > 0.9, 'Esc on the menu left it');
  assert.strictEqual(await page.locator('#note').isHidden(), true, 'Esc on the menu ended the game');

  // Exit in the menu ends the game (its letters fly once more), and the page says so, with a way to
  // play again that needs no reload
  await page.keyboard.press('x');
  await page.waitForFunction(() => !document.getElementById('note').hidden, null, { timeout: 10000 });
  assert.match(await page.locator('#note').textContent(), /has ended/);
  const before_again = await page.evaluate(() => performance.timeOrigin);
  await page.locator('#again').click();
  await shows(page, shot('menu.png'), 'the menu after Play again');
  assert.strictEqual(await page.evaluate(() => performance.timeOrigin), before_again, 'the page was reloaded');
  await context.close();
  assert.deepStrictEqual(errors, []);
});

test('a browser that refuses all storage (private browsing): the game plays, and the page says once ' +
     'that the score was not kept', async () => {
  const shots = native_run('90 shot menu.png\n95 key enter\n115 shot start.png\n120 key esc\n' +
                           '140 shot name.png\n145 quit\n');
  const shot = (name) => fs.readFileSync(path.join(shots, name));
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  await context.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', {
      get: () => { throw new DOMException('the storage is off in private browsing', 'SecurityError'); }
    });
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  const said = [];
  page.on('console', (m) => said.push(m.text()));
  const refusals = () => said.filter((t) => /not saved/.test(t)).length;
  await page.goto(base);
  for (const round of [1, 2]) {
    await shows(page, shot('menu.png'), `the menu without storage (round ${round})`);
    await page.keyboard.press('Enter');
    await shows(page, shot('start.png'), 'a game without storage', 0.97);
    await page.keyboard.press('Escape');
    await shows(page, shot('name.png'), 'the name prompt without storage', 0.97);
    await page.keyboard.type('Priv');
    const before = refusals();
    await page.keyboard.press('Enter');
    for (const end = Date.now() + 10000; refusals() === before && Date.now() < end;) await page.waitForTimeout(100);
    assert.ok(refusals() > before, `round ${round}: no save was tried`);
    if (round === 1) {
      // said in words over the game, for a few seconds
      assert.match(await page.locator('#note').textContent(), /not saved.*private browsing/s);
      await page.waitForFunction(() => document.getElementById('note').hidden, null, { timeout: 10000 });
    } else {
      assert.strictEqual(await page.locator('#note').isHidden(), true, 'the refusal was said twice');
    }
    await page.keyboard.press(' ');
  }
  await context.close();
  assert.deepStrictEqual(errors, []);
});

// ---- A phone, by touch alone ----------------------------------------------------------------------

const phones = {
  upright: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  sideways: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true }
};

// A finger on screen pixel x, y of the picture.
async function tap(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  await page.touchscreen.tap(box.x + (x + 0.5) * box.width / 320, box.y + (y + 0.5) * box.height / 200);
}

// A finger on a button of the touch bar.
async function bar(page, key) {
  const box = await page.locator(`#bar button[data-key="${key}"]`).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

test('by touch alone: a menu option where the finger is, a game, Esc, a name with the phone\'s keyboard ' +
     'and the bar, the table, help and credits, and back', async () => {
  const shots = native_run('90 shot menu.png\n95 key enter\n115 shot start.png\n120 key esc\n' +
                           '140 shot name.png\n145 key "T" "i" "n"\n160 shot typed.png\n162 key enter\n' +
                           '180 shot table.png\n185 key space\n200 key "?"\n215 shot help.png\n' +
                           '216 key right\n225 shot help-next.png\n230 key esc\n235 key "c"\n250 shot credits.png\n260 key space\n275 quit\n');
  const shot = (name) => fs.readFileSync(path.join(shots, name));
  const { context, page, errors } = await open_page(phones.upright);
  await shows(page, shot('menu.png'), 'the menu');
  // the options' panels stand 24 pixels apart from y = 68, 16 high, across the middle
  const option = (i) => tap(page, 160, 76 + 24 * i);
  await option(0);
  await shows(page, shot('start.png'), 'a new game from a tap on "Play the Game"', 0.97);
  await bar(page, 'esc');
  await shows(page, shot('name.png'), 'the name prompt after the bar\'s Esc', 0.97);
  // the bar's Aa opens the phone's keyboard: a real text field with the focus
  await bar(page, 'type');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'keys');
  await page.keyboard.insertText('Ti'); // what a phone's keyboard does: text, no key events
  await bar(page, 'n');
  await shows(page, shot('typed.png'), 'the name typed on the phone\'s keyboard and the bar', 0.97);
  await bar(page, 'enter');
  await shows(page, shot('table.png'), 'the table with the name', 0.97);
  assert.ok(Buffer.from(await page.evaluate(() => localStorage.getItem('tiptoo/hscr.dat')), 'base64')
    .includes('Tin'), 'the name was not kept');
  await tap(page, 160, 100);
  await shows(page, shot('menu.png'), 'the menu after the table');
  await option(3);
  await shows(page, shot('help.png'), 'the help pages from a tap on "How to Play"', 0.97);
  // the forward button, 18 x 12 at the bottom right of the middle one
  await tap(page, 179, 192);
  await shows(page, shot('help-next.png'), 'the next help page from a tap on its button', 0.97);
  await bar(page, 'esc');
  await shows(page, shot('menu.png'), 'the menu after the help pages');
  await option(2);
  await shows(page, shot('credits.png'), 'the credits from a tap on "Credits"', 0.9);
  await tap(page, 160, 100);
  await shows(page, shot('menu.png'), 'the menu after the credits');
  await context.close();
  assert.deepStrictEqual(errors, []);
});

test('by touch: "Continue? (Y/N)" after a lost game is answered with the bar\'s Y', async () => {
  // three balls given up with K (the keyboard only brings the game there), each loss seen before the next
  const shots = native_run('90 shot menu.png\n95 key enter\n110 shot life0.png\n115 key "k"\n130 shot life1.png\n' +
                           '135 key "k"\n150 shot life2.png\n155 key "k"\n260 shot ask.png\n265 key "y"\n' +
                           '300 shot again.png\n305 quit\n');
  const shot = (name) => fs.readFileSync(path.join(shots, name));
  const { context, page, errors } = await open_page(phones.upright);
  await shows(page, shot('menu.png'), 'the menu');
  await tap(page, 160, 76);
  // the spare pads under the frame tell one lost ball from the next
  const spare_pads = [28, 180, 120, 10];
  for (const lives of ['life0', 'life1', 'life2']) {
    let best = 0;
    for (const end = Date.now() + 10000; best < 0.99 && Date.now() < end; await page.waitForTimeout(100))
      best = Math.max(best, await likeness(page, shot(lives + '.png'), spare_pads));
    assert.ok(best >= 0.99, `the spare pads of ${lives} do not show (at best ${(best * 100).toFixed(1)} %)`);
    if (lives !== 'life2') await page.keyboard.press('k');
  }
  await page.keyboard.press('k');
  await shows(page, shot('ask.png'), 'the continue prompt after the last ball', 0.97);
  await bar(page, 'y');
  await shows(page, shot('again.png'), 'a new game after the bar\'s Y', 0.97);
  await context.close();
  assert.deepStrictEqual(errors, []);
});

test('the picture stands on whole device pixels at 4:3 at every size, each pixel a sharp block of its ' +
     'colour, the bar beside it on a touch screen, the line of the levels under it', async () => {
  const shots = native_run('90 shot menu.png\n100 key "?"\n115 shot help.png\n120 quit\n');
  const [menu, help] = ['menu.png', 'help.png'].map((f) => fs.readFileSync(path.join(shots, f)));
  const big = { viewport: { width: 2560, height: 1440 }, deviceScaleFactor: 1.5 };
  const sizes = [
    { viewport: { width: 1280, height: 800 } },
    { viewport: { width: 1200, height: 800 }, deviceScaleFactor: 1 }, // 1066.67 wide before
    { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1.5 },
    { viewport: { width: 1000, height: 700 }, deviceScaleFactor: 1.25 },
    phones.upright, phones.sideways,
    { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true }, // a small phone
    { viewport: { width: 768, height: 1024 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true },
    big
  ];
  for (const size of sizes) {
    const what = `${size.viewport.width} x ${size.viewport.height} at ${size.deviceScaleFactor || 1}x`;
    // with a set, whose line holds the most
    const { context, page } = await open_page(size, '#set=' + set_link('castle', [['castle.txt', castle]]));
    await page.waitForFunction(() => tiptoo.first_frame_ms >= 0);
    const seen = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect(), c = document.getElementById('screen');
      const b = document.getElementById('bar'), l = document.getElementById('sets');
      return { dpr: devicePixelRatio, r: [r.left, r.top, r.width, r.height], w: c.width, h: c.height,
               look: getComputedStyle(c).imageRendering, bar: b.hidden ? null : b.getBoundingClientRect().toJSON(),
               line: l.getBoundingClientRect().toJSON(), line_cut: l.scrollWidth > l.clientWidth,
               page_width: document.documentElement.scrollWidth };
    });
    const device = seen.r.map((v) => v * seen.dpr);
    for (const v of device) assert.ok(Math.abs(v - Math.round(v)) < 0.02, `${what}: ${seen.r} is not on device pixels`);
    // the game's own pixels, enlarged by the browser without smoothing, at 4:3 within a few pixels
    assert.deepStrictEqual([seen.w, seen.h, seen.look], [320, 200, 'pixelated'], `${what}: the canvas`);
    assert.ok(Math.abs(device[3] - device[2] * 3 / 4) < 8, `${what}: ${device[2]} x ${device[3]} is not 4:3`);
    const touch = !!size.hasTouch, upright = size.viewport.height > size.viewport.width;
    if (touch && upright)
      assert.ok(seen.r[2] >= size.viewport.width - 1, `${what}: the picture does not use the width`);
    assert.strictEqual(seen.bar !== null, touch, `${what}: the bar ${touch ? 'is missing' : 'shows'}`);
    if (seen.bar) {
      const b = seen.bar, [x, y, w, h] = seen.r;
      const apart = b.left >= x + w || b.top >= y + h;
      assert.ok(apart, `${what}: the bar covers the picture`);
      assert.ok(b.right <= size.viewport.width && b.bottom <= size.viewport.height, `${what}: the bar is off the screen`);
      assert.ok(b.top >= seen.line.bottom || b.left >= seen.line.right, `${what}: the bar covers the line`);
    }
    // the line that names the levels stands under the picture, whole, and widens no page
    const l = seen.line, [x, y, w, h] = seen.r;
    assert.ok(Math.abs(l.top - (y + h)) < 1 && Math.abs(l.left - x) < 1 && Math.abs(l.width - w) < 1,
              `${what}: the line is not under the picture`);
    assert.ok(l.bottom <= size.viewport.height && !seen.line_cut, `${what}: the line is cut`);
    assert.ok(seen.page_width <= size.viewport.width, `${what}: the page is ${seen.page_width} wide`);
    // on a phone and a big screen, the help page as the native program draws it, each of its pixels
    // one colour from a quarter of the way in to three quarters
    if (size === phones.upright || size === big) {
      await shows(page, menu, `the menu at ${what}`);
      await page.keyboard.press('?');
      await shows(page, help, `the help page at ${what}`, 0.999);
      for (const at of [[0.25, 0.25], [0.75, 0.75], [0.25, 0.75]]) {
        const share = await likeness(page, help, undefined, undefined, at);
        assert.ok(share > 0.995, `${what}: ${(share * 100).toFixed(1)} % of the pixels are their colour at ${at}`);
      }
    }
    await context.close();
  }
});

// ---- Honest when it fails ------------------------------------------------------------------------

test('a file missing or damaged, no WebAssembly, no JavaScript: the page says so in words', async () => {
  const html404 = '<!doctype html><title>404 Not Found</title><h1>Not Found</h1>';
  const cases = [
    ['tiptoo.wasm missing', '**/tiptoo.wasm', (r) => r.fulfill({ status: 404, body: '' }), /tiptoo\.wasm/],
    ['tiptoo.wasm a 404 page', '**/tiptoo.wasm',
     (r) => r.fulfill({ status: 200, contentType: 'text/html', body: html404 }), /tiptoo\.wasm/],
    ['tiptoo.wasm cut short', '**/tiptoo.wasm', async (r) => {
      const res = await r.fetch();
      r.fulfill({ response: res, body: (await res.body()).subarray(0, 5000) });
    }, /tiptoo\.wasm/],
    ['host.js missing', '**/host.js', (r) => r.fulfill({ status: 404, body: '' }), /host\.js/],
    ['sets.js missing', '**/sets.js', (r) => r.fulfill({ status: 404, body: '' }), /sets\.js is missing/],
    ['tiptoo.js missing', '**/tiptoo.js', (r) => r.fulfill({ status: 404, body: '' }), /tiptoo\.js/],
    ['tiptoo.data missing', '**/tiptoo.data', (r) => r.fulfill({ status: 404, body: '' }), /tiptoo\.data/],
    ['tiptoo.data damaged', '**/tiptoo.data', async (r) => {
      const res = await r.fetch(), body = Buffer.from(await res.body());
      body.fill(0x55);
      r.fulfill({ response: res, body });
    }, /stopped/]
  ];
  for (const [what, url, answer, said] of cases) {
    const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
    await context.route(url, answer);
    const page = await context.newPage();
    await page.goto(base);
    await page.waitForFunction(() => !document.getElementById('note').hidden, null, { timeout: 15000 })
      .catch(() => assert.fail(`${what}: the page says nothing`));
    const text = await page.locator('#note').textContent();
    assert.match(text, said, `${what}: ${text}`);
    assert.match(text, /Reload/, `${what}: ${text}`);
    await context.close();
  }
  // a browser without WebAssembly
  {
    const context = await browser.newContext();
    await context.addInitScript(() => { delete window.WebAssembly; });
    const page = await context.newPage();
    await page.goto(base);
    await page.waitForFunction(() => !document.getElementById('note').hidden);
    assert.match(await page.locator('#note').textContent(), /cannot run WebAssembly/);
    await context.close();
  }
  // JavaScript turned off
  {
    const context = await browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    await page.goto(base);
    assert.match(await page.locator('body').innerText(), /needs JavaScript/);
    await context.close();
  }
});

test('a start longer than a blink shows the loading screen: the game\'s name and its progress', async () => {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await context.route('**/tiptoo.wasm', async (r) => { await held; r.continue(); });
  const page = await context.newPage();
  await page.goto(base);
  await page.locator('#loading').waitFor({ state: 'visible', timeout: 10000 })
    .catch(() => assert.fail('no loading screen'));
  assert.match(await page.locator('#loading').innerText(), /Tiptoo!/);
  // the data came: the bar moved, and is not full while the program still loads
  await page.waitForFunction(() => parseFloat(document.querySelector('#progress div').style.width) > 0);
  assert.ok(parseFloat(await page.evaluate(() => document.querySelector('#progress div').style.width)) < 100);
  assert.strictEqual(await page.locator('#loading').isVisible(), true, 'the loading screen went before the game');
  release();
  await page.waitForFunction(() => tiptoo.started && document.getElementById('loading').hidden);
  await context.close();
});

// ---- In another site's page ----------------------------------------------------------------------

test('in another site\'s iframe a click on the picture gives the game the keyboard too', async () => {
  const shots = native_run('90 shot menu.png\n95 key enter\n115 shot start.png\n120 quit\n');
  const shot = (name) => fs.readFileSync(path.join(shots, name));
  // another origin: another port of the loopback's other name
  const other = http.createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html' }).end(
      `<!doctype html><p>A site about games</p><input id="search">` +
      `<iframe src="${base}" width="640" height="480" style="border:0" allow="fullscreen"></iframe>`);
  });
  await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
  const { context, page, errors } = await open_page();
  await page.goto(`http://localhost:${other.address().port}/`);
  await page.locator('#search').focus();
  const frame = page.frameLocator('iframe');
  const screen = frame.locator('#screen');
  await shows(page, shot('menu.png'), 'the menu in the iframe', 0.9, screen);
  await screen.click();
  await page.keyboard.press('Enter');
  await shows(page, shot('start.png'), 'a game started with Enter in the iframe', 0.97, screen);
  await context.close();
  other.close();
  assert.deepStrictEqual(errors, []);
});

// ---- Installable, offline, light ----------------------------------------------------------------

test('installable: a manifest with the game\'s icons, a favicon, a description, zoom allowed', async () => {
  const { context, page } = await open_page();
  const head = await page.evaluate(() => ({
    viewport: document.querySelector('meta[name=viewport]').content,
    icon: document.querySelector('link[rel=icon]').href,
    description: document.querySelector('meta[name=description]').content,
    theme: document.querySelector('meta[name=theme-color]').content,
    manifest: document.querySelector('link[rel=manifest]').href
  }));
  assert.doesNotMatch(head.viewport, /user-scalable=no|maximum-scale/);
  assert.doesNotMatch(head.icon, /^data:/);
  assert.ok(head.description.length > 20);
  assert.match(head.theme, /^#/);
  const get = async (url) => { const r = await page.request.get(url); assert.ok(r.ok(), url); return r; };
  const manifest = await (await get(head.manifest)).json();
  assert.strictEqual(manifest.name, 'Tiptoo!');
  assert.strictEqual(manifest.display, 'standalone');
  assert.strictEqual(manifest.start_url, './');
  const png_side = (b) => [b.readUInt32BE(16), b.readUInt32BE(20)];
  for (const [src, side] of [[head.icon, 32]].concat(manifest.icons.map((i) => [new URL(i.src, head.manifest).href,
                                                                       +i.sizes.split('x')[0]])))
    assert.deepStrictEqual(png_side(await (await get(src)).body()), [side, side], src);
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'));
  for (const side of [192, 512]) assert.ok(manifest.icons.some((i) => i.sizes === `${side}x${side}`));
  await context.close();
});

test('offline after the first visit, and a new version taken when the files change', async () => {
  const shots = native_run('90 shot menu.png\n95 quit\n');
  const { context, page, errors } = await open_page();
  // the worker has kept every file and serves the page once it controls it
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const first = await page.evaluate(async () => (await caches.keys()).filter((k) => /^tiptoo-/.test(k)));
  await context.setOffline(true);
  await page.reload();
  await shows(page, fs.readFileSync(path.join(shots, 'menu.png')), 'the menu offline');
  await context.setOffline(false);
  // a new sw.js (files changed) replaces the kept copies
  const sw = fs.readFileSync(path.join(site, 'sw.js'), 'utf8').replace(/tiptoo-[0-9a-f]+/, 'tiptoo-0123456789abcdef');
  await context.route('**/sw.js', (r) => r.fulfill({ contentType: 'text/javascript', body: sw }));
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.waitForFunction(async () => {
    const k = (await caches.keys()).filter((n) => /^tiptoo-/.test(n));
    return k.length === 1 && k[0] === 'tiptoo-0123456789abcdef';
  }, null, { timeout: 15000 });
  assert.notDeepStrictEqual(first, ['tiptoo-0123456789abcdef']);
  await context.close();
  assert.deepStrictEqual(errors, []);
});

test('./play --web serves the page compressed to a browser that asks; the folder holds the copies',
     async () => {
  const { spawn } = require('node:child_process');
  const zlib = require('node:zlib');
  const port = await new Promise((resolve) => {
    const s = http.createServer().listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
  });
  const served = spawn('python3', [path.join(__dirname, '../../web/serve.py'), String(port), site], { stdio: 'ignore' });
  try {
    const get = (name, encoding) => new Promise((resolve, reject) => {
      const req = http.get({ host: '127.0.0.1', port, path: '/' + name, headers: { 'Accept-Encoding': encoding } },
                           (res) => {
        const parts = [];
        res.on('data', (d) => parts.push(d));
        res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(parts) }));
      });
      req.on('error', reject);
    });
    // the server starts in a moment: it answers once it is up
    for (const end = Date.now() + 10000; ; await new Promise((r) => setTimeout(r, 100))) {
      try { await get('', ''); break; } catch (e) { if (Date.now() > end) throw e; }
    }
    const unpack = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, '': (b) => b };
    for (const name of ['index.html', 'host.js', 'tiptoo.js', 'tiptoo.wasm', 'tiptoo.data']) {
      const whole = fs.readFileSync(path.join(site, name));
      assert.ok(fs.existsSync(path.join(site, name + '.gz')), `no ${name}.gz`);
      for (const encoding of ['br', 'gzip', '']) {
        const r = await get(name, encoding);
        assert.strictEqual(r.headers['content-encoding'] || '', encoding, `${name} as ${encoding || 'itself'}`);
        assert.ok(unpack[encoding](r.body).equals(whole), `${name} as ${encoding || 'itself'} differs`);
        if (encoding) assert.ok(r.body.length < whole.length, `${name} as ${encoding} is no smaller`);
      }
    }
    assert.strictEqual((await get('tiptoo.wasm', '')).headers['content-type'], 'application/wasm');
  } finally {
    served.kill();
  }
});

// ---- A player's level set, shared by a link ------------------------------------------------------

test('a level source opened from the disk plays at once; its link plays the same set in a fresh ' +
     'browser, whose table is its own beside hscr.dat', async () => {
  const set = { files: { 'castle.txt': castle } };
  const round = '90 shot menu.png\n95 key enter\n115 shot start.png\n120 key esc\n140 shot name.png\n' +
                '145 key "S" "e" "t"\n160 key enter\n180 shot table.png\n185 key space\n200 quit\n';
  const native = native_run(round, null, set), shot = (name) => fs.readFileSync(path.join(native, name));
  const table_name = fs.readdirSync(path.join(native, 'save')).find((f) => f.endsWith('.hscr'));
  assert.match(table_name, /^castle-[0-9a-f]{8}\.hscr$/);
  // the player's own table, from a game on the shipped levels
  const own = native_run('90 key enter\n110 key esc\n130 key "O" "w" "n"\n145 key enter\n165 quit\n');
  const own_table = fs.readFileSync(path.join(own, 'save', 'hscr.dat'));
  const field = [24, 16, 160, 168];

  // made: the source opened plays at once, the address its link, which the button copies
  let link;
  {
    const { context, page, errors } = await open_page();
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await shows(page, shot('menu.png'), 'the menu');
    assert.strictEqual(await page.locator('#set-name').textContent(), 'Tiptoo!\'s own levels');
    await page.setInputFiles('#level-files', source_file('castle.txt', castle));
    await page.waitForURL(/#set=/);
    link = page.url();
    await shows(page, shot('menu.png'), 'the menu of the set');
    assert.strictEqual(await page.locator('#set-name').textContent(), 'Level set castle');
    assert.strictEqual(await page.title(), 'Tiptoo! – castle');
    await page.locator('#copy-link').click();
    await page.waitForFunction(() => /copied/.test(document.getElementById('set-name').textContent));
    assert.strictEqual(await page.evaluate(() => navigator.clipboard.readText()), link);
    await context.close();
    assert.deepStrictEqual(errors, []);
  }

  // shared: another browser with a table of its own plays the set's bricks from the link alone
  const { context, page, errors } = await open_page({}, 'icon-32.png');
  await page.evaluate((t) => localStorage.setItem('tiptoo/hscr.dat', t), own_table.toString('base64'));
  await page.goto(link);
  await shows(page, shot('menu.png'), 'the menu of the shared set');
  await page.keyboard.press('Enter');
  await shows(page, shot('start.png'), 'the set\'s first level', 0.97);
  assert.ok(await likeness(page, shot('start.png'), field) > 0.999, 'the bricks are not the set\'s');
  await page.keyboard.press('Escape');
  await shows(page, shot('name.png'), 'the name prompt', 0.97);
  await page.keyboard.type('Set');
  await page.keyboard.press('Enter');
  await shows(page, shot('table.png'), 'the set\'s table', 0.995);
  const stored = await page.evaluate(() => ({ ...localStorage }));
  assert.deepStrictEqual(Object.keys(stored).sort(), ['tiptoo/' + table_name, 'tiptoo/hscr.dat']);
  assert.strictEqual(stored['tiptoo/hscr.dat'], own_table.toString('base64'), 'the set wrote hscr.dat');
  const set_table = Buffer.from(stored['tiptoo/' + table_name], 'base64');
  assert.ok(set_table.includes('Set') && !set_table.includes('Own'));

  // the way back: the shipped levels with the player's table; and Back to the set with its own
  const tables = (hscr, levels) =>
    fs.readFileSync(path.join(native_run('100 key "h"\n110 shot scores.png\n115 key space\n130 key esc\n',
                                         hscr, levels), 'scores.png'));
  await page.keyboard.press(' ');
  await page.locator('#own-levels').click();
  await page.waitForURL((u) => !u.hash);
  assert.strictEqual(await page.locator('#set-name').textContent(), 'Tiptoo!\'s own levels');
  await shows(page, shot('menu.png'), 'the menu of the shipped levels');
  await page.keyboard.press('h');
  await shows(page, tables(own_table, null), 'the player\'s own table', 0.995);
  await page.goBack();
  await shows(page, shot('menu.png'), 'the set\'s menu again');
  assert.strictEqual(await page.locator('#set-name').textContent(), 'Level set castle');
  await page.keyboard.press('h');
  await shows(page, tables(null, { ...set, saved: { [table_name]: set_table } }), 'the set\'s table again', 0.995);
  await context.close();
  assert.deepStrictEqual(errors, []);
});

test('a link whose set has faults shows each of them and plays nothing; a damaged link says what is ' +
     'wrong', async () => {
  const bad = 'level Bad\nchance 0\n 2 |00000000000000000000|\nbrick 19 4 1\nlevel Nothing\nchance 5\n';
  // the native program's words for the same source, but its last (the page says that in its own)
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tiptoo-web-'));
  fs.writeFileSync(path.join(dir, 'bad.txt'), bad);
  fs.writeFileSync(path.join(dir, 'script.txt'), '1 quit\n');
  let said = '';
  try {
    execFileSync(exe, ['--headless', '--script', 'script.txt', '--levels', 'bad.txt'], { cwd: dir, stdio: 'pipe' });
  } catch (e) {
    said = e.stderr.toString();
  }
  const faults = said.trim().split('\n').filter((l) => !/^tiptoo:/.test(l));
  assert.strictEqual(faults.length, 3, said);
  const good = set_link('castle', [['castle.txt', castle]]);
  const cases = [
    ['faults', set_link('bad', [['bad.txt', bad]]), /^The level set bad cannot be played:/, faults],
    ['no base64url', 'AQ$$%20', /not base64url/],
    ['cut short', good.slice(0, good.length - 8), /damaged or cut short/],
    ['empty', '', /it is empty/],
    ['of another version', link_text(JSON.stringify({ name: 'castle', files: [['castle.txt', castle]] }), 2),
     /version 2, and this page reads links of version 1/],
    ['not compressed', Buffer.from([1, ...Buffer.from(castle)]).toString('base64url'), /damaged/],
    ['no set inside', link_text('{"name": 5, "files": []}'), /unpacks to no level set/],
    ['a source with a path', set_link('castle', [['../hscr.dat', castle]]), /unpacks to no level set/],
    ['too large unpacked', link_text(Buffer.alloc(5 << 20, 35)), /unpacks to more than 4 MB/]
  ];
  for (const [what, text, words, lines] of cases) {
    const { context, page, errors } = await open_page({}, '#set=' + text);
    await page.waitForFunction(() => !document.getElementById('note').hidden, null, { timeout: 20000 })
      .catch(() => assert.fail(`${what}: the page says nothing`));
    const note = await page.locator('#note').textContent();
    assert.match(note, words, `${what}: ${note}`);
    if (lines) assert.deepStrictEqual((await page.locator('#set-faults').textContent()).split('\n'), lines);
    assert.strictEqual(await page.locator('#screen').isVisible(), false, `${what}: the game shows`);
    assert.strictEqual(await page.evaluate(() => tiptoo.started), false, `${what}: the game started`);
    await page.locator('#play-own').click();
    await page.waitForURL((u) => !u.hash);
    await page.waitForFunction(() => tiptoo.started, null, { timeout: 20000 });
    await context.close();
    assert.deepStrictEqual(errors, [], what);
  }
});

test('sources too large for one link still play, in the order of their names, the link\'s size said; ' +
     'a reload plays them again', async () => {
  // a comment of random letters, which packs to more than a link carries
  let seed = 1, notes = '';
  while (notes.length < 80000) {
    let l = '#';
    for (let i = 0; i < 70; i++) l += String.fromCharCode(97 + ((seed = (Math.imul(seed, 1103515245) + 12345) >>> 0) >>> 16) % 26);
    notes += l + '\n';
  }
  const stripes = notes + 'level Stripes\nchance 3\n 4 |11111111111111111111|\n 8 |33333333333333333333|\n';
  const set = { files: { '1-stripes.txt': stripes, '2-castle.txt': castle } };
  const native = native_run('90 shot menu.png\n95 key enter\n115 shot start.png\n120 key tab\n' +
                            '145 shot level2.png\n150 quit\n', null, set);
  const shot = (name) => fs.readFileSync(path.join(native, name));
  const field = [24, 16, 160, 168];
  const { context, page, errors } = await open_page();
  await shows(page, shot('menu.png'), 'the menu');
  await page.setInputFiles('#level-files', [source_file('2-castle.txt', castle), source_file('1-stripes.txt', stripes)]);
  await page.waitForURL(/#opened$/);
  for (const round of ['opened', 'reloaded']) {
    await shows(page, shot('menu.png'), `the menu of the set ${round}`);
    const line = await page.locator('#set-name').textContent();
    const m = /^Level set 1-stripes \(too large for a link: it would be (\d+\.\d) KB, and a link carries 32\.0 KB\)$/
      .exec(line);
    assert.ok(m && +m[1] > 32, `${round}: ${line}`);
    assert.strictEqual(await page.locator('#copy-link').isVisible(), false, `${round}: a link to copy`);
    await page.keyboard.press('Enter');
    await shows(page, shot('start.png'), `the first level ${round}`, 0.97);
    assert.ok(await likeness(page, shot('start.png'), field) > 0.999, `${round}: not the first source's level`);
    await page.keyboard.press('Tab');
    await shows(page, shot('level2.png'), `the second level ${round}`, 0.97);
    assert.ok(await likeness(page, shot('level2.png'), field) > 0.999, `${round}: not the second source's level`);
    if (round === 'opened') await page.reload();
  }
  await context.close();
  assert.deepStrictEqual(errors, []);
});

// ---- The editor in the page -----------------------------------------------------------------------

test('the editor in the page: a source from the disk edited by the program, each save back on the ' +
     'disk (the file itself where the browser can write it, a download elsewhere), a reload going on ' +
     'with it, and the link of the set as saved', async () => {
  // the native editor, given the same keys: a blue brick at the cursor, saved
  const dir = native_run('10 shot opened.png\n11 key "4"\n12 key space\n13 key ctrl-s\n60 shot saved.png\n' +
                         '61 quit\n', null, { files: { 'castle.txt': castle }, edit: true });
  const saved = fs.readFileSync(path.join(dir, 'castle.txt'), 'utf8');
  assert.match(saved, /\|\.\.\.\.\.\.\.\.\.44\.\.\.\.\.\.\.\.\.\|/, 'the native editor placed no blue brick');
  const shot = (name) => fs.readFileSync(path.join(dir, name));
  // and opening what it saved
  const reopened = fs.readFileSync(path.join(native_run('30 shot reopened.png\n31 quit\n', null,
                                                        { files: { 'castle.txt': saved }, edit: true }), 'reopened.png'));
  const field = [29, 19, 160, 160];

  // where the browser can write files, the picker's file itself: one the page's own storage holds
  // (a headless browser shows no picker), written by the save
  const writable = async () => {
    const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
    await context.addInitScript((text) => {
      window.showOpenFilePicker = async () => {
        const folder = await navigator.storage.getDirectory();
        const file = await folder.getFileHandle('castle.txt', { create: true });
        const w = await file.createWritable();
        await w.write(text);
        await w.close();
        return [file];
      };
    }, castle);
    return context;
  };
  const downloading = async () => {
    const context = await browser.newContext({ viewport: { width: 960, height: 720 }, acceptDownloads: true });
    await context.addInitScript(() => { delete window.showOpenFilePicker; });
    return context;
  };
  for (const [how, made] of [['to the file', writable], ['as a download', downloading]]) {
    const context = await made();
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(base);
    await page.waitForFunction(() => tiptoo.first_frame_ms >= 0);
    const chooser = how === 'as a download' ? page.waitForEvent('filechooser') : null;
    await page.locator('#edit-levels').click();
    if (chooser) await (await chooser).setFiles(source_file('castle.txt', castle));
    await page.waitForURL(/#edit$/);
    await shows(page, shot('opened.png'), `${how}: the editor on the source`, 0.99);
    assert.strictEqual(await page.locator('#set-name').textContent(), 'Editing castle.txt');
    await page.keyboard.press('4');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => / \*$/.test(document.title));
    const download = how === 'as a download' ? page.waitForEvent('download') : null;
    await page.keyboard.press('Control+KeyS');
    await page.waitForFunction(() => /^Saved/.test(document.getElementById('set-name').textContent));
    const written = download ? fs.readFileSync(await (await download).path(), 'utf8') :
      await page.evaluate(async () => (await (await (await navigator.storage.getDirectory())
        .getFileHandle('castle.txt')).getFile()).text());
    assert.strictEqual(written, saved, `${how}: the save is not the native editor's`);
    await shows(page, shot('saved.png'), `${how}: the editor after the save`, 0.99);
    // a reload goes on with the source as saved
    await page.reload();
    await shows(page, reopened, `${how}: the editor after a reload`, 0.99);
    await settles(page, reopened, field, `${how}: the reload lost the brick`);
    // the link of the set as saved
    await page.locator('#copy-link').click();
    await page.waitForFunction(() => /copied/.test(document.getElementById('set-name').textContent));
    const link = await page.evaluate(() => navigator.clipboard.readText());
    await context.close();
    assert.deepStrictEqual(errors, [], how);
    assert.ok(link.startsWith(base + '#set='), link);
    const played = native_run('90 shot menu.png\n95 key enter\n115 shot start.png\n120 quit\n', null,
                              { files: { 'castle.txt': saved } });
    const other = await open_page({}, link.slice(base.length));
    await shows(other.page, fs.readFileSync(path.join(played, 'menu.png')), `${how}: the menu of the link`);
    await other.page.keyboard.press('Enter');
    await shows(other.page, fs.readFileSync(path.join(played, 'start.png')), `${how}: the link's level`, 0.97);
    assert.ok(await likeness(other.page, fs.readFileSync(path.join(played, 'start.png')), [24, 16, 160, 168]) > 0.999,
              `${how}: the link does not play the set as saved`);
    await other.context.close();
    assert.deepStrictEqual(other.errors, [], how);
  }
});
