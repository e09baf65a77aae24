// The browser build against an empty page, in one headless chromium run (software WebGL):
//   1. an empty page's frame rate over 20 s (requestAnimationFrame), the reference;
//   2. entering a battle from the menu: the longest frame interval from the tap on "play"
//      to the first battle frame;
//   3. the battle's frame rate over 20 s, kept alive by the page's autopilot taps;
//   4. 1 and 3 again with the CPU throttled 4x (CDP Emulation.setCPUThrottlingRate);
//   5. at five moments of the battle, the frame drawn again with the renderer's fill cuts and
//      without (Module._demonsky_draw_again): the pixels that differ, and by how much.
// The page is a phone's: 390 x 844 points at 3 device pixels a point, an 887 x 1920 buffer.
//
//   node bench/web_fps.mjs [--dir build/web [--dir other/build]] [--seconds 20] [--shot battle.png]
// With more than one --dir, each run measures every build's battle after the same empty page
// (builds compared in one run, moments apart). Beside the frame rates, the CPU time the
// browser's GPU process (where the software WebGL fills the pixels) and the page's process
// spend per battle frame, read from /proc: unlike frame rates, barely moved by the load others
// put on the machine.
// (playwright-core from tests/web: `cd tests/web && npm ci` once; ./demonsky.sh web first.)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(path.join(here, '../tests/web/node_modules/playwright-core/index.mjs'));
const { autopilotTaps: setAutopilotTaps } = await import(path.join(here, '../tests/web/page-taps.mjs'));
const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
// --dir DIR[?QUERY]: a build, and what to add to its page's address (e.g. build/web?cuts=0).
const dirs = args.flatMap((a, i) => (a === '--dir' && i + 1 < args.length ? [args[i + 1]] : []));
if (!dirs.length) dirs.push(path.join(here, '../build/web'));
const roots = dirs.map(d => path.resolve(d.split('?')[0]));
const queries = dirs.map(d => d.split('?')[1] || '');
const seconds = Number(opt('--seconds', '20'));
const shotPath = opt('--shot', '');  // a screenshot of the battle, to look at
// With --profile, 5 s of each battle are profiled (CDP Profiler) and the functions with the
// most time of their own printed: where the page's main thread goes.
const profile = args.includes('--profile');
// With --profile-entry, the main thread is profiled from the tap on "play" to the battle.
const profileEntry = args.includes('--profile-entry');
// --query adds to the game page's address (e.g. side=960, a smaller buffer); --rates the CPU
// throttling rates to run at (default 1,4).
const query = opt('--query', '');
const rates = opt('--rates', '1,4').split(',').map(Number);

const empty = '<!doctype html><html><body style="margin:0;background:#000"></body></html>';
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  if (url.pathname === '/empty.html') { res.writeHead(200, { 'Content-Type': 'text/html' }); res.end(empty); return; }
  // /N/... is the Nth build.
  const m = /^\/(\d+)(\/.*)$/.exec(url.pathname);
  const root = m && roots[Number(m[1])];
  const file = root && path.join(root, path.normalize(decodeURIComponent(m[2])).replace(/^([/\\])+/, ''));
  if (!root || !file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
const page = await context.newPage();
// The browser is this script's child: its processes are those below it.
const browserPid = process.pid;

// CPU seconds (user + system) of the browser's processes by kind: 'gpu', 'renderer', 'other'.
function cpuByKind() {
  const tick = 100;  // USER_HZ on Linux
  const procs = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmd = fs.readFileSync(`/proc/${d}/cmdline`, 'utf8');
      procs.set(Number(d), { ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / tick, cmd });
    } catch { /* gone meanwhile */ }
  }
  const ours = pid => { for (let p = pid, n = 0; p > 1 && n < 20; p = procs.get(p)?.ppid, n++) if (p === browserPid) return true; return false; };
  const out = { gpu: 0, renderer: 0, other: 0 };
  for (const [pid, p] of procs) {
    if (!ours(pid)) continue;
    const kind = p.cmd.includes('--type=gpu-process') ? 'gpu' : p.cmd.includes('--type=renderer') ? 'renderer' : 'other';
    out[kind] += p.cpu;
  }
  return out;
}
const cdp = await context.newCDPSession(page);

