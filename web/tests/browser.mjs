// What every browser test needs: a static server on 127.0.0.1 at a free
// port (the site, and the native reference's files under /reference/), and
// headless Chromium on the system, driven by puppeteer-core.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.mml': 'application/octet-stream',
};

// Serves `site` at / and `reference` at /reference/.
export async function startServer(site, reference) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let root = site;
    let file = decodeURIComponent(url.pathname);
    if (file.startsWith('/reference/')) {
      root = reference;
      file = file.slice('/reference'.length);
    }
    if (file.endsWith('/')) file += 'index.html';
    const full = path.join(root, path.normalize(file));
    if (!full.startsWith(root) || !fs.existsSync(full) || !fs.statSync(full).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(full)] || 'application/octet-stream' });
    fs.createReadStream(full).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

function chromiumPath() {
  for (const candidate of [process.env.KIVRO_CHROMIUM, '/usr/lib/chromium/chromium-headless-shell',
    '/usr/lib/chromium/chromium', '/usr/bin/chromium']) {
    if (candidate && fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no Chromium: install it with `bash scripts/install-deps.sh web`');
}

export async function launchBrowser() {
  const executablePath = chromiumPath();
  const args = [
    '--autoplay-policy=no-user-gesture-required',
    '--disable-background-networking', '--disable-component-update', '--disable-default-apps',
    '--disable-sync', '--disable-domain-reliability', '--no-pings', '--no-first-run',
    '--metrics-recording-only', '--disable-features=Translate,OptimizationHints,MediaRouter',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  ];
  // Chromium's sandbox refuses root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath,
    headless: executablePath.endsWith('headless-shell') ? 'shell' : true,
    args,
  });
}

// Opens the page and waits until its module is ready; page errors fail the test.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === 'yes', { timeout: 20000 });
  return { page, errors };
}
