// The page's figures in Debian's Chromium (headless, software rendering), beside the native window's
// on a private Xvfb, in one run: for each screen (the menu, a game with the ball flying, the
// high-score table with its stars, an idle help page) the share of a core that the page's renderer
// process and the whole browser take, the share the native program (and the program with its X
// server) takes, and their ratios; then how soon the first picture shows, from navigation start to
// the first pixel drawn on the canvas that is not black: on a first visit, on a repeat visit, and
// from the offline copy. Run by `tools/web.sh bench`; TIPTOO_SITE is the page's folder, TIPTOO_EXE
// the native program (build-web/site, build/tiptoo); TIPTOO_SITE_AGAINST names another build of the
// page to measure in the same run, to see a change's effect on a machine whose load drifts. A bare
// page beside them, a canvas as the game's that only takes a frame at a display refresh's pace and at
// the tick's, shows what the browser alone costs for that: the least a screen that changes so often
// can cost.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const net = require('node:net');
const { spawn, execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const site = path.resolve(process.env.TIPTOO_SITE || 'build-web/site');
const exe = path.resolve(process.env.TIPTOO_EXE || 'build/tiptoo');
const seconds = 8; // each screen's measure
const settle_ms = 3000; // from a screen's key to its measure: the last screen's work is done
const visits = 3; // each first-frame figure is the median of this many

// What the bench starts (the server, Xvfb, the native program) ends with it, however it ends.
const children = [];
process.on('exit', () => children.forEach((c) => c.kill()));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];

// ---- CPU from /proc ----------------------------------------------------------------------------

// Every process: its parent, its CPU seconds so far (user and system) and its command line.
function processes() {
  const all = {};
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      all[pid] = { parent: f[1], ticks: +f[11] + +f[12], cmd };
    } catch {}
  }
  return all;
}

// The CPU seconds of `root` and its descendants, of those whose command line `which` accepts.
function cpu_of(all, root, which = () => true) {
  const hz = 100;
  let sum = 0;
  for (const [pid, p] of Object.entries(all)) {
    let ours = pid === String(root);
    for (let q = p.parent; !ours && q && q !== '0'; q = all[q] && all[q].parent) ours = q === String(root);
    if (ours && which(p.cmd)) sum += p.ticks / hz;
  }
  return sum;
}

// The shares of a core that each of `parts` ([name, () => CPU seconds]) takes over `seconds`.
async function shares(parts) {
  const before = parts.map(([, f]) => f(processes())), t0 = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const all = processes(), wall = Number(process.hrtime.bigint() - t0) / 1e9;
  return Object.fromEntries(parts.map(([name, f], i) => [name, (f(all) - before[i]) / wall]));
}

// ---- Servers ------------------------------------------------------------------------------------

function free_port() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const p = s.address().port;
      s.close(() => resolve(p));
    });
  });
}

// Waits until `ready` holds, for at most `ms`.
async function until(ready, what, ms = 20000) {
  for (const end = Date.now() + ms; !(await ready());) {
    if (Date.now() > end) throw new Error(`web_bench: ${what} did not come in ${ms / 1000} s`);
    await sleep(50);
  }
}

// The page as ./play --web serves it: web/serve.py, compressed for a browser that asks.
async function serve(site) {
  const port = await free_port();
  const server = spawn('python3', [path.join(__dirname, '../web/serve.py'), String(port), site], { stdio: 'ignore' });
  children.push(server);
  const up = () => new Promise((resolve) => {
    const c = net.connect(port, '127.0.0.1', () => (c.end(), resolve(true))).on('error', () => resolve(false));
  });
  await until(up, 'web/serve.py');
  return { server, base: `http://127.0.0.1:${port}/` };
}

// ---- The native window --------------------------------------------------------------------------

// A private Xvfb and the native program in a window on it, driven by xdotool.
async function native_window(dir) {
  const fds = fs.openSync(path.join(dir, 'display'), 'w+');
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp', '-br'],
                     { stdio: ['ignore', 'ignore', 'ignore', fds] });
  await until(() => fs.readFileSync(path.join(dir, 'display'), 'utf8').includes('\n'), 'Xvfb');
  const display = ':' + fs.readFileSync(path.join(dir, 'display'), 'utf8').trim();
  for (const d of ['save', 'config']) fs.mkdirSync(path.join(dir, d));
  const env = { ...process.env, DISPLAY: display, XDG_RUNTIME_DIR: dir, TIPTOO_SAVE_DIR: path.join(dir, 'save'),
                XDG_CONFIG_HOME: path.join(dir, 'config') };
  delete env.WAYLAND_DISPLAY;
  delete env.SDL_VIDEODRIVER;
  const program = spawn(exe, [], { cwd: dir, env, stdio: 'ignore' });
  children.push(xvfb, program);
  const xdotool = (...args) => execFileSync('xdotool', args, { env, timeout: 30000 }).toString();
  await until(() => { try { return xdotool('search', '--onlyvisible', '--name', '^Tiptoo!').trim() !== ''; } catch { return false; } },
              'the native window');
  return {
    xvfb, program, key: (k) => xdotool('key', k), click: () => xdotool('click', '1'),
    stop: () => { program.kill(); xvfb.kill(); }
  };
}