// Frames drawn over `s` seconds, counted by requestAnimationFrame in the page.
const frameRate = s => page.evaluate(ms => new Promise(done => {
  let n = 0, t0 = 0;
  const tick = t => { if (!t0) t0 = t; if (t - t0 >= ms) { done(1000 * n / (t - t0)); return; } n++; requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
}), s * 1000);
// The frame rate, and the CPU milliseconds per frame of the GPU and page processes meanwhile.
async function frameCost(s) {
  const before = cpuByKind();
  const fps = await frameRate(s);
  const after = cpuByKind();
  const frames = fps * s;
  const per = k => (1000 * (after[k] - before[k]) / frames);
  return { fps, gpu: per('gpu'), renderer: per('renderer') };
}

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
const autopilotTaps = on => setAutopilotTaps(page, on);

async function run(label) {
  await page.goto(`${origin}/empty.html`);
  await page.waitForTimeout(1000);
  const empty = await frameCost(seconds);
  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  console.log(`${label}: empty page ${empty.fps.toFixed(1)} fps (load average ${load}; CPU per frame: ` +
    `GPU process ${empty.gpu.toFixed(2)} ms, page ${empty.renderer.toFixed(2)} ms)`);
  for (let b = 0; b < roots.length; b++) await battle(label, b, empty.fps);
}

async function battle(label, b, emptyFps) {
  const q = [query, queries[b]].filter(Boolean).join('&');
  await page.goto(`${origin}/${b}/index.html?seed=7${q ? `&${q}` : ''}`);
  if (!(await reachMenu())) throw new Error('the menu never came');
  await page.waitForTimeout(3000);  // the menu's idle frames
  // Every frame's start from here, then the tap on "play", then until the battle shows.
  await page.evaluate(() => {
    window.__frames = [];
    const rec = t => { window.__frames.push(t); if (window.__frames.length < 2000) requestAnimationFrame(rec); };
    requestAnimationFrame(rec);
  });
  if (profileEntry) await profileStart();
  const pressedAt = await page.evaluate(() => performance.now());
  await press('Button_paly_anniou');
  let s;
  for (let i = 0; i < 100; i++) { s = await snap(); if (s.scene === 'battle') break; await page.waitForTimeout(20); }
  const battleAt = await page.evaluate(() => performance.now());
  const entryHot = profileEntry ? '  main thread from the tap to the battle ' + await profileStop() : '';
  await page.waitForTimeout(200);
  const frames = await page.evaluate(() => window.__frames);
  // The game's own share of those frames (its C++ frame, drawing calls included).
  const entry = await page.evaluate(() => JSON.parse(UTF8ToString(Module._demonsky_frame_stats(1))));
  const recent = await page.evaluate(() => (Module._demonsky_recent_frames ? JSON.parse(UTF8ToString(Module._demonsky_recent_frames(30))) : null));
  let worst = 0;
  for (let i = 1; i < frames.length; i++)
    if (frames[i] >= pressedAt && frames[i - 1] <= battleAt) worst = Math.max(worst, frames[i] - frames[i - 1]);
  // Into the battle (the first tap starts it), then the frame rate with the autopilot tapping.
  await tap(320, 480);
  await autopilotTaps(true);
  await page.waitForTimeout(1000);
  const cost = await frameCost(seconds);
  const battleFps = cost.fps;
  const hot = profile ? await profileBattle(5000) : '';
  const shot = shotPath && dirs.length > 1 ? shotPath.replace(/\.png$/, `-${b}.png`) : shotPath;
  if (shot && label === 'unthrottled') await page.screenshot({ path: shot });
  const alive = (await snap()).battle !== null;
  const canRedraw = await page.evaluate(() => typeof Module._demonsky_draw_again === 'function');
  const same = label === 'unthrottled' && canRedraw ? await sameWithoutCuts(shot) : null;
  await autopilotTaps(false);
  const stats = await page.evaluate(() => JSON.parse(UTF8ToString(Module._demonsky_frame_stats(20))));
  const load = fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  console.log(`  ${dirs.length > 1 ? `build ${b} (${path.relative(process.cwd(), roots[b]) || '.'}${queries[b] ? `?${queries[b]}` : ''}): ` : ''}` +
    `battle ${battleFps.toFixed(1)} fps = ${(battleFps / emptyFps).toFixed(3)}x the empty page (load average ${load}; ` +
    `CPU per frame: GPU process ${cost.gpu.toFixed(2)} ms, page ${cost.renderer.toFixed(2)} ms; ` +
    `game code median ${stats.gameMedian} ms, still in battle: ${alive});\n  ` +
    `entering the battle: longest frame ${worst.toFixed(1)} ms from the tap to the first battle frame ` +
    `(the game's code at most ${entry.gameWorst} ms of a frame in that second)`);
  if (recent && process.env.WEB_FPS_FRAMES) console.log(`  last 30 frames, interval/game/callback ms: ` +
    recent.interval.map((v, i) => `${v}/${recent.game[i]}/${recent.callback[i]}`).join(' '));
  if (entryHot) console.log(entryHot);
  if (hot) console.log(hot);
  if (same) console.log(`  fill cuts on against off, ${same.w} x ${same.h}, five battle frames: ` +
    `pixels differing ${same.differing.join(', ')}; largest difference ${same.worst} of 255`);
}

async function profileStart() {
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await cdp.send('Profiler.start');
}
async function profileBattle(ms) {
  await profileStart();
  await page.waitForTimeout(ms);
  return `  main thread over ${ms / 1000} s of battle ` + await profileStop();
}
// The functions with the most time of their own since profileStart().
async function profileStop() {
  const { profile: p } = await cdp.send('Profiler.stop');
  const dt = new Map();
  for (let i = 0; i < p.samples.length; i++) dt.set(p.samples[i], (dt.get(p.samples[i]) || 0) + (p.timeDeltas[i] || 0));
  const self = new Map();
  let total = 0;
  for (const n of p.nodes) {
    const t = (dt.get(n.id) || 0) / 1000;
    total += t;
    const name = n.callFrame.functionName || `(${n.callFrame.url.split('/').pop() || 'program'})`;
    self.set(name, (self.get(name) || 0) + t);
  }
  const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, 15);
  return `(${total.toFixed(0)} ms sampled), most time of its own:\n` +
    top.map(([n, t]) => `    ${t.toFixed(0).padStart(6)} ms  ${n}`).join('\n');
}

