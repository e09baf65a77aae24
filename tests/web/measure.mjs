// Figures for docs/web.md that the browser test does not take: the frame cost of the drawing
// buffer's size (the same battle at the old 444 x 960 cap and at the phone's own pixels,
// alternated) and the delay from a real tap to its handler (an empty page against the game in
// a battle, at full speed and with the CPU throttled 4x). With --first-visits N, instead, N
// first visits over the emulated mobile link (9 Mbit/s down, 150 ms round trips), each
// skipping the comic and pressing play as soon as the game lets: when the logo shows, each
// package is in and the battle starts. Reports; checks nothing.
//
//   node tests/web/measure.mjs [--dir build/web] [--rounds 2]
//   node tests/web/measure.mjs --first-visits 5
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = path.resolve(opt('--dir', path.join(here, '../../build/web')));
const rounds = Number(opt('--rounds', '2'));
const firstVisits = Number(opt('--first-visits', '0'));

const empty = '<body style="margin:0;touch-action:none"><canvas id=c style="width:100vw;height:100vh"></canvas>' +
  '<script>window.arrivals=[];window.delays=[];c.addEventListener("pointerdown",e=>arrivals.push(e.timeStamp));' +
  'const f=()=>{const n=performance.now();arrivals.forEach(t=>delays.push(n-t));arrivals.length=0;requestAnimationFrame(f)};' +
  'requestAnimationFrame(f)</script>';
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  let name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  if (name === '/empty.html') { res.writeHead(200, { 'Content-Type': 'text/html' }); res.end(empty); return; }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name).replace(/^([/\\])+/, ''));
  if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) { res.writeHead(404); res.end(); return; }
  // The gzip twins, as a static host serves them (the first visits' bytes on the wire).
  const gz = /gzip/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz');
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    ...(gz ? { 'Content-Encoding': 'gzip' } : {}) });
  fs.createReadStream(gz ? file + '.gz' : file).pipe(res);
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const load = () => fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
const median = a => { const s = a.slice().sort((x, y) => x - y); return s.length ? s[s.length >> 1].toFixed(1) : 'none'; };

// A phone page at 3 device pixels a point, in a battle the page's autopilot keeps alive.
async function battlePage(query) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const tap = async (x, y) => {
    const p = { x: x / 640 * 390, y: (960 - y) / 960 * 844, id: 1 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [p] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [p] });
  };
  await page.goto(`${origin}/index.html?seed=7${query}`);
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 20000 });
  for (let i = 0; i < 100; i++) {
    const s = await page.evaluate(() => JSON.parse(UTF8ToString(Module._demonsky_snapshot())));
    if (s.scene === 'battle') break;
    const w = s.widgets.find(w => w.name === (s.scene === 'comic' ? 'Button_tiaoguo' : 'Button_paly_anniou'));
    if (w) await tap(w.rect.x + w.rect.w / 2, w.rect.y + w.rect.h / 2);
    await page.waitForTimeout(300);
  }
  await tap(320, 300);
  return { context, page, cdp, tap };
}
const autopilot = page => page.evaluate(() => {
  const c = Module.canvas;
  let id = 100;
  const loop = () => {
    const r = c.getBoundingClientRect();
    for (const [x, y] of JSON.parse(UTF8ToString(Module._demonsky_advice())).slice(0, 2)) {
      const o = { clientX: r.left + x / 640 * r.width, clientY: r.top + (960 - y) / 960 * r.height,
        pointerId: ++id, pointerType: 'touch', bubbles: true };
      c.dispatchEvent(new PointerEvent('pointerdown', o));
      c.dispatchEvent(new PointerEvent('pointerup', o));
    }
    requestAnimationFrame(loop);
  };
  requestAnimationFrame(loop);
});

