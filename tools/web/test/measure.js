#!/usr/bin/env node
// The page's first visit, measured in headless chromium: the bytes that came over the network
// (compressed as tools/web/serve.js sends them: brotli, which chromium asks for) and the time
// from the page's start of loading to the game's first frame, for a 1280 x 720 screen and a
// phone's (412 x 915 at 2.625), each in a fresh profile, RUNS times. Prints one JSON object:
//   {desktop|phone: {art, bytes: [...], serverBytes: [...], firstFrameMs: [...], offline: [...],
//                    steps: [{artReady, program, data, firstFrame}, ...]}}
// bytes: what the browser reports for the page's requests (CDP's encodedDataLength, headers
// included) until the service worker has kept every file for offline play; serverBytes:
// what the server sent in that time, the worker's own requests included (bodies only);
// offline: whether the worker said it had kept them all; steps: when (ms from the start of
// loading) the art set's pages were all fetched and decoded, the program (clockhop.wasm) and
// the data package (core.data) had come, and the first frame was drawn.
//
//   node measure.js PAGE_DIR [RUNS]      (NODE_PATH must hold puppeteer-core)
'use strict';
const { spawn } = require('child_process');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [pageDir, runsArg] = process.argv.slice(2);
const runs = Number(runsArg || 3);

async function main() {
  const server = spawn(process.execPath, [path.join(__dirname, '..', 'serve.js'), '--port', '0', '--log', pageDir],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  let sent = 0;
  const url = await new Promise((resolve) => {
    let out = '';
    server.stdout.on('data', (d) => {
      out += d;
      const lines = out.split('\n');
      out = lines.pop();
      for (const line of lines) {
        const m = /^serving (\S+)/.exec(line);
        if (m) resolve(m[1]);
        const s = /^sent \d+ (\d+) /.exec(line);
        if (s) sent += Number(s[1]);
      }
    });
  });
  const browser = await puppeteer.launch({
    executablePath: process.env.CLOCKHOP_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
  });
  const screens = {
    desktop: { width: 1280, height: 720, deviceScaleFactor: 1 },
    phone: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
  };
  const result = {};
  try {
    for (const [name, viewport] of Object.entries(screens)) {
      result[name] = { bytes: [], serverBytes: [], firstFrameMs: [], offline: [], steps: [] };
      for (let i = 0; i < runs; i++) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport(viewport);
        const cdp = await page.target().createCDPSession();
        await cdp.send('Network.enable');
        let bytes = 0;
        cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
        sent = 0;
        await page.goto(url, { waitUntil: 'load' });
        await page.waitForFunction('window.Module && Module.clockhopFirstFrameAt', { timeout: 60000 });
        result[name].firstFrameMs.push(Math.round(await page.evaluate('Module.clockhopFirstFrameAt')));
        result[name].steps.push(await page.evaluate(() => {
          const came = (file) => {
            const e = performance.getEntriesByType('resource').find((r) => new URL(r.name).pathname === '/' + file);
            return e ? Math.round(e.responseEnd) : null;
          };
          return { artReady: Math.round(Module.clockhopArtReadyAt), program: came('clockhop.wasm'), data: came('core.data'),
            firstFrame: Math.round(Module.clockhopFirstFrameAt) };
        }));
        // The visit is over when the worker has kept the game for offline play.
        const offline = await page.waitForFunction('Module.clockhopOffline === true', { timeout: 60000 })
          .then(() => true, () => false);
        await new Promise((r) => setTimeout(r, 300));  // the server's last lines
        result[name].offline.push(offline);
        result[name].bytes.push(bytes);
        result[name].serverBytes.push(sent);
        result[name].art = await page.evaluate('Module.clockhopArt');
        await context.close();
      }
    }
  } finally {
    await browser.close();
    server.kill('SIGTERM');
  }
  console.log(JSON.stringify(result));
}
main().catch((e) => { console.error(e); process.exit(1); });
