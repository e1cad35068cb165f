// A browser session on the built page: Python's plain file server on a free
// port of 127.0.0.1, Debian's Chromium driven by puppeteer-core with an empty
// profile, and readers of what the page shows.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const webBuild = process.env.WEB_BUILD ?? 'build-web';
const chromium = process.env.CHROMIUM ?? '/usr/bin/chromium';
const chromiumFlags = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Resolves to the server's process and its address once it listens.
export function startServer(folder = webBuild) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, '0'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let said = '';
    server.on('error', reject);
    server.on('exit', code => reject(new Error(`file server ended with ${code}`)));
    server.stdout.on('data', chunk => {
      said += chunk;
      const port = said.match(/port (\d+)/)?.[1];
      if (port) resolve({ process: server, url: `http://127.0.0.1:${port}/` });
    });
  });
}

export function stopServer(server) {
  server.process.removeAllListeners('exit');
  return new Promise(resolve => {
    server.process.on('exit', resolve);
    server.process.kill();
  });
}

export async function startBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'skcalc-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile, args: chromiumFlags,
  });
  return { browser, profile };
}

export async function closeBrowser({ browser, profile }) {
  await browser.close();
  rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
}

// The terminal's rows as the page renders them, trailing blanks and empty
// rows left out.
export function screen(page) {
  return page.evaluate(() => [...document.querySelectorAll('.xterm-rows > div')]
    .map(row => row.textContent.replace(/\u00a0/g, ' ').trimEnd()).join('\n').trimEnd());
}

export async function waitForScreen(page, expected) {
  try {
    await page.waitForFunction(expected => {
      const text = [...document.querySelectorAll('.xterm-rows > div')]
        .map(row => row.textContent.replace(/\u00a0/g, ' ').trimEnd()).join('\n').trimEnd();
      return expected.pattern ? new RegExp(expected.pattern).test(text) : text === expected.text;
    }, { timeout: 10000 }, expected instanceof RegExp ? { pattern: expected.source } : { text: expected });
  } catch (error) {
    throw new Error(`the screen shows ${JSON.stringify(await screen(page))}, not ${expected}`, { cause: error });
  }
}

// The exit status the page shows once the run has ended.
export async function exitStatus(page) {
  const status = await page.waitForSelector('#status[data-exit-status]:not([hidden])', { timeout: 10000 });
  return Number(await status.evaluate(element => element.dataset.exitStatus));
}
