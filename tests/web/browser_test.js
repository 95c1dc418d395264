// The page in a real browser, Debian's Chromium driven by playwright-core: the test mode plays a
// headless-runner script and its frames equal the native runner's byte for byte; a finger steers
// and launches; and a player's round in real time (menu, a click and Enter, a button for the ball, a
// hidden tab, Esc and a name) leaves a score that the table still shows after a reload, a save the
// browser refuses leaves it as it was, and Exit ends the game with a word on the page.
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
// given, as the save folder's hscr.dat); returns the folder.
function native_run(script, hscr) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tiptoo-web-'));
  for (const f of fs.readdirSync(data))
    if (!/^\.?hscr\.dat/i.test(f)) fs.copyFileSync(path.join(data, f), path.join(dir, f));
  fs.mkdirSync(path.join(dir, 'save'));
  if (hscr) fs.writeFileSync(path.join(dir, 'save', 'hscr.dat'), hscr);
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  execFileSync(exe, ['--headless', '--script', 'script.txt'],
               { cwd: dir, env: { ...process.env, TIPTOO_SAVE_DIR: path.join(dir, 'save') } });
  return dir;
}

// ---- The page, served from the loopback as a web server would ------------------------------------

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.txt': 'text/plain' };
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
// their colour, looking at the middle of each pixel's place on the canvas; within `area` (x, y,
// width, height in screen pixels) when given.
async function likeness(page, shot, area = [0, 0, 320, 200]) {
  const box = await page.locator('#screen').boundingBox();
  const seen = read_png(await page.screenshot()), want = read_png(shot);
  const dpr = seen.width / page.viewportSize().width;
  let same = 0;
  for (let y = area[1]; y < area[1] + area[3]; y++) {
    for (let x = area[0]; x < area[0] + area[2]; x++) {
      const sx = Math.floor((box.x + (x + 0.5) * box.width / 320) * dpr);
      const sy = Math.floor((box.y + (y + 0.5) * box.height / 200) * dpr);
      const s = (sy * seen.width + sx) * 3, w = (y * 320 + x) * 3;
      let close = true;
      for (let k = 0; k < 3; k++) close = close && Math.abs(seen.rgb[s + k] - want.rgb[w + k]) <= 24;
      same += close;
    }
  }
  return same / (area[2] * area[3]);
}

// Waits until the page shows `shot` (nearly all of it: the menu's balls move).
async function shows(page, shot, what, least = 0.9) {
  let best = 0;
  for (const end = Date.now() + 10000; Date.now() < end; await page.waitForTimeout(100)) {
    best = Math.max(best, await likeness(page, shot));
    if (best >= least) return;
  }
  assert.fail(`the page does not show ${what} (at best ${(best * 100).toFixed(1)} % of the pixels)`);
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

  // Exit in the menu ends the game (its letters fly once more), and the page says so
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('note').hidden, null, { timeout: 10000 });
  assert.match(await page.locator('#note').textContent(), /has ended/);
  await context.close();
  assert.deepStrictEqual(errors, []);
});