// A first visit over the mobile link, no worker (its fetches would bypass the emulation).
async function firstVisit(seed) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true, serviceWorkers: 'block' });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const lines = [];
  page.on('console', m => lines.push(m.text()));
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
    downloadThroughput: 9e6 / 8, uploadThroughput: 2e6 / 8 });
  await page.goto(`${origin}/index.html?seed=${seed}`);
  let battle = -1;
  for (const end = Date.now() + 30000; Date.now() < end && battle < 0;) {
    const s = await page.evaluate(() => window.Module && Module._demonsky_snapshot
      ? JSON.parse(UTF8ToString(Module._demonsky_snapshot())) : null).catch(() => null);
    if (s && s.scene === 'battle') battle = await page.evaluate(() => performance.now());
    const w = s && s.widgets.find(w => w.name === (s.scene === 'comic' ? 'Button_tiaoguo' : 'Button_paly_anniou'));
    if (w) {
      const r = await page.evaluate(() => { const b = Module.canvas.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
      const p = { x: r[0] + (w.rect.x + w.rect.w / 2) / 640 * r[2], y: r[1] + (960 - w.rect.y - w.rect.h / 2) / 960 * r[3], id: 1 };
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [p] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    }
    await page.waitForTimeout(100);
  }
  for (let i = 0; i < 100 && !lines.some(l => /late data arrived/.test(l)); i++) await page.waitForTimeout(100);
  const at = re => { const l = lines.find(t => re.test(t)); return l ? Number(/(\d+) ms/.exec(l)[1]) : -1; };
  const out = { logo: at(/first frame/), comic: at(/comic data arrived/), battleData: at(/battle data arrived/),
    battle: Math.round(battle), late: at(/late data arrived/) };
  await context.close();
  return out;
}
if (firstVisits > 0) {
  const all = [];
  for (let i = 0; i < firstVisits; i++) {
    const v = await firstVisit(7 + i);
    all.push(v);
    console.log(`first visit ${i + 1}: logo ${v.logo} ms, comic data ${v.comic} ms, battle data ${v.battleData} ms, ` +
      `battle ${v.battle} ms, last data ${v.late} ms; load ${load()}`);
  }
  const range = k => `${Math.min(...all.map(v => v[k]))}-${Math.max(...all.map(v => v[k]))}`;
  console.log(`first visits (${firstVisits}): logo ${range('logo')} ms, battle ${range('battle')} ms, last data ${range('late')} ms`);
  await browser.close();
  server.close();
  process.exit(0);
}

for (let round = 1; round <= rounds; round++) {
  for (const side of ['960', '']) {
    const { context, page } = await battlePage(side ? `&side=${side}` : '');
    await autopilot(page);
    await page.waitForTimeout(12000);
    const st = await page.evaluate(() => JSON.parse(UTF8ToString(Module._demonsky_frame_stats(10))));
    const buffer = await page.evaluate(() => `${Module.canvas.width} x ${Module.canvas.height}`);
    console.log(`buffer ${buffer} (round ${round}): frame interval median ${st.intervalMedian} ms, worst ${st.intervalWorst} ms; ` +
      `game code median ${st.gameMedian} ms; load ${load()}`);
    await context.close();
  }
}

for (const kind of ['empty', 'game']) {
  let page, cdp, tap, context;
  if (kind === 'game') ({ context, page, cdp, tap } = await battlePage(''));
  else {
    context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    page = await context.newPage();
    cdp = await context.newCDPSession(page);
    tap = async () => {
      const p = { x: 195, y: 422, id: 1 };
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [p] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [p] });
    };
    await page.goto(`${origin}/empty.html`);
  }
  const delays = async () => {
    await page.evaluate(k => { (k === 'empty' ? delays : Module.dsInputDelays).length = 0; }, kind);
    for (let i = 0; i < 10; i++) { await tap(320, 300); await page.waitForTimeout(200); }
    return median(await page.evaluate(k => k === 'empty' ? delays : Module.dsInputDelays, kind));
  };
  const fast = await delays();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const slow = await delays();
  console.log(`${kind === 'empty' ? 'empty page' : 'the game in a battle'}: tap to handler median ${fast} ms, ${slow} ms with the CPU throttled 4x; load ${load()}`);
  await context.close();
}
await browser.close();
server.close();
