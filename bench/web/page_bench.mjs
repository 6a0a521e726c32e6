// The page's figures, in headless Chromium: the module's size (gzip), the
// time from Play to the first sound heard, the virtual-time run and the
// rendering in multiples of real time, and the memory of a generated
// 60-minute score played through (its performance kept, its sound rendered
// chunk by chunk as the page plays it).
//
//   node bench/web/page_bench.mjs SITE_DIR
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { startServer } from '../../web/serve.mjs';
import { launchBrowser, openPage } from '../../web/tests/browser.mjs';

const site = path.resolve(process.argv[2] || 'build-web/site');
for (const file of ['kivro.wasm', 'kivro.js']) {
  const bytes = fs.readFileSync(path.join(site, file));
  console.log(`${file}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
}

// 60 minutes of quarter notes at T120 (7200 notes), 20 to a line, with a
// telop every 20 lines.
function longScore() {
  const lines = ['T120 O4 L4'];
  for (let line = 0; line < 380; ++line) {
    if (line % 20 === 0) lines.push(`;"$47 part ${line / 20 + 1}`);
    lines.push('CDEFGAB>C<BAGFEDCEGEC');
  }
  return `${lines.join('\r\n')}\r\n`;
}

const { server, origin } = await startServer(site);
const browser = await launchBrowser();
try {
  const { page } = await openPage(browser, `${origin}/index.html`);
  await page.click('#play');
  await page.waitForFunction(() => window.kivroPage.player.timing?.firstSoundHeard, { polling: 10 });
  const startMs = await page.evaluate(() => {
    const { timing } = window.kivroPage.player;
    window.kivroPage.player.break();
    return timing.firstSoundHeard - timing.requested;
  });
  console.log(`Play to the first sound heard (the output latency included): ${startMs.toFixed(1)} ms`);

  const figures = await page.evaluate((text) => {
    const { module } = window.kivroPage;
    const bytes = new TextEncoder().encode(text);
    const rate = 48000;
    let started = performance.now();
    module.load(bytes, 'long.mml', rate);
    const runMs = performance.now() - started;
    const frames = module.endFrame();
    let peak = module.m.HEAPU8.length;
    started = performance.now();
    for (let done = 0; done < frames; done += 4096) {
      module.render(Math.min(4096, frames - done));
      peak = Math.max(peak, module.m.HEAPU8.length);
    }
    const renderMs = performance.now() - started;
    return {
      seconds: frames / rate, runMs, renderMs, screens: module.screenCount(), wasmBytes: peak,
      jsHeap: performance.memory ? performance.memory.usedJSHeapSize : 0,
    };
  }, longScore());
  const metrics = await page.metrics();
  console.log(`60-minute score (${(figures.seconds / 60).toFixed(1)} min, ${figures.screens} screens):`
    + ` played in virtual time in ${figures.runMs.toFixed(0)} ms (${(figures.seconds * 1000 / figures.runMs).toFixed(0)}x real time),`
    + ` rendered in ${figures.renderMs.toFixed(0)} ms (${(figures.seconds * 1000 / figures.renderMs).toFixed(0)}x real time)`);
  console.log(`memory: module ${(figures.wasmBytes / 2 ** 20).toFixed(1)} MiB at its peak,`
    + ` JavaScript heap ${(metrics.JSHeapUsedSize / 2 ** 20).toFixed(1)} MiB`);
} finally {
  await browser.close();
  server.close();
}