// The frame drawn again without and with the fill cuts, compared pixel by pixel; with `shot`,
// the last pair is saved beside it (NAME-plain.png, NAME-cut.png).
async function sameWithoutCuts(shot) {
  const differing = [];
  let worst = 0, w = 0, h = 0;
  for (let k = 0; k < 5; k++) {
    const r = await page.evaluate(save => {
      const read = cuts => {
        const p = Module._demonsky_draw_again(cuts);
        const head = new Int32Array(Module.HEAPU8.buffer.slice(p, p + 8));
        return { w: head[0], h: head[1], px: Module.HEAPU8.slice(p + 8, p + 8 + head[0] * head[1] * 4) };
      };
      const a = read(0), b = read(7);
      let n = 0, most = 0;
      for (let i = 0; i < a.px.length; i += 4) {
        const d = Math.max(Math.abs(a.px[i] - b.px[i]), Math.abs(a.px[i + 1] - b.px[i + 1]), Math.abs(a.px[i + 2] - b.px[i + 2]));
        if (d) { n++; most = Math.max(most, d); }
      }
      const png = img => {
        const c = document.createElement('canvas');
        c.width = img.w; c.height = img.h;
        const g = c.getContext('2d'), data = g.createImageData(img.w, img.h);
        for (let y = 0; y < img.h; y++)  // GL rows run bottom up
          data.data.set(img.px.subarray((img.h - 1 - y) * img.w * 4, (img.h - y) * img.w * 4), y * img.w * 4);
        g.putImageData(data, 0, 0);
        return c.toDataURL('image/png');
      };
      return { w: a.w, h: a.h, n, most, plain: save ? png(a) : '', cut: save ? png(b) : '' };
    }, !!shot && k === 4);
    differing.push(r.n);
    worst = Math.max(worst, r.most);
    w = r.w; h = r.h;
    if (r.plain) {
      const base = shot.replace(/\.png$/, '');
      fs.writeFileSync(`${base}-plain.png`, Buffer.from(r.plain.split(',')[1], 'base64'));
      fs.writeFileSync(`${base}-cut.png`, Buffer.from(r.cut.split(',')[1], 'base64'));
    }
    await page.waitForTimeout(1000);
  }
  return { differing, worst, w, h };
}

for (const rate of rates) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await run(rate === 1 ? 'unthrottled' : `CPU throttled ${rate}x`);
}
await browser.close();
server.close();
