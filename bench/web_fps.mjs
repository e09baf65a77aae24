// The browser build against an empty page, in one headless chromium run (software WebGL):
//   1. an empty page's frame rate over 20 s (requestAnimationFrame), the reference;
//   2. entering a battle from the menu: the longest frame interval from the tap on "play"
//      to the first battle frame;
//   3. the battle's frame rate over 20 s, kept alive by the page's autopilot taps;
//   4. 1 and 3 again with the CPU throttled 4x (CDP Emulation.setCPUThrottlingRate).
//
//   node bench/web_fps.mjs [--dir build/web] [--seconds 20] [--shot battle.png]
// (playwright-core from tests/web: `cd tests/web && npm ci` once; ./demonsky.sh web first.)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(path.join(here, '../tests/web/node_modules/playwright-core/index.mjs'));
const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = path.resolve(opt('--dir', path.join(here, '../build/web')));
const seconds = Number(opt('--seconds', '20'));
const shotPath = opt('--shot', '');  // a screenshot of the battle, to look at

const empty = '<!doctype html><html><body style="margin:0;background:#000"></body></html>';
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  if (url.pathname === '/empty.html') { res.writeHead(200, { 'Content-Type': 'text/html' }); res.end(empty); return; }
  const file = path.join(root, path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, ''));
  if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
const page = await context.newPage();
const cdp = await context.newCDPSession(page);

// Frames drawn over `s` seconds, counted by requestAnimationFrame in the page.
const frameRate = s => page.evaluate(ms => new Promise(done => {
  let n = 0, t0 = 0;
  const tick = t => { if (!t0) t0 = t; if (t - t0 >= ms) { done(1000 * n / (t - t0)); return; } n++; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
}), s * 1000);

const snap = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._demonsky_snapshot())));
async function tap(x, y) {
  const vp = page.viewportSize();
  await page.touchscreen.tap(x / 640 * vp.width, (960 - y) / 960 * vp.height);
}
async function press(name) {
  const s = await snap();
  const w = s.widgets.find(w => w.name === name);
  if (w) await tap(w.rect.x + w.rect.w / 2, w.rect.y + w.rect.h / 2);
  return !!w;
}
async function reachMenu() {
  for (let i = 0; i < 60; i++) {
    const s = await snap().catch(() => null);
    if (s && s.scene === 'menu' && s.popups.length === 0) return true;
    if (s && s.scene === 'comic') await press('Button_tiaoguo');
    await page.waitForTimeout(400);
  }
  return false;
}
const autopilotTaps = on => page.evaluate(on => {
  window.__tapping = on;
  if (!on) return;
  const c = Module.canvas;
  let id = 1000;
  const loop = () => {
    if (!window.__tapping) return;
    const r = c.getBoundingClientRect();
    for (const [x, y] of JSON.parse(UTF8ToString(Module._demonsky_advice())).slice(0, 2)) {
      const o = { clientX: r.left + x / 640 * r.width, clientY: r.top + (960 - y) / 960 * r.height,
        pointerId: ++id, pointerType: 'touch', isPrimary: true, bubbles: true, cancelable: true };
      c.dispatchEvent(new PointerEvent('pointerdown', o));
      c.dispatchEvent(new PointerEvent('pointerup', o));
    }
    requestAnimationFrame(loop);
  };
  requestAnimationFrame(loop);
}, on);

async function run(label) {
  await page.goto(`${origin}/empty.html`);
  await page.waitForTimeout(1000);
  const emptyFps = await frameRate(seconds);
  await page.goto(`${origin}/index.html?seed=7`);
  if (!(await reachMenu())) throw new Error('the menu never came');
  await page.waitForTimeout(3000);  // the menu's idle frames
  // Every frame's start from here, then the tap on "play", then until the battle shows.
  await page.evaluate(() => {
    window.__frames = [];
    const rec = t => { window.__frames.push(t); if (window.__frames.length < 2000) requestAnimationFrame(rec); };
    requestAnimationFrame(rec);
  });
  const pressedAt = await page.evaluate(() => performance.now());
  await press('Button_paly_anniou');
  let s;
  for (let i = 0; i < 100; i++) { s = await snap(); if (s.scene === 'battle') break; await page.waitForTimeout(20); }
  const battleAt = await page.evaluate(() => performance.now());
  await page.waitForTimeout(200);
  const frames = await page.evaluate(() => window.__frames);
  // The game's own share of those frames (its C++ frame, drawing calls included).
  const entry = await page.evaluate(() => JSON.parse(UTF8ToString(Module._demonsky_frame_stats(1))));
  let worst = 0;
  for (let i = 1; i < frames.length; i++)
    if (frames[i] >= pressedAt && frames[i - 1] <= battleAt) worst = Math.max(worst, frames[i] - frames[i - 1]);
  // Into the battle (the first tap starts it), then the frame rate with the autopilot tapping.
  await tap(320, 480);
  await autopilotTaps(true);
  await page.waitForTimeout(1000);
  const battleFps = await frameRate(seconds);
  if (shotPath && label === 'unthrottled') await page.screenshot({ path: shotPath });
  const alive = (await snap()).battle !== null;
  await autopilotTaps(false);
  const stats = await page.evaluate(() => JSON.parse(UTF8ToString(Module._demonsky_frame_stats(20))));
  console.log(`${label}: empty page ${emptyFps.toFixed(1)} fps; battle ${battleFps.toFixed(1)} fps ` +
    `= ${(battleFps / emptyFps).toFixed(3)}x (game code median ${stats.gameMedian} ms, still in battle: ${alive}); ` +
    `entering the battle: longest frame ${worst.toFixed(1)} ms from the tap to the first battle frame ` +
    `(the game's code at most ${entry.gameWorst} ms of a frame in that second)`);
}

await run('unthrottled');
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
await run('CPU throttled 4x');
await browser.close();
server.close();
