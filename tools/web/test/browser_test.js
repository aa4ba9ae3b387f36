#!/usr/bin/env node
// The game's page in a real browser: Debian's chromium, headless, driven by puppeteer-core,
// on a server of our own on 127.0.0.1 (a free port). It checks that
// - the page loads with no console error and draws its first frame;
// - a scenario script played in the page (from the address) wins level 1, and a reload
//   keeps the win; the two golden runs played in the page reach the hashes they keep;
// - at a phone's size (412 x 915 at 2.625 device pixels, touch) it shows home and level 1;
// - a touch tap fires the shot, the page hidden pauses a level, quitting says it has closed;
// - without the browser's storage it plays and says once that nothing is saved;
// - the art set's pages, sent as WebP pictures, decode to the bytes the build packed
//   (with --art DIR, the build's art folder);
// - the first visit fetches only the art set its screen needs, and the service worker keeps
//   exactly that set beside the rest;
// - its second load works with the server gone (the service worker's copy).
// It prints the first visit's transfer and the time to the first frame.
//
//   node browser_test.js [--art ART_DIR] PAGE_DIR SCRIPTS_DIR [SHOTS_DIR]
// NODE_PATH must hold puppeteer-core (tools/install-deps.sh --web or the test's set-up).
'use strict';
const { spawn } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const argv = process.argv.slice(2);
let artDir = null;
if (argv[0] === '--art') { artDir = argv[1]; argv.splice(0, 2); }
const [pageDir, scriptsDir, shotsDir] = argv;
if (!pageDir || !scriptsDir) {
  console.error('usage: browser_test.js [--art ART_DIR] PAGE_DIR SCRIPTS_DIR [SHOTS_DIR]');
  process.exit(2);
}
const here = __dirname;
const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

function startServer() {
  const server = spawn(process.execPath, [path.join(here, '..', 'serve.js'), '--port', '0', '--mount',
    `/scripts/=${scriptsDir}`, '--mount', `/web-scripts/=${here}`, pageDir], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const m = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) resolve({ server, url: m[1] });
    });
    server.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
}

// A page that records its console: errors (and uncaught exceptions, failed requests) apart.
async function openPage(browser, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  // The tab in front, as a player's: a page in the background loses its focus, which pauses a level.
  await page.bringToFront();
  page.lines = [];
  page.errors = [];
  page.on('console', (m) => {
    const text = m.text();
    page.lines.push(text);
    if (m.type() === 'error') page.errors.push(text);
  });
  page.on('pageerror', (e) => page.errors.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => page.errors.push(`request failed: ${r.url()} ${r.failure() && r.failure().errorText}`));
  return page;
}

async function firstFrame(page, timeout = 30000) {
  await page.waitForFunction('window.Module && Module.clockhopFirstFrameAt', { timeout });
  return page.evaluate('Module.clockhopFirstFrameAt');
}

// The outcome of a script played in the page, from its last line.
async function scriptOutcome(page, timeout = 120000) {
  await page.waitForFunction(() => window.__clockhopScriptDone, { timeout }).catch(() => {});
  return page.lines.find((l) => /^clockhop: script (passed|failed)/.test(l)) || 'no outcome';
}

// The progress copied to the browser's storage (no copy under way).
async function progressCopied(page) {
  await page.waitForFunction('Module.clockhopCopies > 0 && !Module.clockhopCopying', { timeout: 60000 });
}

// The game's play state (the scenario scripts' dump).
async function state(page) {
  return JSON.parse(await page.evaluate("Module.UTF8ToString(Module._clockhop_state())"));
}

// Polls the play state until `done` holds (at most a minute); the last state read.
async function until(page, done) {
  let now = await state(page);
  for (let i = 0; i < 240 && !done(now); i++) {
    await new Promise((r) => setTimeout(r, 250));
    now = await state(page);
  }
  return now;
}

async function shot(page, name) {
  if (!shotsDir) return;
  fs.mkdirSync(shotsDir, { recursive: true });
  await page.screenshot({ path: path.join(shotsDir, `${name}.png`) });
}

