// Plays the browser build (build/web/, from ./demonsky.sh web) in Debian's headless chromium
// as a phone player would, with real touch input (CDP Input.dispatchTouchEvent, each finger
// its own id): a first visit over an emulated mobile link (how soon the logo shows and a
// battle can start), then on a DPR 3 phone page the logo, the comic and the menu, a purchase
// that survives a reload, a second finger making a jump, the phone turned sideways
// mid-battle, 30 s of battle kept alive with taps, game over, a revival and the results by
// touch, the game started again with the network off (the service worker), the cover on a
// landscape tablet and the portrait box on a desktop. Counts console errors and failed
// requests over the whole run. Prints the load and frame-time figures; exits non-zero on any
// failed check.
//
//   node tests/web/web-test.mjs [--dir build/web] [--battle-seconds 30] [--shots docs/web]
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { autopilotTaps } from './page-taps.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const root = path.resolve(opt('--dir', path.join(here, '../../build/web')));
const battleSeconds = Number(opt('--battle-seconds', '30'));
const shots = opt('--shots', '');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) { passes++; console.log(`ok   ${what}`); } else { failures++; console.log(`FAIL ${what}`); }
}

// ---- a static server on 127.0.0.1, as a static host would serve the build ---------------
// Precompressed twins (.gz) go out with Content-Encoding: gzip; hashed names are cached for
// good, the page and its worker revalidated. Every response is logged for the figures.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const served = [];  // { path, status, bytes }
// While set, the last data package waits on the host (a slow link's late package, in the
// test of the screens that wait for it); release() sends what waited.
const lateHold = { on: false, waiting: [], release() { this.on = false; this.waiting.splice(0).forEach(f => f()); } };
const server = http.createServer((req, res) => {
  if (lateHold.on && /\/late\.[0-9a-f]{10}\.data$/.test(new URL(req.url, 'http://127.0.0.1').pathname)) {
    lateHold.waiting.push(() => serve(req, res));
    return;
  }
  serve(req, res);
});
function serve(req, res) {
  const url = new URL(req.url, 'http://127.0.0.1');
  let name = decodeURIComponent(url.pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name).replace(/^([/\\])+/, ''));
  if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    served.push({ path: url.pathname, status: 404, bytes: 0 });
    res.writeHead(404); res.end(); return;
  }
  const gz = /gzip/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz');
  const body = gz ? file + '.gz' : file;
  const bytes = fs.statSync(body).size;
  const hashedName = /\.[0-9a-f]{10}\./.test(path.basename(file));
  res.writeHead(200, {
    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Content-Length': bytes,
    'Cache-Control': hashedName ? 'public, max-age=31536000, immutable' : 'no-cache',
    ...(gz ? { 'Content-Encoding': 'gzip' } : {}),
    Vary: 'Accept-Encoding',
  });
  served.push({ path: url.pathname, status: 200, bytes });
  fs.createReadStream(body).pipe(res);
}
await new Promise(r => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;
const base = `${origin}/index.html?seed=7&log=info`;  // info: the back key's line

if (!fs.existsSync(path.join(root, 'index.html'))) {
  console.log(`FAIL no browser build in ${root} (run ./demonsky.sh web)`);
  process.exit(1);
}
// What the whole build weighs on the wire (compressed where compression pays).
let download = 0;
for (const f of fs.readdirSync(root)) {
  if (f.endsWith('.gz')) continue;
  download += fs.statSync(path.join(root, fs.existsSync(path.join(root, f + '.gz')) ? f + '.gz' : f)).size;
}

// Every console error, uncaught page error and failed request of the run, counted.
const problems = [];
const watch = p => {
  p.on('console', m => {
    if (m.type() === 'error' && !watch.offline) problems.push('console error: ' + m.text());
    // A picture asked for before its package arrived would show as a placeholder.
    if (/not found; showing a placeholder/.test(m.text())) problems.push('missing picture: ' + m.text());
  });
  p.on('pageerror', e => problems.push('page error: ' + e.message));
  p.on('requestfailed', r => { if (!watch.offline) problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`); });
  p.on('response', r => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
};
watch.offline = false;

const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
const phoneView = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const lines = [];
const listen = p => {
  p.on('console', m => lines.push({ at: Date.now(), text: m.text() }));
  p.on('pageerror', e => lines.push({ at: Date.now(), text: 'pageerror: ' + e.message }));
  watch(p);
};
let page, cdp;
const seen = (re, since = 0) => lines.find(l => l.at >= since && re.test(l.text));
async function waitLine(re, ms, since = 0) {
  const end = Date.now() + ms;
  while (Date.now() < end) { const l = seen(re, since); if (l) return l; await page.waitForTimeout(50); }
  return null;
}

// Waits until the page has all its data: a page left earlier would abort a download (and
// every failed request is counted).
const settle = (since, ms = 20000) => waitLine(/\[demonsky\] late data arrived/, ms, since);
const snap = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._demonsky_snapshot())));
// Design point (640 x 960, origin lower left) to CSS pixels of the stretched canvas.
const toPage = async (x, y) => {
  const r = await page.evaluate(() => { const b = Module.canvas.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
  return { x: r[0] + x / 640 * r[2], y: r[1] + (960 - y) / 960 * r[3] };
};
// Real touches through the browser's input pipeline, each finger with its own id.
const fingers = new Map();
async function touch(type, id, x, y) {
  if (type === 'touchEnd') fingers.delete(id); else fingers.set(id, await toPage(x, y));
  const points = [...fingers].map(([i, p]) => ({ id: i, x: p.x, y: p.y }));
  const changed = type === 'touchEnd' ? [{ id, ...(await toPage(x, y)) }] : points;
  await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: changed });
}
async function tap(x, y, id = 1) {
  await touch('touchStart', id, x, y);
  await touch('touchEnd', id, x, y);
}
async function openPage(context) {
  page = await context.newPage();
  listen(page);
  cdp = await context.newCDPSession(page);
  fingers.clear();
  return page;
}
async function press(name, tag) {
  const s = await snap();
  const w = s.widgets.find(w => (name === null || w.name === name) && (tag === undefined || w.tag === tag));
  if (!w) return false;
  await tap(w.rect.x + w.rect.w / 2, w.rect.y + w.rect.h / 2);
  return true;
}
// Taps its way from wherever the game is to `scene` (the logo waits, the comic is skipped).
async function reach(scene, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const s = await snap();
    if (s.scene === scene && s.popups.length === 0) return s;
    if (s.scene === 'comic') await press('Button_tiaoguo');
    else if (s.scene === 'menu' && scene === 'battle') await press('Button_paly_anniou');
    await page.waitForTimeout(400);
  }
  return snap();
}
// Samples the canvas as it was last drawn.
const pixels = () => page.evaluate(() => {
  const c = Module.canvas, t = document.createElement('canvas');
  t.width = 32; t.height = 48;
  const g = t.getContext('2d');
  g.drawImage(c, 0, 0, 32, 48);
  return Array.from(g.getImageData(0, 0, 32, 48).data);
});
const distinct = px => { const s = new Set(); for (let i = 0; i < px.length; i += 4) s.add((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | px[i + 2] >> 3); return s.size; };
const changed = (a, b) => { let n = 0; for (let i = 0; i < a.length; i += 4) if (Math.abs(a[i] - b[i]) + Math.abs(a[i + 1] - b[i + 1]) + Math.abs(a[i + 2] - b[i + 2]) > 24) n++; return n / (a.length / 4); };
const shot = async name => { if (shots) await page.screenshot({ path: path.join(shots, name) }); };

// ---- a first visit over a mobile link: 9 Mbit/s down, 150 ms round trips -------------------
// No service worker here, so every byte comes over the emulated link (a worker's own fetches
// would bypass the page's emulation).
const mobile = await browser.newContext({ ...phoneView, serviceWorkers: 'block' });
await openPage(mobile);
await cdp.send('Network.enable');
await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
  downloadThroughput: 9e6 / 8, uploadThroughput: 2e6 / 8 });
let since = Date.now();
await page.goto(base);
const mobileFirst = await waitLine(/\[demonsky\] first frame (\d+) ms/, 30000, since);
const mobileFirstMs = mobileFirst ? Number(/first frame (\d+)/.exec(mobileFirst.text)[1]) : -1;
check(mobileFirstMs > 0 && mobileFirstMs <= 2000, `over the mobile link the logo shows within 2 s (${mobileFirstMs} ms)`);
// As fast as a player can: skip the comic, press play.
let battleAt = -1, restMs = -1;
for (const end = Date.now() + 30000; Date.now() < end;) {
  const s = await snap();
  if (s.scene === 'battle') { battleAt = await page.evaluate(() => performance.now()); break; }
  if (s.scene === 'comic') await press('Button_tiaoguo');
  else if (s.scene === 'menu') await press('Button_paly_anniou');
  await page.waitForTimeout(100);
}
const arrivedAt = name => {
  const l = seen(new RegExp(`${name} data arrived (\\d+) ms`), since);
  return l ? Number(/arrived (\d+)/.exec(l.text)[1]) : -1;
};
const comicMs = arrivedAt('comic'), battleDataMs = arrivedAt('battle');
// The target is 5 s (4.1-4.6 s here, docs/web.md); 5.5 s catches the packages going back
// to waiting for one another, or the menu's data growing, on a loaded machine.
check(battleAt > 0 && battleAt <= 5500, `over the mobile link a battle starts within 5.5 s (${battleAt.toFixed(0)} ms, target 5000; comic data in at ${comicMs} ms, the battle's at ${battleDataMs} ms)`);
restMs = (await waitLine(/late data arrived/, 15000, since)) ? arrivedAt('late') : -1;
check(restMs > 0, `the last package follows (${restMs} ms)`);
const mobileBytes = served.reduce((n, r) => n + r.bytes, 0);
// 4x slower CPU in the same battle: the frame intervals a weak phone would see.
await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
await tap(320, 300);
await page.waitForTimeout(400);
await shot('web-battle.png');  // the drawing buffer at the phone's own pixels (887 x 1920)
// From a finger's event to the game being handed it: a few real taps, at full speed and
// with the CPU throttled 4x (the page keeps the delays: Module.dsInputDelays).
const tapDelays = async () => {
  await page.evaluate(() => { Module.dsInputDelays.length = 0; });
  for (let i = 0; i < 8; i++) { await tap(320, 300); await page.waitForTimeout(250); }
  return page.evaluate(() => {
    const d = Module.dsInputDelays.slice().sort((a, b) => a - b);
    return d.length ? d[d.length >> 1].toFixed(1) : 'none';
  });
};
const delayFast = await tapDelays();
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
const delaySlow = await tapDelays();
await page.waitForTimeout(6000);
const slowStats = await page.evaluate(() => JSON.parse(UTF8ToString(Module._demonsky_frame_stats(6))));
await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
await mobile.close();

// ---- the screens that wait for the last package ------------------------------------------
// The last package held on the host: the menu plays at once, its store button waits with the
// bar showing, and once the package is in the store opens with its pictures.
{
  const held = await browser.newContext({ ...phoneView, serviceWorkers: 'block' });
  await openPage(held);
  lateHold.on = true;
  since = Date.now();
  await page.goto(base);
  await waitLine(/\[demonsky\] first frame/, 20000, since);
  let hs = await reach('menu', 20000);
  const bar = () => page.evaluate(() => ({
    bar: !document.getElementById('rest').classList.contains('gone'),
    word: !document.getElementById('restword').classList.contains('gone'), waiting: Module.dsWaitingFor }));
  const inMenu = await bar();
  await press('Button_shangcheng_anniou');
  await page.waitForTimeout(600);
  const afterTap = await bar();
  await shot('web-wait.png');  // the menu, its store waiting for the last package
  hs = await snap();
  check(hs.scene === 'menu' && lateHold.waiting.length === 1 && inMenu.bar && inMenu.waiting === 'late' &&
        afterTap.word && hs.popups.length === 0,
    `with the last package still on its way the menu shows, its bar runs and the store waits (bar ${inMenu.bar}, word ${afterTap.word}, pop-ups ${hs.popups.length})`);
  const releasedAt = Date.now();
  lateHold.release();
  await waitLine(/\[demonsky\] late data arrived/, 10000, releasedAt);
  await page.waitForTimeout(300);
  const afterLate = await bar();
  await press('Button_shangcheng_anniou');
  await page.waitForTimeout(1200);
  hs = await snap();
  check(!afterLate.bar && hs.popups.includes('PopStoreLayer'), `once it is in the bar goes and the store opens (${hs.popups.join(' ')})`);
  await held.close();
}

// ---- load ---------------------------------------------------------------------------------
const context = await browser.newContext(phoneView);
await openPage(context);
served.length = 0;
const loadStart = Date.now();
await page.goto(base);
const first = await waitLine(/\[demonsky\] first frame (\d+) ms/, 20000, loadStart);
check(first !== null, 'the page draws its first frame');
const firstMs = first ? Number(/first frame (\d+)/.exec(first.text)[1]) : -1;
check(seen(/audio suspended/, loadStart) && !seen(/audio running/, loadStart), 'the sound context waits for the first tap');

let s = await snap();
check(s.scene === 'logo' || s.scene === 'comic', `it opens on the logo (${s.scene})`);
await page.waitForTimeout(500);  // the loading cover fades out
await shot('web-logo.png');
s = await reach('menu', 20000);
check(s.scene === 'menu', 'logo and comic lead to the menu');
const firstTapAt = seen(/audio running/, loadStart);
check(firstTapAt !== undefined, 'the first tap starts the sound context');
await shot('web-menu.png');

// ---- the back key and the page going away -------------------------------------------------
// The screens log the back key and ask nothing (none of them opts in to the exit box).
const escAt = Date.now();
await page.keyboard.press('Escape');
check(await waitLine(/Key with keycode 6 pressed/, 2000, escAt) !== null, 'Escape reaches the game as the back key');
const hide = hidden => page.evaluate(h => {
  Object.defineProperty(document, 'hidden', { value: h, configurable: true });
  Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
await hide(true);
const awayFrame = (await snap()).frame;
await page.waitForTimeout(700);
const stillFrame = (await snap()).frame;
await hide(false);
await page.waitForTimeout(500);
const backFrame = (await snap()).frame;
check(stillFrame === awayFrame && backFrame > stillFrame && backFrame - stillFrame < 45,
  `a hidden page stops the game and time away is not caught up (frames ${awayFrame}, ${stillFrame}, ${backFrame})`);

// ---- a purchase that survives a reload ----------------------------------------------------
const goldBefore = s.player.gold;
await settle(loadStart);  // the store's pictures come in the last package
await press('Button_shangcheng_anniou');
await page.waitForTimeout(1200);  // the pop-up drops in
await press('Button_daoju_goumai');
await page.waitForTimeout(500);
s = await snap();
check(s.popups.includes('PopStoreLayer'), 'the store opens');
const savedSince = Date.now();
await press('', 2);  // the third upgrade row's buy button
let saved = await waitLine(/\[demonsky\] saved/, 5000, savedSince);
// A purchase is more than one save (the upgrade, the gold); all of them must be stored.
for (let i = 0; saved && i < 100 && await page.evaluate(() => Module.savesPending()); i++)
  await page.waitForTimeout(50);
saved = saved && !(await page.evaluate(() => Module.savesPending()));
s = await snap();
const goldAfter = s.player.gold;
check(goldAfter < goldBefore, `the upgrade is paid for (gold ${goldBefore} -> ${goldAfter})`);
check(saved !== null, 'the purchase is written to the browser storage');
await shot('web-store.png');

await page.reload();
await waitLine(/\[demonsky\] first frame/, 20000, savedSince + 1);
await settle(savedSince + 1);
s = await snap();
check(s.player.gold === goldAfter, `after a reload the purchase is still there (gold ${s.player.gold})`);

// ---- 30 s of battle kept alive with taps --------------------------------------------------
// The long battle draws into the old 444 x 960 buffer (?side=960): on a loaded machine's
// software WebGL the phone's own 887 x 1920 pixels can halve the frame rate (docs/web.md),
// and the autopilot below acts once a drawn frame, so it would play worse for reasons that
// are not the game's. The rest of the run uses the full buffer.
since = Date.now();
const battleSince = since;
await page.goto(base + '&side=960');
await waitLine(/\[demonsky\] first frame/, 20000, since);
s = await reach('battle', 30000);
check(s.scene === 'battle', 'the menu starts a battle');
// The hero's height, polled inside the page for `ms`: [lowest, highest] (a jump is quick).
const heroRange = ms => page.evaluate(ms => new Promise(done => {
  let lo = 1e9, hi = -1e9;
  const end = performance.now() + ms;
  const look = () => {
    const b = JSON.parse(UTF8ToString(Module._demonsky_snapshot())).battle;
    if (b && b.hero) { lo = Math.min(lo, b.hero.y); hi = Math.max(hi, b.hero.y); }
    if (performance.now() < end) requestAnimationFrame(look); else done([lo, hi]);
  };
  look();
}), ms);
const y0 = (await snap()).battle?.hero?.y ?? 0;
await tap(320, 300);  // the first touch starts the battle and makes the hero jump
let [, yTop] = await heroRange(400);
check(yTop > y0 + 20, `a touch makes the hero jump (y ${y0.toFixed(0)} -> ${yTop.toFixed(0)})`);
// One thumb resting on the screen, the other tapping: each tap is a jump of its own. Up to
// three tries, as the hero may be in a state that takes no jump (hit, respawning); before
// every finger counted, the second one never reached the game.
await touch('touchStart', 1, 200, 300);
let yRest = 0, yLow = 0, tries = 0;
for (yTop = -1e9; tries < 3 && !(yTop > yRest + 10); tries++) {
  [yLow] = await heroRange(700);  // the last jump is spent, the hero falls
  yRest = (await snap()).battle.hero.y;
  await touch('touchStart', 2, 440, 300);
  [, yTop] = await heroRange(300);
  await touch('touchEnd', 2, 440, 300);
}
await touch('touchEnd', 1, 200, 300);
check(yTop > yRest + 10, `a second finger down while another is held makes a jump (y ${yRest.toFixed(0)} -> ${yTop.toFixed(0)}, lowest before ${yLow.toFixed(0)}; try ${tries})`);
// Turned sideways mid-battle: the cover shows and the battle waits in the background.
const livesBefore = (await snap()).battle.hero.lives;
const frameBefore = (await snap()).frame;
await page.setViewportSize({ width: 844, height: 390 });
await page.waitForTimeout(300);
const coverShown = await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display !== 'none');
await tap(320, 300);  // a tap on the cover reaches nothing
await page.waitForTimeout(5000);
s = await snap();
check(coverShown && s.battle.hero.lives === livesBefore && s.frame - frameBefore < 30,
  `turned sideways the battle pauses behind the cover (lives ${livesBefore} -> ${s.battle.hero.lives}, ${s.frame - frameBefore} frames in 5 s)`);
await page.setViewportSize({ width: 390, height: 844 });
await page.waitForTimeout(400);
const frameUpright = (await snap()).frame;
await tap(320, 300);
await page.waitForTimeout(300);
s = await snap();
check(s.frame > frameUpright && s.scene === 'battle', `upright again the battle goes on (frame ${frameUpright} -> ${s.frame})`);
const startMap = s.battle?.mapX ?? 0;
const before = await pixels();
// From here the taps come from the page's own loop where its autopilot says (the taps above
// showed the browser's touch reaches the game).
await autopilotTaps(page, true);
const until = Date.now() + battleSeconds * 1000;
let minLives = 99, bossSeen = false, lost = false, maxBullets = 0, midShot = false;
while (Date.now() < until) {
  s = await snap();
  const b = s.battle;
  if (!b || b.state === 'GameStateFinish' || s.popups.includes('PopLoseLayer')) { lost = true; break; }
  minLives = Math.min(minLives, b.hero.lives);
  if (b.boss) { bossSeen = true; maxBullets = Math.max(maxBullets, b.boss.visibleBullets || 0); }
  if (!midShot && Date.now() > until - battleSeconds * 500 && b.boss && b.boss.visibleBullets > 4) {
    midShot = true;
    await shot('web-boss.png');
  }
  await page.waitForTimeout(250);
}
const taps = await autopilotTaps(page, false);
const after = await pixels();
s = await snap();
check(!lost, `the hero stays alive for ${battleSeconds} s of ${taps} taps (lives at least ${minLives})`);
check(s.battle && s.battle.mapX !== startMap, `the map scrolls (mapX ${startMap} -> ${s.battle?.mapX})`);
check(bossSeen, 'a boss comes on stage');
check(distinct(after) > 40, `the canvas shows a picture (${distinct(after)} colours)`);
check(changed(before, after) > 0.05, `the picture moves (${(100 * changed(before, after)).toFixed(0)} % of samples changed)`);
const sound = await page.evaluate(() => {
  const a = Module.dsAudio;
  return { state: a.ctx.state, effects: a.effectsStarted, music: !!(a.music && a.music.source) };
});
check(sound.state === 'running' && sound.music && sound.effects > 0,
  `the battle sounds: context ${sound.state}, music ${sound.music ? 'playing' : 'silent'}, ${sound.effects} effects`);
const stats = await page.evaluate(() => JSON.parse(UTF8ToString(Module._demonsky_frame_stats(30))));
const errors = lines.filter(l => /pageerror|Assert failed|abort/i.test(l.text));
check(errors.length === 0, `no page errors or assertions${errors.length ? ': ' + errors[0].text : ''}`);

// ---- game over, a revival and the results, by touch ---------------------------------------
// No more taps: the hero falls until the last life is gone.
let lose = null;
for (const end = Date.now() + 40000; Date.now() < end && !lose;) {
  s = await snap();
  if (s.popups.includes('PopLoseLayer')) lose = s;
  else await page.waitForTimeout(250);
}
check(lose !== null, 'with no taps the hero loses its lives and the game over screen shows');
check(seen(/vibrate life lost/, battleSince) !== undefined, 'a lost life vibrates the phone');
await page.waitForTimeout(1500);  // the screen drops in
await shot('web-gameover.png');
const revivalsBefore = lose?.battle?.revivals ?? 0;
await press('Button_manxuefuhuo');
await page.waitForTimeout(1500);
s = await snap();
check(s.battle && s.battle.revivals > revivalsBefore && !s.popups.includes('PopLoseLayer'),
  `a revival bought by touch puts the hero back (revivals ${revivalsBefore} -> ${s.battle?.revivals})`);
let results = null;
for (const end = Date.now() + 40000; Date.now() < end && !results;) {
  s = await snap();
  if (s.popups.includes('PopLoseLayer')) results = s;
  else await page.waitForTimeout(250);
}
await page.waitForTimeout(5000);  // the results count up
await shot('web-results.png');
await press('Button_fanhui_yoxui');
s = await reach('menu', 10000);
check(results !== null && s.scene === 'menu', 'after the last life the results show and lead back to the menu by touch');

// ---- the service worker: the game starts with the network off ------------------------------
// The page and every hashed file of the build.
const buildFiles = fs.readdirSync(root).filter(f => /\.[0-9a-f]{10}\./.test(f) && !f.endsWith('.gz')).length + 1;
const filled = await page.evaluate(async want => {
  let n = 0;
  for (let i = 0; i < 100 && n < want; i++) {
    const keys = await caches.keys();
    if (keys.length === 1) n = (await (await caches.open(keys[0])).keys()).length;
    if (n < want) await new Promise(r => setTimeout(r, 100));
  }
  return n;
}, buildFiles);
const fetchedTwice = Object.entries(served.filter(r => r.status === 200).reduce((m, r) => {
  m[r.path] = (m[r.path] || 0) + 1; return m; }, {})).filter(([p, n]) => n > 1 && !/index\.html|sw\.js|\/$/.test(p));
check(filled === buildFiles && fetchedTwice.length === 0,
  `the worker keeps the build (${filled} of ${buildFiles} files) and nothing but the page is fetched twice${fetchedTwice.length ? ': ' + fetchedTwice.map(e => e[0]).join(' ') : ''}`);
watch.offline = true;
await context.setOffline(true);
since = Date.now();
const servedOnline = served.length;
await page.reload();
const offlineFirst = await waitLine(/\[demonsky\] first frame/, 20000, since);
s = offlineFirst ? await reach('menu', 20000) : await snap();
// The browser checks the worker's own script for an update on a reload, past the page's
// offline switch; that is no file of the game.
const servedOffline = served.slice(servedOnline).filter(r => !/\/sw\.js$/.test(r.path));
check(offlineFirst !== null && s.scene === 'menu' && servedOffline.length === 0,
  `with the network off the game starts from the worker's copy (${s.scene}${servedOffline.length ? '; fetched ' + servedOffline.map(r => r.path).join(' ') : ''})`);
await context.setOffline(false);
watch.offline = false;
await context.close();

// ---- a landscape tablet gets the cover, a desktop browser the portrait box -----------------
for (const [view, wantCover] of [[{ viewport: { width: 1024, height: 768 }, isMobile: true, hasTouch: true }, true],
                                  [{ viewport: { width: 1280, height: 720 }, hasTouch: false }, false]]) {
  const ctx = await browser.newContext(view);
  await openPage(ctx);
  since = Date.now();
  await page.goto(base);
  // Held sideways from the start, the game launches but draws nothing until upright.
  await page.waitForFunction(() => window.Module && Module.calledRun, null, { timeout: 20000 });
  await page.waitForTimeout(1000);
  const look = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { cover: getComputedStyle(document.getElementById('rotate')).display !== 'none',
             w: r.width, h: r.height, left: r.left, top: r.top, frame: JSON.parse(UTF8ToString(Module._demonsky_snapshot())).frame };
  });
  await page.waitForTimeout(1000);
  const later = (await snap()).frame;
  if (wantCover) {
    check(look.cover && later - look.frame < 10, `a 1024 x 768 touch screen shows the cover and the game waits (${later - look.frame} frames in 1 s)`);
    await shot('web-cover.png');
  } else {
    check(!look.cover && Math.abs(look.w / look.h - 2 / 3) < 0.01 && Math.abs(look.left * 2 + look.w - 1280) < 2 && look.h === 720,
      `a desktop browser shows the game in a centred 2:3 box (${look.w.toFixed(0)} x ${look.h.toFixed(0)} at ${look.left.toFixed(0)})`);
    await settle(since);
    await shot('web-desktop.png');
  }
  await ctx.close();
}

// ---- a browser without WebGL gets a clear message, not a blank page -----------------------
const bare = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
await bare.addInitScript(() => {
  const real = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
  };
});
const barePage = await bare.newPage();
served.length = 0;
await barePage.goto(base);
await barePage.waitForTimeout(500);
const said = await barePage.evaluate(() => document.getElementById('message').textContent);
const bareFetched = served.filter(r => /\.(js|wasm|data)$/.test(r.path)).map(r => r.path);
check(/WebGL/.test(said) && bareFetched.length === 0,
  `without WebGL the page says so and downloads nothing more ("${said.slice(0, 30)}…"; ${bareFetched.length} game files fetched)`);
await bare.close();

await browser.close();

// ---- progress survives a browser restart (a profile kept on disk) ------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'demonsky-profile-'));
const phone = { executablePath: chromiumPath, args: ['--no-sandbox'], ...phoneView };
let kept = await chromium.launchPersistentContext(profile, phone);
page = kept.pages()[0] || await kept.newPage();
listen(page);
cdp = await kept.newCDPSession(page);
since = Date.now();
await page.goto(base);
await waitLine(/\[demonsky\] first frame/, 20000, since);
s = await reach('menu', 20000);
const goldFresh = s.player.gold;
await settle(since);
await press('Button_shangcheng_anniou');
await page.waitForTimeout(1200);
await press('Button_daoju_goumai');
await page.waitForTimeout(500);
await press('', 0);  // the first upgrade row
await page.waitForTimeout(300);
for (let i = 0; i < 100 && await page.evaluate(() => Module.savesPending()); i++) await page.waitForTimeout(50);
const goldBought = (await snap()).player.gold;
await kept.close();
kept = await chromium.launchPersistentContext(profile, phone);
page = kept.pages()[0] || await kept.newPage();
listen(page);
cdp = await kept.newCDPSession(page);
since = Date.now();
await page.goto(base);
await waitLine(/\[demonsky\] first frame/, 20000, since);
s = await snap();
check(goldBought < goldFresh && s.player.gold === goldBought,
  `after a browser restart the purchase is still there (gold ${goldFresh} -> ${goldBought}, then ${s.player.gold})`);
// The menu's exit button ends the game: the page stops and says how to play again.
s = await reach('menu', 20000);
since = Date.now();
await press('Button_tuichu_1');
const ended = await waitLine(/\[demonsky\] the game has ended/, 5000, since);
const farewell = await page.evaluate(() => document.getElementById('message').textContent);
check(ended !== null && /刷新/.test(farewell), `the exit button ends the game and the page says so ("${farewell}")`);
await kept.close();
fs.rmSync(profile, { recursive: true, force: true });
server.close();
check(problems.length === 0, `no console error and no failed request over the whole run (${problems.length}${problems.length ? ': ' + problems.slice(0, 3).join(' | ') : ''})`);
console.log(`figures: mobile link (9 Mbit/s, 150 ms): first frame ${mobileFirstMs} ms, comic data ${comicMs} ms, battle data ${battleDataMs} ms, battle ${battleAt.toFixed(0)} ms, last data ${restMs} ms, ${(mobileBytes / 1e6).toFixed(2)} MB on the wire; ` +
  `local: first frame ${firstMs} ms after navigation (test saw it ${first ? first.at - loadStart : -1} ms after goto); whole build ${(download / 1e6).toFixed(2)} MB compressed; ` +
  `battle frame interval median ${stats.intervalMedian} ms, worst ${stats.intervalWorst} ms; game code median ${stats.gameMedian} ms, worst ${stats.gameWorst} ms over ${stats.samples} frames; ` +
  `4x CPU throttling: interval median ${slowStats.intervalMedian} ms, worst ${slowStats.intervalWorst} ms, game code median ${slowStats.gameMedian} ms; ` +
  `touch to game median ${delayFast} ms (${delaySlow} ms throttled 4x); most bullets on screen ${maxBullets}`);
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
