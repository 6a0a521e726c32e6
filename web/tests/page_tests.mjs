// The page in headless Chromium against the native player.
//
//   node page_tests.mjs GROUP --site DIR --reference-tool PATH --source ROOT
//
// GROUP: offline (each demo's sound through the page's worklet in an
// OfflineAudioContext equals the native offline speaker's samples, bit for
// bit, and its screens the native screens, cell for cell), realtime (a whole
// demo in real time: every screen drawn within one display frame of its
// sound being heard), escape (ESC ends at the next note with the native end
// screen; Ctrl-C stops at once), files (the file picker reads a UTF-8 LF score as its Shift-JIS
// CR LF twin), exports (the export buttons download what kivro-export
// writes for the same score, byte for byte).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startServer } from '../serve.mjs';
import { launchBrowser, openPage } from './browser.mjs';

const DEMOS = ['sakura', 'hotaru', 'kanki'];
const OFFLINE_RATE = 48000;

function options() {
  const [group, ...rest] = process.argv.slice(2);
  const found = { group };
  for (let i = 0; i < rest.length; i += 2) found[rest[i].replace(/^--/, '')] = rest[i + 1];
  for (const key of ['site', 'reference-tool', 'source']) {
    if (!found[key]) throw new Error(`--${key} missing`);
  }
  if (!fs.existsSync(path.join(found.site, 'kivro.wasm'))) {
    throw new Error(`${found.site} has no module: run \`make web\` first`);
  }
  return found;
}

// The native player's samples and screens of `score` (ESC from `escapeAtMs` on).
function reference(tool, score, prefix, rate, escapeAtMs) {
  const args = [String(rate), score, prefix];
  if (escapeAtMs !== undefined) args.push(String(escapeAtMs));
  const [exitCode, endMs] = execFileSync(tool, args, { encoding: 'utf8' }).trim().split(' ').map(Number);
  return { exitCode, endMs, screens: fs.readFileSync(`${prefix}.screens`) };
}

const SCREEN_BYTES = 16000;
function screenAt(buffer, index) {
  return buffer.subarray(index * SCREEN_BYTES, (index + 1) * SCREEN_BYTES);
}

function check(condition, message, failures) {
  if (!condition) failures.push(message);
  return condition;
}

// In the page: the score's screens, each different from the one before.
function distinctScreensInPage() {
  const { module } = window.kivroPage;
  const screens = [];
  let last = null;
  for (let i = 0; i < module.screenCount(); ++i) {
    const cells = module.screenCells(i);
    if (last && cells.every((byte, at) => byte === last[at])) continue;
    screens.push(...cells);
    last = cells;
  }
  let text = '';
  for (const byte of screens) text += String.fromCharCode(byte);
  return btoa(text);
}

