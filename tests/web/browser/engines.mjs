// The three browser engines behind one small interface, each with an empty
// profile: Chromium and Firefox ESR driven by puppeteer-core (Firefox over
// WebDriver BiDi), WebKitGTK's MiniBrowser through WebKitWebDriver on an Xvfb
// display, driven by selenium-webdriver. A page offers what the tests do:
// open an address, back and forward, run a function in the page, wait for
// one to hold, click, a drag of the mouse across an element, keys, a paste in
// the way that engine delivers a real one, the element the engine's
// accessibility tree gives a role and name, a screenshot.
// WEB_ENGINES (comma-separated) picks engines; all three by default.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { Builder, By, Key } from 'selenium-webdriver';

export const engineNames = (process.env.WEB_ENGINES ?? 'chromium,firefox,webkit').split(',');

const chromiumFlags = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const timeout = 15000;

// `quiet` leaves the driver's watch on the network off (puppeteer follows
// every request and keeps each response's body otherwise), for measuring.
export async function startEngine(name, { quiet = false } = {}) {
  if (name === 'chromium') return startPuppeteer(name, {
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium', args: chromiumFlags, networkEnabled: !quiet,
  });
  if (name === 'firefox') return startPuppeteer(name, {
    browser: 'firefox', executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr', networkEnabled: !quiet,
  });
  if (name === 'webkit') return startWebKit();
  throw new Error(`no such engine: ${name}`);
}

async function startPuppeteer(name, options) {
  const profile = mkdtempSync(join(tmpdir(), `skcalc-${name}-`));
  const browser = await puppeteer.launch({ headless: true, userDataDir: profile, ...options });
  return {
    name,
    browser,
    async newPage() {
      return new PuppeteerPage(name, await browser.newPage());
    },
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    },
  };
}

class PuppeteerPage {
  constructor(engine, page) {
    this.engine = engine;
    this.page = page;
  }

  async goto(url) { await this.page.goto(url); }
  async reload() { await this.page.reload(); }
  // A page put back from the cache fires no load event, which puppeteer's
  // own goBack waits for in Firefox: the page goes back by itself, and this
  // waits for the address to change.
  async back() { await this.#traverse(-1); }
  async forward() { await this.#traverse(1); }

  // The address is asked of the page: Firefox's driver does not follow a
  // page put back from the cache. An evaluation that meets the navigation
  // is tried again.
  async #traverse(steps) {
    const address = () => this.page.evaluate(() => location.href).catch(() => null);
    const from = await address();
    await this.page.evaluate(steps => { setTimeout(() => history.go(steps), 0); }, steps);
    const end = Date.now() + timeout;
    for (let at = from; at === from || at === null; at = await address()) {
      if (Date.now() > end) throw new Error(`still at ${from}`);
      await new Promise(resolve => setTimeout(resolve, 20));
    }
  }
  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  async evaluateScript(source) { await this.page.evaluate(source); }

  async waitFor(fn, ...args) {
    await this.page.waitForFunction(fn, { timeout, polling: 50 }, ...args);
  }

  async click(selector) { await this.page.click(selector); }

  // The mouse pressed at the element's left edge and let go at its right.
  async drag(selector) {
    const box = await this.page.evaluate(selector => {
      const { left, right, top, bottom } = document.querySelector(selector).getBoundingClientRect();
      return { left, right, middle: (top + bottom) / 2 };
    }, selector);
    await this.page.mouse.move(box.left + 1, box.middle);
    await this.page.mouse.down();
    await this.page.mouse.move(box.right - 1, box.middle, { steps: 5 });
    await this.page.mouse.up();
  }

  // The id of the element the accessibility tree has with this role and name.
  async elementNamed(role, name) {
    const element = await this.page.$(`::-p-aria([name=${JSON.stringify(name)}][role=${JSON.stringify(role)}])`);
    return element && element.evaluate(node => node.id);
  }

  async type(text) { await this.page.keyboard.type(text); }
  async press(key) { await this.page.keyboard.press(key); }

  async control(letter) {
    await this.page.keyboard.down('Control');
    await this.page.keyboard.press(letter);
    await this.page.keyboard.up('Control');
  }

  // Firefox takes no synthetic paste event: the text goes on the clipboard
  // and Shift+Insert pastes it, as a person would.
  async paste(text) {
    if (this.engine === 'firefox') {
      await this.page.evaluate(text => navigator.clipboard.writeText(text), text);
      await this.page.keyboard.down('Shift');
      await this.page.keyboard.press('Insert');
      await this.page.keyboard.up('Shift');
      return;
    }
    await this.page.evaluate(syntheticPaste, text);
  }

  async screenshot(path) { await this.page.screenshot({ path }); }
  async close() { await this.page.close(); }
}

// What a paste into the console's text field delivers.
function syntheticPaste(text) {
  const clipboardData = new DataTransfer();
  clipboardData.setData('text/plain', text);
  document.getElementById('line').dispatchEvent(
    new ClipboardEvent('paste', { clipboardData, bubbles: true, cancelable: true }));
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// WebKitWebDriver wants a display; without one the session request hangs.
// It serves one session, so the engine has one window, which each page of
// the tests takes in turn.
async function startWebKit() {
  const port = await freePort();
  const driverProcess = spawn('xvfb-run', ['-a', 'WebKitWebDriver', `--port=${port}`],
    { stdio: 'ignore', detached: true });
  const stopDriver = () => {
    try {
      process.kill(-driverProcess.pid, 'SIGTERM');
    } catch {}
  };
  let driver;
  try {
    driver = await connectWebKit(port);
  } catch (error) {
    stopDriver();
    throw error;
  }
  return {
    name: 'webkit',
    async newPage() {
      return new SeleniumPage(driver);
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        stopDriver();
      }
    },
  };
}

async function connectWebKit(port) {
  const capabilities = {
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
  };
  for (let attempt = 0; ; attempt++) {
    try {
      return await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build();
    } catch (error) {
      if (attempt >= 100) throw error;
      await new Promise(resolve => setTimeout(resolve, 200));
    }
  }
}

const seleniumKeys = { Enter: Key.ENTER, Backspace: Key.BACK_SPACE, Tab: Key.TAB, Escape: Key.ESCAPE,
  ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, Home: Key.HOME };

class SeleniumPage {
  engine = 'webkit';