// A first visit in `where` (a browser or a fresh context of one): no console error, a first
// frame, only the art set the screen needs fetched (`art`), its pages decoded to the bytes the
// build packed, and the service worker keeping exactly the files the game needs. Prints the
// visit's transfer and the time to its first frame.
async function firstVisit(where, url, viewport, name, art) {
  const page = await openPage(where, viewport);
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.enable');
  let transferred = 0;
  const fetched = [];
  cdp.on('Network.loadingFinished', (e) => { transferred += e.encodedDataLength; });
  page.on('request', (r) => fetched.push(new URL(r.url()).pathname));
  await page.goto(url, { waitUntil: 'load' });
  const firstAt = await firstFrame(page);
  const chosen = await page.evaluate('Module.clockhopArt');
  check(chosen === art, `${name}: the screen takes the art set ${art} (${chosen})`);
  const otherArt = art === 'art-full' ? 'art-small' : 'art-full';
  check(fetched.some((p) => p.startsWith(`/${art}/`)) && !fetched.some((p) => p.startsWith(`/${otherArt}/`)),
    `${name}: the first visit fetches only that art set (${fetched.filter((p) => /^\/art-/.test(p)).length} files of ${art})`);
  // The pages as the game reads them are the bytes the build packed.
  if (artDir) {
    const atlas = JSON.parse(fs.readFileSync(path.join(pageDir, art, 'atlas.json'), 'utf8'));
    const differ = [];
    for (const p of atlas.pages) {
      const got = await page.evaluate(async (file) => {
        const bytes = FS.readFile('/clockhop/art/' + file);
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
        return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
      }, p.file);
      const want = crypto.createHash('sha256').update(fs.readFileSync(path.join(artDir, p.file))).digest('hex');
      if (got !== want) differ.push(p.file);
    }
    check(atlas.pages.length > 0 && differ.length === 0,
      `${name}: the ${atlas.pages.length} pages of ${art} decode to the packed bytes${differ.length ? ': not ' + differ.join(', ') : ''}`);
  }
  // The worker keeps every file before the network may go: the rest, and this art set only.
  const offline = await page.waitForFunction('Module.clockhopOffline === true', { timeout: 60000 }).then(() => true, () => false);
  const kept = await page.evaluate(async () => {
    const files = [];
    for (const n of await caches.keys()) {
      for (const r of await (await caches.open(n)).keys()) files.push(new URL(r.url).pathname);
    }
    return files;
  });
  const sw = fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8');
  const list = (key) => JSON.parse(new RegExp(`var ${key} = (.*);`).exec(sw)[1]);
  const wanted = list('FILES').map((f) => (f === './' ? '/' : '/' + f)).concat(list('ART')[art].map((f) => '/' + f));
  const missing = wanted.filter((f) => !kept.includes(f));
  check(offline && missing.length === 0,
    `${name}: the service worker keeps the ${wanted.length} files the game needs${missing.length ? ': not ' + missing.join(', ') : ''}`);
  check(!kept.some((f) => f.startsWith(`/${otherArt}/`)), `${name}: the service worker keeps no file of ${otherArt}`);
  // The home screen fades in for a moment after its first frame (a second of game time).
  const settled = (await state(page)).pageFrames || 0;
  await until(page, (now) => now.pageFrames >= settled + 90);
  const picture = await page.screenshot({ encoding: 'binary' });
  check(picture.length > 30000, `${name}: the first frame is drawn (a screenshot of ${picture.length} bytes)`);
  // The first start of a day shows the saying of the day over the home screen.
  if (name === 'desktop') await shot(page, 'desktop-first-visit');
  console.log(`${name}: first visit ${(transferred / 1e6).toFixed(2)} MB transferred (${art}), first frame at ${firstAt.toFixed(0)} ms`);
  check(page.errors.length === 0, `${name}: no console error on the first visit${page.errors.length ? ': ' + page.errors.join(' | ') : ''}`);
  await page.close();
}