async function offline(page, tool, source, work, failures) {
  for (const demo of DEMOS) {
    const prefix = path.join(work, demo);
    const native = reference(tool, path.join(source, 'examples', `${demo}.mml`), prefix, OFFLINE_RATE);
    const result = await page.evaluate(async (name, rate) => {
      const { module, chooseUrl } = window.kivroPage;
      await chooseUrl(`scores/${name}.mml`);
      const started = performance.now();
      module.load(window.kivroPage.score.bytes, window.kivroPage.score.name, rate);
      const frames = module.endFrame();
      const context = new OfflineAudioContext(1, frames, rate);
      await context.audioWorklet.addModule('score-worklet.js');
      const node = new AudioWorkletNode(context, 'score-feed', { numberOfInputs: 0, outputChannelCount: [1] });
      node.connect(context.destination);
      for (let posted = 0; posted < frames; posted += 4096) {
        const chunk = module.render(Math.min(4096, frames - posted));
        node.port.postMessage({ chunk }, [chunk.buffer]);
      }
      await new Promise((resolve) => {
        node.port.onmessage = (event) => { if (event.data.synced === 1) resolve(); };
        node.port.postMessage({ sync: 1 });
      });
      const rendered = (await context.startRendering()).getChannelData(0);
      const elapsedMs = performance.now() - started;
      const native = new Float32Array(await (await fetch(`reference/${name}.f32`)).arrayBuffer());
      let firstDifference = -1;
      for (let i = 0; i < Math.max(native.length, rendered.length); ++i) {
        if (Object.is(native[i], rendered[i])) continue;
        firstDifference = i;
        break;
      }
      return { frames, nativeFrames: native.length, firstDifference, elapsedMs, exitCode: module.exitCode() };
    }, demo, OFFLINE_RATE);
    check(result.frames === result.nativeFrames, `${demo}: ${result.frames} frames, native ${result.nativeFrames}`, failures);
    check(result.firstDifference === -1, `${demo}: samples differ from frame ${result.firstDifference}`, failures);
    check(result.exitCode === native.exitCode, `${demo}: exit code ${result.exitCode}, native ${native.exitCode}`, failures);
    const screens = Buffer.from(await page.evaluate(distinctScreensInPage), 'base64');
    const count = native.screens.length / SCREEN_BYTES;
    check(screens.length === native.screens.length,
      `${demo}: ${screens.length / SCREEN_BYTES} screens, native ${count}`, failures);
    for (let i = 0; i < count; ++i) {
      if (!check(screenAt(screens, i).equals(screenAt(native.screens, i)), `${demo}: screen ${i} differs`, failures)) break;
    }
    console.log(`${demo}: ${result.frames} frames and ${count} screens as native; rendered in ${result.elapsedMs.toFixed(0)} ms`);
  }
}

async function waitForState(page, states, timeout) {
  await page.waitForFunction((wanted) => wanted.includes(document.getElementById('status').textContent),
    { timeout, polling: 100 }, states);
  return page.$eval('#status', (element) => element.textContent);
}

// A screen is drawn in the first display frame that begins once its sound
// is heard: later than its sound by less than that frame's interval (the
// time since the frame before, in which it was not heard yet), never before
// it. The slack is the audio timestamp's own jitter (0.3 ms measured).
const STAMP_JITTER_MS = 0.5;

async function realtime(page, failures) {
  await page.select('#demos', 'scores/kanki.mml');
  await page.waitForFunction(() => window.kivroPage.score && window.kivroPage.score.name === 'kanki.mml');
  await page.click('#play');
  const state = await waitForState(page, ['ended', 'stopped'], 120000);
  const stats = await page.evaluate(() => {
    const { player } = window.kivroPage;
    const intervals = [...player.stats.frameIntervals].sort((a, b) => a - b);
    return {
      screens: player.stats.screens, count: player.screenCount, late: player.stats.late,
      displayFrameMs: intervals[Math.floor(intervals.length / 2)], longestFrameMs: intervals[intervals.length - 1],
      rate: player.rate,
    };
  });
  check(state === 'ended', `the demo ${state}, not ended`, failures);
  check(stats.screens === stats.count, `${stats.screens} of ${stats.count} screens shown`, failures);
  let worst = 0;
  stats.late.forEach(({ lateMs, frameMs }, index) => {
    worst = Math.max(worst, lateMs);
    check(lateMs >= 0, `screen ${index} was shown ${(-lateMs).toFixed(1)} ms before its sound`, failures);
    check(lateMs <= frameMs + STAMP_JITTER_MS,
      `screen ${index} was shown ${lateMs.toFixed(1)} ms after its sound, in a display frame of ${frameMs.toFixed(1)} ms`, failures);
  });
  console.log(`kanki at ${stats.rate} Hz: ${stats.screens} screens, each shown in the display frame its sound was`
    + ` heard in, 0..${worst.toFixed(1)} ms after it; display frames ${stats.displayFrameMs.toFixed(1)} ms`
    + ` (median), ${stats.longestFrameMs.toFixed(1)} ms at the longest`);
}