// ---- The page -----------------------------------------------------------------------------------

const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync'];

// Notes, from the page's start, when the canvas is first drawn with a pixel that is not black.
function watch_first_pixel() {
  window.first_pixel_ms = -1;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, x = 0, y = 0, w = image.width,
                                                              h = image.height) {
    put.apply(this, arguments);
    if (window.first_pixel_ms >= 0) return;
    const d = image.data;
    for (let r = y; r < y + h; r++)
      for (let i = (r * image.width + x) * 4, end = i + w * 4; i < end; i += 4)
        if (d[i] || d[i + 1] || d[i + 2]) {
          window.first_pixel_ms = performance.now();
          return;
        }
  };
}

async function first_pixel(page) {
  await page.waitForFunction(() => window.first_pixel_ms >= 0, null, { timeout: 30000 });
  return page.evaluate(() => window.first_pixel_ms);
}

// The screens' steps, the same in the page and in the native window.
const steps = {
  menu: { web: async () => {}, native: async () => {} },
  'high-score table': { web: (p) => p.keyboard.press('h'), native: (n) => n.key('h') },
  'idle help page': {
    web: async (p) => (await p.keyboard.press(' '), await sleep(1000), await p.keyboard.press('?')),
    native: async (n) => (n.key('space'), await sleep(1000), n.key('question'))
  },
  'play, the ball flying': {
    web: async (p) => {
      await p.keyboard.press('Escape');
      await sleep(1000);
      await p.keyboard.press('Enter');
      await sleep(1500);
      await p.locator('#screen').click(); // takes the mouse
      await p.waitForFunction(() => document.pointerLockElement !== null);
      await p.mouse.down();
      await p.mouse.up();
    },
    // (a first click may only take the mouse)
    native: async (n) => (n.key('Escape'), await sleep(1000), n.key('Return'), await sleep(1500), n.click(),
                          await sleep(300), n.click())
  }
};

// Debian's Chromium, and the CPU seconds of its renderer processes and of the whole browser.
async function launch() {
  const chromium_path = execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
  const browser = await chromium.launch({ executablePath: chromium_path, args,
                                          chromiumSandbox: process.getuid() !== 0 });
  const browser_pid = Object.entries(processes()).find(([, p]) => p.parent === String(process.pid) &&
                                                       /chrom/.test(p.cmd))[0];
  return { browser, renderer: (all) => cpu_of(all, browser_pid, (cmd) => cmd.includes('--type=renderer')),
           whole: (all) => cpu_of(all, browser_pid) };
}

// The first-frame times and each screen's CPU of the page in the folder `site`, with screenshots
// named after `name`.
async function measure_page(site, name) {
  const { server, base } = await serve(site);
  const { browser, renderer, whole } = await launch();

  // first visits each in a browser profile of its own
  const first = [], repeat = [], offline = [];
  let context, page;
  for (let v = 0; v < visits; v++) {
    if (context) await context.close();
    context = await browser.newContext({ viewport: { width: 960, height: 720 } });
    await context.addInitScript(watch_first_pixel);
    page = await context.newPage();
    await page.goto(base);
    first.push(await first_pixel(page));
  }
  // the offline copy is kept once the game shows; a repeat visit finds it
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  for (let v = 0; v < visits; v++) {
    await page.reload();
    repeat.push(await first_pixel(page));
  }
  await context.setOffline(true);
  for (let v = 0; v < visits; v++) {
    await page.reload();
    offline.push(await first_pixel(page));
  }
  await context.close();

  const figures = {};
  context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  page = await context.newPage();
  await page.goto(base);
  await sleep(6000); // the opening
  for (const [screen, s] of Object.entries(steps)) {
    await s.web(page);
    await sleep(settle_ms);
    figures[screen] = await shares([['renderer', renderer], ['browser', whole]]);
    await page.screenshot({ path: path.join(shots, `${name}-${screen.split(/[ ,]+/)[0]}.png`) });
  }
  await context.close();
  await browser.close();
  server.kill();
  return { figures, first, repeat, offline };
}

