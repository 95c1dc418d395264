// The web page's figures in Debian's Chromium (headless): what the page loads, how soon its first
// frame shows, and what an idle help page and a game cost. Run by `tools/web.sh bench`; TIPTOO_SITE is the
// page's folder.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { chromium } = require('playwright-core');

const site = path.resolve(process.env.TIPTOO_SITE || 'build-web/site');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// CPU seconds (user and system) of this process's descendants: the browser and its helpers.
function browser_cpu() {
  const parent = {}, ticks = {};
  for (const pid of fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent[pid] = f[1];
      ticks[pid] = +f[11] + +f[12];
    } catch {}
  }
  const ours = (pid) => {
    for (let p = parent[pid]; p && p !== '0'; p = parent[p]) if (p === String(process.pid)) return true;
    return false;
  };
  return Object.keys(ticks).filter(ours).reduce((sum, pid) => sum + ticks[pid], 0) / 100;
}

async function cpu_over(seconds) {
  const before = browser_cpu(), t0 = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  return (browser_cpu() - before) / ((Date.now() - t0) / 1000);
}

(async () => {
  const server = http.createServer((req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
    fs.readFile(path.join(site, name), (err, body) => {
      if (err) return res.writeHead(404).end();
      const type = types[path.extname(name)] || 'application/octet-stream';
      res.writeHead(200, { 'Content-Type': type }).end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  const chromium_path = execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
  const browser = await chromium.launch({ executablePath: chromium_path, args,
                                          chromiumSandbox: process.getuid() !== 0 });
  const page = await browser.newPage({ viewport: { width: 960, height: 720 } });
  let bytes = 0;
  const files = [];
  page.on('response', async (r) => {
    const body = await r.body().catch(() => Buffer.alloc(0));
    bytes += body.length;
    files.push(`${path.basename(new URL(r.url()).pathname) || 'index.html'} ${body.length}`);
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => tiptoo.first_frame_ms >= 0);
  const first = await page.evaluate(() => tiptoo.first_frame_ms);
  const load = await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd);

  // the help pages wait for a key: the page should sleep
  await page.waitForTimeout(6000);
  await page.keyboard.press('?');
  await page.waitForTimeout(2000);
  const seconds = 10;
  const idle = await cpu_over(seconds);
  await page.screenshot({ path: path.join(path.dirname(site), 'idle-help.png') });
  // and a game with the ball flying
  await page.keyboard.press('Escape');
  await page.waitForTimeout(500);
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1000);
  await page.locator('#screen').click();
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForTimeout(1000);
  const playing = await cpu_over(5);
  await page.screenshot({ path: path.join(path.dirname(site), 'playing.png') });
  await browser.close();
  server.close();

  console.log(`loaded: ${bytes} bytes (${files.join(', ')})`);
  console.log(`first frame: ${first.toFixed(0)} ms after navigation start ` +
              `(load event at ${load.toFixed(0)} ms)`);
  console.log(`idle help page: ${(idle * 100).toFixed(2)} % of a core (browser and helpers, ${seconds} s)`);
  console.log(`playing, the ball flying: ${(playing * 100).toFixed(2)} % of a core (5 s)`);
})();