async function escape(page, tool, source, work, failures) {
  await page.select('#demos', 'scores/sakura.mml');
  await page.waitForFunction(() => window.kivroPage.score && window.kivroPage.score.name === 'sakura.mml');
  await page.click('#play');
  await page.waitForFunction(() => window.kivroPage.player.heardFrameAt(performance.now()) > 4 * window.kivroPage.player.rate,
    { timeout: 20000, polling: 50 });
  await page.keyboard.press('Escape');
  const state = await waitForState(page, ['ended', 'stopped'], 20000);
  const ended = await page.evaluate(() => {
    const { player, module } = window.kivroPage;
    return { ...player.endedBy, rate: player.rate, shown: player.shown, count: player.screenCount,
      exitCode: module.exitCode(), last: btoa(module.screenCells(player.screenCount - 1).reduce((t, b) => t + String.fromCharCode(b), '')) };
  });
  check(state === 'stopped', `ESC left the page ${state}`, failures);
  const escapeAtMs = Math.ceil((ended.heardFrame * 1000) / ended.rate);
  const native = reference(tool, path.join(source, 'examples', 'sakura.mml'), path.join(work, 'sakura-esc'), ended.rate, escapeAtMs);
  const nativeLast = screenAt(native.screens, native.screens.length / SCREEN_BYTES - 1);
  check(ended.exitCode === native.exitCode, `exit code ${ended.exitCode}, native ${native.exitCode}`, failures);
  check(Buffer.from(ended.last, 'base64').equals(nativeLast), 'the end screen is not the native one', failures);
  check(ended.shown === ended.count - 1, 'the end screen was not shown', failures);
  const waitedMs = ((ended.endFrame - ended.heardFrame) * 1000) / ended.rate;
  check(waitedMs >= 0 && waitedMs < 1500, `the sound ended ${waitedMs.toFixed(0)} ms after ESC`, failures);
  check(Math.abs((ended.endFrame * 1000) / ended.rate - native.endMs) <= 1,
    `ended at ${((ended.endFrame * 1000) / ended.rate).toFixed(1)} ms, native ${native.endMs} ms`, failures);
  console.log(`ESC at ${escapeAtMs} ms: ended at the next note, ${waitedMs.toFixed(0)} ms later, exit code ${ended.exitCode}, end screen as native`);

  // Ctrl-C: stopped at once, the sound cut where it was.
  await page.click('#play');
  await page.waitForFunction(() => window.kivroPage.player.heardFrameAt(performance.now()) > 2 * window.kivroPage.player.rate,
    { timeout: 20000, polling: 50 });
  // The frames the page counts as played are this score's, not those of the
  // ended one before it.
  const counted = await page.evaluate(() => {
    const { player } = window.kivroPage;
    return (player.played - player.heardFrameAt(performance.now())) / player.rate;
  });
  check(counted < 0.5, `played counted ${counted.toFixed(2)} s ahead of the ear`, failures);
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  const broken = await page.evaluate(async () => {
    const { player, module } = window.kivroPage;
    const status = document.getElementById('status').textContent;
    const played = player.played;
    await new Promise((resolve) => setTimeout(resolve, 300));
    return { status, exitCode: module.exitCode(), playedAfter: player.played - played, rate: player.rate,
      cutAfter: (player.endFrame - player.endedBy.heardFrame) / player.rate };
  });
  check(broken.status === 'stopped', `Ctrl-C left the page ${broken.status}`, failures);
  check(broken.exitCode === 255, `Ctrl-C: exit code ${broken.exitCode}`, failures);
  check(broken.cutAfter >= 0 && broken.cutAfter < 0.001, `Ctrl-C: the program ran ${broken.cutAfter} s on`, failures);
  // Only what the audio thread had begun before the cut reached it.
  check(broken.playedAfter <= 0.02 * broken.rate,
    `Ctrl-C: ${((broken.playedAfter * 1000) / broken.rate).toFixed(0)} ms more sound after it`, failures);
  console.log(`Ctrl-C: stopped at once, exit code ${broken.exitCode}`);
}

