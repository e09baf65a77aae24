// Plays the browser build (build/web/, from ./demonsky.sh web) in Debian's headless chromium
// through a phone-sized, touch-enabled portrait page, as a player would: through the logo,
// the comic and the menu, a purchase in the store that must survive a reload, then 30 s of
// battle kept alive with taps. Prints the load and frame-time figures; exits non-zero on any
// failed check.
//
//   node tests/web/web-test.mjs [--dir build/web] [--battle-seconds 30] [--shots docs/screenshots]
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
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
const battleSeconds = Number(opt('--battle-seconds', '30'));
const shots = opt('--shots', '');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';

let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) { passes++; console.log(`ok   ${what}`); } else { failures++; console.log(`FAIL ${what}`); }
}

// ---- a static server on 127.0.0.1 -------------------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const file = path.join(root, path.normalize(decodeURIComponent(url.pathname)).replace(/^([/\\])+/, ''));
  if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404); res.end(); return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/index.html?seed=7&log=debug`;  // debug: the back key's line

if (!fs.existsSync(path.join(root, 'index.html'))) {
  console.log(`FAIL no browser build in ${root} (run ./demonsky.sh web)`);
  process.exit(1);
}
let download = 0;
for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data', 'icon.png', 'manifest.webmanifest'])
  download += fs.statSync(path.join(root, f)).size;

const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
const context = await browser.newContext({
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
});
let page = await context.newPage();
const lines = [];
const listen = p => {
  p.on('console', m => lines.push({ at: Date.now(), text: m.text() }));
  p.on('pageerror', e => lines.push({ at: Date.now(), text: 'pageerror: ' + e.message }));
};
listen(page);
const seen = (re, since = 0) => lines.find(l => l.at >= since && re.test(l.text));
async function waitLine(re, ms, since = 0) {
  const end = Date.now() + ms;
  while (Date.now() < end) { const l = seen(re, since); if (l) return l; await page.waitForTimeout(50); }
  return null;
}

const snap = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._demonsky_snapshot())));
// Design point (640 x 960, origin lower left) to CSS pixels of the stretched canvas.
async function tap(x, y) {
  const vp = page.viewportSize();
  await page.touchscreen.tap(x / 640 * vp.width, (960 - y) / 960 * vp.height);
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

// ---- load ---------------------------------------------------------------------------------
const loadStart = Date.now();
await page.goto(base);
const first = await waitLine(/\[demonsky\] first frame (\d+) ms/, 20000);
check(first !== null, 'the page draws its first frame');
const firstMs = first ? Number(/first frame (\d+)/.exec(first.text)[1]) : -1;
check(seen(/audio suspended/) && !seen(/audio running/), 'the sound context waits for the first tap');

let s = await snap();
check(s.scene === 'logo' || s.scene === 'comic', `it opens on the logo (${s.scene})`);
await page.waitForTimeout(500);  // the loading cover fades out
await shot('web-logo.png');
s = await reach('menu', 20000);
check(s.scene === 'menu', 'logo and comic lead to the menu');
const firstTapAt = lines.find(l => /audio running/.test(l.text));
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
s = await snap();
check(s.player.gold === goldAfter, `after a reload the purchase is still there (gold ${s.player.gold})`);

// ---- 30 s of battle kept alive with taps --------------------------------------------------
s = await reach('battle', 30000);
check(s.scene === 'battle', 'the menu starts a battle');
const y0 = (await snap()).battle?.hero?.y ?? 0;
await tap(320, 300);  // the first touch starts the battle and makes the hero jump
await page.waitForTimeout(300);
s = await snap();
check(s.battle && s.battle.hero.y > y0 + 20, `a touch makes the hero jump (y ${y0.toFixed(0)} -> ${s.battle?.hero?.y?.toFixed(0)})`);
const startMap = s.battle?.mapX ?? 0;
const before = await pixels();
// From here the taps come from a loop in the page, once a frame, where the page's autopilot
// says a good player would tap; each is a pointer down and up on the canvas, through the
// page's own input path (the taps above showed the browser's touch reaches it). Tapping
// from here through the remote protocol would lag several frames behind the bullets.
await page.evaluate(() => {
  const c = Module.canvas;
  let id = 1000;
  window.__taps = 0;
  window.__tapping = true;
  const loop = () => {
    if (!window.__tapping) return;
    const r = c.getBoundingClientRect();
    for (const [x, y] of JSON.parse(UTF8ToString(Module._demonsky_advice())).slice(0, 2)) {
      const o = { clientX: r.left + x / 640 * r.width, clientY: r.top + (960 - y) / 960 * r.height,
        pointerId: ++id, pointerType: 'touch', isPrimary: true, bubbles: true, cancelable: true };
      c.dispatchEvent(new PointerEvent('pointerdown', o));
      c.dispatchEvent(new PointerEvent('pointerup', o));
      window.__taps++;
    }
    requestAnimationFrame(loop);
  };
  requestAnimationFrame(loop);
});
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
    await shot('web-battle.png');
  }
  await page.waitForTimeout(250);
}
const taps = await page.evaluate(() => { window.__tapping = false; return window.__taps; });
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
await shot('web-battle-end.png');

// ---- a browser without WebGL gets a clear message, not a blank page -----------------------
const bare = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
await bare.addInitScript(() => {
  const real = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    return /webgl/.test(kind) ? null : real.call(this, kind, ...rest);
  };
});
const barePage = await bare.newPage();
await barePage.goto(base);
await barePage.waitForTimeout(500);
const said = await barePage.evaluate(() => document.getElementById('message').textContent);
check(/WebGL/.test(said), `without WebGL the page says so ("${said.slice(0, 30)}…")`);
await bare.close();

await browser.close();

// ---- progress survives a browser restart (a profile kept on disk) ------------------------
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'demonsky-profile-'));
const phone = { executablePath: chromiumPath, args: ['--no-sandbox'],
  viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true };
let kept = await chromium.launchPersistentContext(profile, phone);
page = kept.pages()[0] || await kept.newPage();
listen(page);
let since = Date.now();
await page.goto(base);
await waitLine(/\[demonsky\] first frame/, 20000, since);
s = await reach('menu', 20000);
const goldFresh = s.player.gold;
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
console.log(`figures: first frame ${firstMs} ms after navigation (test saw it ${first ? first.at - loadStart : -1} ms after goto); ` +
  `download ${(download / 1e6).toFixed(2)} MB; frame interval median ${stats.intervalMedian} ms, worst ${stats.intervalWorst} ms; ` +
  `game code median ${stats.gameMedian} ms, worst ${stats.gameWorst} ms over ${stats.samples} frames; most bullets on screen ${maxBullets}`);
console.log(`${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
