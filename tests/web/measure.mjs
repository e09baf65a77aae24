// Figures for docs/web.md that the browser test does not take: the frame cost of the drawing
// buffer's size (the same battle at the old 444 x 960 cap and at the phone's own pixels,
// alternated) and the delay from a real tap to its handler (an empty page against the game in
// a battle, at full speed and with the CPU throttled 4x). Reports; checks nothing.
//
//   node tests/web/measure.mjs [--dir build/web] [--rounds 2]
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
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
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