async function run() {
  const { server, url } = await startServer();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'clockhop-browser-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CLOCKHOP_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--disable-gpu-sandbox',
      '--autoplay-policy=no-user-gesture-required'],
  });
  const desktop = { width: 1280, height: 720, deviceScaleFactor: 1 };
  const phone = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
  // The script's last line ends the wait.
  const watchScript = (page) => page.on('console', (m) => {
    if (/^clockhop: script (passed|failed)/.test(m.text())) page.evaluate('window.__clockhopScriptDone = true').catch(() => {});
  });
  try {
    // --- first visits: at 1280 x 720 in the test's profile, at a phone's size in a fresh one --
    await firstVisit(browser, url, desktop, 'desktop', 'art-small');
    const fresh = await browser.createBrowserContext();
    await firstVisit(fresh, url, phone, 'phone', 'art-full');
    await fresh.close();
    let page;
    let outcome;

    // --- the golden runs played in the page reach the hashes they keep (the desktop build's) --
    for (const golden of ['golden_level150', 'golden_survival']) {
      const own = await browser.createBrowserContext();  // progress of their own
      page = await openPage(own, desktop);
      watchScript(page);
      await page.goto(`${url}?seed=5&script=scripts/${golden}.txt`, { waitUntil: 'load' });
      outcome = await scriptOutcome(page);
      check(outcome === 'clockhop: script passed', `${golden}.txt played in the page: ${outcome}`);
      if (outcome !== 'clockhop: script passed') console.log(page.lines.join('\n'));
      await own.close();
    }

    // --- a script wins level 1 in the page; a reload keeps the win -------------------------
    page = await openPage(browser, desktop);
    watchScript(page);
    await page.goto(`${url}?seed=3&script=web-scripts/wins_level1.txt`, { waitUntil: 'load' });
    outcome = await scriptOutcome(page);
    check(outcome === 'clockhop: script passed', `wins_level1.txt played in the page: ${outcome}`);
    if (outcome !== 'clockhop: script passed') console.log(page.lines.join('\n'));
    await progressCopied(page);
    await page.close();
    page = await openPage(browser, desktop);
    watchScript(page);
    await page.goto(`${url}?script=web-scripts/kept_win.txt`, { waitUntil: 'load' });
    outcome = await scriptOutcome(page);
    check(outcome === 'clockhop: script passed', `after a reload the win is kept: ${outcome}`);
    check(page.errors.length === 0, `no console error while scripts play${page.errors.length ? ': ' + page.errors.join(' | ') : ''}`);
    await page.close();

    // --- the screens, at 1280 x 720 and at a phone's size ----------------------------------
    for (const [name, viewport] of [['desktop', desktop], ['phone', phone]]) {
      for (const [screen, script] of [['home', null], ['level1', 'to_level1.txt'], ['loss', 'to_loss.txt'],
        ['complete', 'to_complete.txt']]) {
        page = await openPage(browser, viewport);
        watchScript(page);
        await page.goto(script ? `${url}?seed=3&script=web-scripts/${script}` : url, { waitUntil: 'load' });
        if (script) {
          outcome = await scriptOutcome(page);
          check(outcome === 'clockhop: script passed', `${name}: ${script}: ${outcome}`);
        } else {
          await firstFrame(page);
        }
        // The home screen fades in for a moment after its first frame (a second of game time),
        // and the screens a script leaves settle for a moment: frames counted, not the wall's
        // time, since a phone's screen drawn in software takes a while a frame.
        const settled = (await state(page)).pageFrames || 0;
        await until(page, (now) => now.pageFrames >= settled + (script ? 40 : 90));
        if (name === 'phone' && screen === 'level1') {
          await shot(page, 'phone-level1');
          // A tap of a finger fires the shot as a click does; the page hidden pauses the level.
          const before = await state(page);
          await page.touchscreen.tap(206, 600);
          await new Promise((r) => setTimeout(r, 300));
          const after = await state(page);
          // Fired, the shot is in flight, or has already reached a clock or been lost.
          const fired = after.point.active || after.clocksLeft < before.clocksLeft || after.shots < before.shots ||
                        after.screen !== before.screen;
          check(!before.point.active && fired, `phone: a touch tap fires the shot (in flight: ${before.point.active} -> ${after.point.active}, clocks left ${before.clocksLeft} -> ${after.clocksLeft}, shots ${before.shots} -> ${after.shots})`);
          await shot(page, 'phone-level1-tapped');
          await page.close();
          page = await openPage(browser, viewport);
          watchScript(page);
          await page.goto(`${url}?seed=3&script=web-scripts/${script}`, { waitUntil: 'load' });
          await scriptOutcome(page);
          const playing = await state(page);
          // Game time, not the wall's: a phone's screen drawn in software takes a while a frame.
          const playedOn = await until(page, (now) => now.timeLeft < playing.timeLeft);
          check(playedOn.timeLeft < playing.timeLeft, `phone: level 1 plays on after its script (time left ${playing.timeLeft} then ${playedOn.timeLeft})`);
          const other = await browser.newPage();
          await other.bringToFront();
          await new Promise((r) => setTimeout(r, 500));
          await page.bringToFront();
          await other.close();
          const back = await state(page);
          // Two seconds of frames later the time left has not moved.
          const later = await until(page, (now) => now.pageFrames >= back.pageFrames + 120);
          check(later.pageFrames >= back.pageFrames + 120 && later.playing && later.timeLeft === back.timeLeft,
            `phone: the page hidden pauses the level (time left ${back.timeLeft}, ${later.pageFrames - back.pageFrames} frames later ${later.timeLeft})`);
        }
        const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
        if (name === 'phone') check(size[0] === 1082 && size[1] === 2402 || size[0] === 1081 && size[1] === 2401 || (size[0] > 1000 && size[1] > 2300),
          `phone: ${screen}: the canvas has the phone's pixels (${size.join('x')})`);
        check(page.errors.length === 0, `${name}: ${screen}: no console error${page.errors.length ? ': ' + page.errors.join(' | ') : ''}`);
        await shot(page, name === 'phone' && screen === 'level1' ? 'phone-level1-paused' : `${name}-${screen}`);
        await page.close();
      }
    }

    // --- a browser that keeps no storage: the game plays without saving and says so once ------
    page = await openPage(browser, desktop);
    await page.evaluateOnNewDocument(() => { Object.defineProperty(window, 'indexedDB', { value: undefined }); });
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    await new Promise((r) => setTimeout(r, 500));
    const told = page.lines.filter((l) => /^clockhop: your progress cannot be kept in this browser/.test(l));
    check(told.length === 1, `without storage the page says once that it plays without saving (${told.length} times: ${told[0]})`);
    check(page.errors.length === 0, `without storage: no console error${page.errors.length ? ': ' + page.errors.join(' | ') : ''}`);
    await page.close();

    // --- quitting: the progress saved, the frames stopped, the page says so ------------------
    page = await openPage(browser, desktop);
    await page.goto(url, { waitUntil: 'load' });
    await firstFrame(page);
    await new Promise((r) => setTimeout(r, 500));
    await page.keyboard.press('Escape');
    await new Promise((r) => setTimeout(r, 150));
    await page.keyboard.press('Escape');
    await page.waitForFunction("!document.getElementById('notice').hidden", { timeout: 20000 }).catch(() => {});
    const closed = await page.evaluate("document.getElementById('notice').hidden ? '' : document.getElementById('noticeText').textContent");
    check(closed === 'Clockhop has closed. Your progress is saved.', `Escape twice quits and the page says so ("${closed}")`);
    await page.waitForFunction('!Module.clockhopCopying', { timeout: 10000 }).catch(() => {});
    check(page.errors.length === 0, `quitting: no console error${page.errors.length ? ': ' + page.errors.join(' | ') : ''}`);
    await page.close();

    // --- offline: the server gone, the page starts from the worker's copy ------------------
    server.kill('SIGTERM');
    await new Promise((r) => server.once('exit', r));
    page = await openPage(browser, desktop);
    await page.goto(url, { waitUntil: 'load' });
    const offlineAt = await firstFrame(page).catch(() => null);
    check(offlineAt !== null, `with the server gone the page starts (first frame at ${offlineAt && offlineAt.toFixed(0)} ms)`);
    check(page.errors.length === 0, `offline: no console error${page.errors.length ? ': ' + page.errors.join(' | ') : ''}`);
    await page.close();
  } finally {
    await browser.close();
    server.kill('SIGTERM');
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (failures.length) {
    console.log(`${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log('all browser checks passed');
}

run().catch((e) => {
  console.error(e);
  process.exit(1);
});