// A canvas of 320 x 200 pixels enlarged as the page's, which takes a frame (one pixel changed) every
// `ms` milliseconds from a timer, as the page takes the program's, and does nothing else.
function bare_page(ms) {
  return `<!doctype html><style>html, body { margin: 0; background: #000; }
    canvas { position: absolute; width: 960px; height: 600px; image-rendering: pixelated; }</style>
    <canvas width="320" height="200"></canvas><script>
    const screen = document.querySelector('canvas').getContext('2d', { alpha: false, desynchronized: true });
    const pixels = new Uint32Array(320 * 200);
    const image = new ImageData(new Uint8ClampedArray(pixels.buffer), 320, 200);
    let n = 0;
    (function frame() {
      n++;
      pixels[(n * 7919) % pixels.length] = 0xff000000 | (n * 2654435761) >>> 8;
      screen.putImageData(image, 0, 0);
      setTimeout(frame, ${ms});
    })();
    </script>`;
}

// The renderer's and the whole browser's share of a core for each bare page.
async function measure_bare() {
  const { browser, renderer, whole } = await launch();
  const figures = {};
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  // each a page of its own origin, as the game is (one set into about:blank costs more)
  await context.route('http://bare.test/**', (r) => {
    const ms = +new URL(r.request().url()).searchParams.get('ms');
    return r.fulfill({ contentType: 'text/html', body: bare_page(ms) });
  });
  for (const [what, ms] of [['a frame a refresh (60 Hz)', 1000 / 60], ['a frame a tick (18.2 Hz)', 54.9]]) {
    const page = await context.newPage();
    await page.goto(`http://bare.test/?ms=${ms}`);
    await sleep(settle_ms);
    figures[what] = await shares([['renderer', renderer], ['browser', whole]]);
    await page.close();
  }
  await context.close();
  await browser.close();
  return figures;
}

const shots = path.dirname(site);

(async () => {
  // the page, then the one to set beside it (TIPTOO_SITE_AGAINST: another build of it), then the window
  const pages = [['page', await measure_page(site, 'bench')]];
  if (process.env.TIPTOO_SITE_AGAINST)
    pages.push(['against', await measure_page(path.resolve(process.env.TIPTOO_SITE_AGAINST), 'bench-against')]);

  const bare = await measure_bare();
  const native = {};
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tiptoo-bench-'));
  const n = await native_window(dir);
  await sleep(6000);
  for (const [screen, s] of Object.entries(steps)) {
    await s.native(n);
    await sleep(settle_ms);
    native[screen] = await shares([['native', (all) => cpu_of(all, n.program.pid)],
                                   ['native_x', (all) => cpu_of(all, n.program.pid) + cpu_of(all, n.xvfb.pid)]]);
  }
  n.stop();
  fs.rmSync(dir, { recursive: true, force: true });

  const pc = (v) => (v * 100).toFixed(2).padStart(6) + ' %';
  const ratio = (a, b) => (b > 0 ? (a / b).toFixed(1) + 'x' : '-').padStart(7);
  const ms = (v) => `${median(v).toFixed(0)} ms (${v.map((x) => x.toFixed(0)).join(', ')})`;
  for (const [which, m] of pages) {
    console.log(`${which === 'page' ? site : process.env.TIPTOO_SITE_AGAINST}:`);
    console.log(`CPU, share of a core over ${seconds} s   renderer  browser    native  native+X  ` +
                'renderer/native  browser/native+X');
    for (const [screen, f] of Object.entries(m.figures)) {
      const w = native[screen];
      console.log(`${screen.padEnd(28)} ${pc(f.renderer)} ${pc(f.browser)} ${pc(w.native)} ${pc(w.native_x)}  ` +
                  `${ratio(f.renderer, w.native)}          ${ratio(f.browser, w.native_x)}`);
    }
    console.log(`first picture, navigation start to the first pixel that is not black, median of ${visits}:`);
    console.log(`  first visit  ${ms(m.first)}`);
    console.log(`  repeat visit ${ms(m.repeat)}`);
    console.log(`  offline copy ${ms(m.offline)}`);
  }
  console.log('a bare canvas, the browser alone              renderer  browser');
  for (const [what, f] of Object.entries(bare))
    console.log(`${what.padEnd(44)} ${pc(f.renderer)} ${pc(f.browser)}`);
  console.log(`screenshots: ${path.join(shots, 'bench-*.png')}`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