  constructor(driver) {
    this.driver = driver;
  }

  async goto(url) { await this.driver.get(url); }
  async reload() { await this.driver.navigate().refresh(); }
  async back() { await this.driver.navigate().back(); }
  async forward() { await this.driver.navigate().forward(); }

  // The function's source and its arguments; a promise it returns is awaited.
  // A string is an expression.
  evaluate(fn, ...args) {
    if (typeof fn === 'string') return this.driver.executeScript(`return ${fn}`);
    return this.driver.executeScript(`return (${fn}).apply(null, arguments)`, ...args);
  }

  // A script's statements, run in the page as they are.
  async evaluateScript(source) { await this.driver.executeScript(source); }

  async waitFor(fn, ...args) {
    const end = Date.now() + timeout;
    while (!(await this.evaluate(fn, ...args))) {
      if (Date.now() > end) throw new Error(`timed out waiting for ${fn}`);
      await new Promise(resolve => setTimeout(resolve, 50));
    }
  }

  async click(selector) { await this.driver.findElement(By.css(selector)).click(); }

  // The mouse pressed at the element's left edge and let go at its right;
  // WebDriver counts from the element's centre.
  async drag(selector) {
    const element = await this.driver.findElement(By.css(selector));
    const { width } = await element.getRect();
    const edge = Math.floor(width / 2) - 1;
    await this.driver.actions().move({ origin: element, x: -edge, y: 0 }).press()
      .move({ origin: element, x: edge, y: 0, duration: 100 }).release().perform();
  }

  // WebDriver gives each element's computed role and name; WebKitWebDriver
  // gives none for a hidden element, but an error.
  async elementNamed(role, name) {
    for (const element of await this.driver.findElements(By.css('[id]'))) {
      try {
        if (await element.getAriaRole() === role && await element.getAccessibleName() === name)
          return element.getAttribute('id');
      } catch {}
    }
    return null;
  }

  async type(text) { await this.driver.actions().sendKeys(text).perform(); }
  async press(key) { await this.driver.actions().sendKeys(seleniumKeys[key] ?? key).perform(); }

  async control(letter) {
    await this.driver.actions().keyDown(Key.CONTROL).sendKeys(letter).keyUp(Key.CONTROL).perform();
  }

  async paste(text) { await this.evaluate(syntheticPaste, text); }

  async screenshot(path) { writeFileSync(path, await this.driver.takeScreenshot(), 'base64'); }

  async close() { await this.driver.get('about:blank'); }
}