async function files(page, tool, source, work, failures) {
  const utf8 = path.join(work, 'utf8', 'kanki.mml');
  const sjis = path.join(work, 'sjis', 'kanki.mml');
  fs.mkdirSync(path.dirname(utf8), { recursive: true });
  fs.mkdirSync(path.dirname(sjis), { recursive: true });
  fs.copyFileSync(path.join(source, 'scripts', 'demo-scores', 'kanki.txt'), utf8);
  fs.copyFileSync(path.join(source, 'examples', 'kanki.mml'), sjis);
  const native = reference(tool, sjis, path.join(work, 'kanki'), OFFLINE_RATE);
  const input = await page.$('#file');
  for (const [label, file] of [['UTF-8 LF', utf8], ['Shift-JIS CR LF', sjis]]) {
    const size = fs.statSync(file).size;
    await input.uploadFile(file);
    await page.waitForFunction((bytes) => window.kivroPage.score && window.kivroPage.score.bytes.length === bytes,
      { timeout: 10000 }, size);
    const result = await page.evaluate((rate) => {
      const { module, score } = window.kivroPage;
      return { exitCode: module.load(score.bytes, score.name, rate), endMs: (module.endFrame() * 1000) / rate };
    }, OFFLINE_RATE);
    const screens = Buffer.from(await page.evaluate(distinctScreensInPage), 'base64');
    check(result.exitCode === native.exitCode, `${label}: exit code ${result.exitCode}`, failures);
    check(Math.abs(result.endMs - native.endMs) <= 1, `${label}: ends at ${result.endMs} ms, native ${native.endMs}`, failures);
    check(screens.equals(native.screens), `${label}: the screens are not the native ones`, failures);
    console.log(`${label}: ${screens.length / SCREEN_BYTES} screens and ${result.endMs.toFixed(0)} ms as native`);
  }
}

async function downloaded(file, timeout) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if (fs.existsSync(file)) return fs.readFileSync(file);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`${path.basename(file)} was not downloaded`);
}

async function exports(browser, page, program, source, work, failures) {
  const downloads = path.join(work, 'downloads');
  const native = path.join(work, 'native');
  fs.mkdirSync(downloads);
  fs.mkdirSync(native);
  fs.copyFileSync(path.join(source, 'examples', 'kanki.mml'), path.join(native, 'kanki.mml'));
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.select('#demos', 'scores/kanki.mml');
  await page.waitForFunction(() => window.kivroPage.score && window.kivroPage.score.name === 'kanki.mml');
  for (const [extension, words] of [['.wav', ['-o', 'kanki.wav']], ['.mid', ['-o', 'kanki.mid']],
    ['.svg', ['-o', 'kanki.svg']], ['.txt', ['--events', '-o', 'kanki.txt']]]) {
    execFileSync(program, ['kanki.mml', ...words], { cwd: native });
    await page.click(`[data-export="${extension}"]`);
    const bytes = await downloaded(path.join(downloads, `kanki${extension}`), 10000);
    const expected = fs.readFileSync(path.join(native, `kanki${extension}`));
    check(bytes.equals(expected), `kanki${extension}: ${bytes.length} bytes unlike kivro-export's ${expected.length}`, failures);
    console.log(`kanki${extension}: ${bytes.length} bytes, as kivro-export writes them`);
  }
}

const settings = options();
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kivro-web-'));
const { server, origin } = await startServer(settings.site, 0, { reference: work });
const browser = await launchBrowser();
const failures = [];
try {
  const { page, errors } = await openPage(browser, `${origin}/index.html`);
  const tool = path.resolve(settings['reference-tool']);
  const source = path.resolve(settings.source);
  if (settings.group === 'offline') await offline(page, tool, source, work, failures);
  else if (settings.group === 'realtime') await realtime(page, failures);
  else if (settings.group === 'escape') await escape(page, tool, source, work, failures);
  else if (settings.group === 'files') await files(page, tool, source, work, failures);
  else if (settings.group === 'exports') {
    await exports(browser, page, path.resolve(settings['export-program']), source, work, failures);
  }
  else throw new Error(`no test group ${settings.group}`);
  for (const error of errors) failures.push(`page: ${error}`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
for (const failure of failures) console.error(`FAIL ${failure}`);
process.exit(failures.length ? 1 : 0);
