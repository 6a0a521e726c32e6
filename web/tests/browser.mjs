// What every browser test needs: headless Chromium on the system, driven
// by puppeteer-core, and the page open in it.
import fs from 'node:fs';
import puppeteer from 'puppeteer-core';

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
