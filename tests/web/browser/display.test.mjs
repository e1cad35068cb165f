// How the page shows its console, in each browser engine (engines.mjs): in
// the reader's light and dark colour schemes, each emulated (Chromium by its
// remote control, Firefox by its preference, WebKitGTK by the GTK theme its
// MiniBrowser is started with), the colours followed and axe-core finding
// nothing at the first prompt and after a run; a narrow window, where the
// typed line wraps as its echo then does, from the prompt on, and nothing
// scrolls sideways; and many runs, after which
// the page holds no more marks, entries, elements or listeners than after
// the first few, and each step of its start marked once (what `make
// bench-web` reads). Every wait for the program reads the console's screen.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { engineNames, startEngine } from './engines.mjs';
import { exitStatus, startServer, stopServer } from './session.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const typicalScreen = 'S=2\nR=3\nN=4\nSK 24.00T=5\nTK 20.00';

// The console's screen as the engine renders it, each line's trailing
// blanks and the trailing empty lines left out; the field is not in it.
function screenText() {
  const text = document.getElementById('screen').innerText;
  return text.split('\n').map(line => line.trimEnd()).join('\n').trimEnd();
}

async function waitForScreenText(page, expected) {
  const wanted = expected instanceof RegExp ? { pattern: expected.source } : { text: expected };
  try {
    await page.waitFor(`(wanted => { const text = (${screenText})();
      return wanted.pattern ? new RegExp(wanted.pattern).test(text) : text === wanted.text; })(${JSON.stringify(wanted)})`);
  } catch (error) {
    throw new Error(`the screen shows ${JSON.stringify(await page.evaluate(screenText))}, not ${expected}`, { cause: error });
  }
}

// Keys one at a time: ⏎ Enter, ⌫ Backspace; any other character typed.
async function typeKeys(page, keys) {
  const named = { '⏎': 'Enter', '⌫': 'Backspace' };
  for (const character of keys) {
    if (named[character]) await page.press(named[character]);
    else await page.type(character);
  }
}

// Firefox takes its colour scheme from a preference, which only its launch
// sets, and engines.mjs launches it with none: it is launched here, its
// pages offering what the tests below use of those of engines.mjs.
class FirefoxTab {
  engine = 'firefox';
  constructor(page) { this.page = page; }
  goto(url) { return this.page.goto(url); }
  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  async evaluateScript(source) { await this.page.evaluate(source); }
  async waitFor(fn, ...args) { await this.page.waitForFunction(fn, { timeout: 15000, polling: 50 }, ...args); }
  click(selector) { return this.page.click(selector); }
  type(text) { return this.page.keyboard.type(text); }
  press(key) { return this.page.keyboard.press(key); }
  close() { return this.page.close(); }
}

async function startFirefoxIn(scheme) {
  const profile = mkdtempSync(join(tmpdir(), 'skcalc-firefox-scheme-'));
  const browser = await puppeteer.launch({
    browser: 'firefox', headless: true, userDataDir: profile,
    executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
    extraPrefsFirefox: { 'layout.css.prefers-color-scheme.content-override': scheme === 'dark' ? 0 : 1 },
  });
  return {
    async newPage() { return new FirefoxTab(await browser.newPage()); },
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    },
  };
}

// The engine with `scheme` as the reader's preferred colour scheme.
async function startEngineIn(name, scheme) {
  if (name === 'firefox') return startFirefoxIn(scheme);
  if (name === 'webkit') {
    const theme = process.env.GTK_THEME;
    process.env.GTK_THEME = scheme === 'dark' ? 'Adwaita:dark' : 'Adwaita';
    try {
      return await startEngine(name);
    } finally {
      if (theme === undefined) delete process.env.GTK_THEME;
      else process.env.GTK_THEME = theme;
    }
  }
  const engine = await startEngine(name);
  return {
    ...engine,
    async newPage() {
      const page = await engine.newPage();
      await page.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      return page;
    },
  };
}

async function axeFindings(page) {
  await page.evaluateScript(`${axeSource}\nglobalThis.axe = axe;`);
  return page.evaluate(async () => {
    const results = await axe.run(document, { resultTypes: ['violations', 'incomplete'] });
    return [...results.violations, ...results.incomplete]
      .map(rule => `${rule.id}: ${rule.nodes.map(node => `${node.target.join(' ')} ${node.failureSummary ?? ''}`).join(', ')}`);
  });
}

// The colours the page is drawn in: each colour's relative luminance.
function colours() {
  const luminance = colour => {
    const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map(Number).map(value => {
      const c = value / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const style = element => getComputedStyle(element);
  const button = document.getElementById('again');
  return {
    scheme: matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light',
    colorScheme: style(document.documentElement).colorScheme,
    page: luminance(style(document.documentElement).backgroundColor),
    text: luminance(style(document.getElementById('screen')).color),
    button: luminance(style(button).backgroundColor),
    buttonText: luminance(style(button).color),
  };
}

// The screen's lines (each span) and the field, as laid out: the rows of
// the prompt's line and of the field, the page's and the field's widths.
function layout() {
  const field = document.getElementById('line');
  const spans = [...document.querySelectorAll('#screen > span')];
  const rect = box => ({ left: box.left, top: box.top, right: box.right, bottom: box.bottom });
  return {
    page: document.documentElement.scrollWidth, window: innerWidth,
    fieldScroll: field.scrollWidth, fieldWidth: field.clientWidth,
    field: rect(field.getBoundingClientRect()),
    lines: spans.map(span => [...span.getClientRects()].map(rect)),
  };
}

// Lines typed at a prompt of a narrow window: [name, the answers before it,
// the characters the line repeats, the rows its echo fills]. Each line
// fills its rows but the last, of which it takes one cell, so that a field
// whose first row began anywhere but at the prompt's column would have a
// row fewer than the echo.
const narrowLines = [
  ['digits at the first prompt', [], '1', 3],
  ['blanks and digits at the first prompt', [], '12 34 ', 2],
  // SK is written with all 101 digits of 1e100: its line wraps, and the
  // prompt T= follows on the last of its rows.
  ['digits at the prompt after a result that wraps', ['1e100', '1', '1'], '7', 2],
];

for (const engineName of engineNames) {
  describe(engineName, () => {
    let server;

    before(async () => {
      server = await startServer();
    });

    after(async () => {
      if (server) await stopServer(server);
    });

    for (const scheme of ['light', 'dark']) {
      describe(`in the ${scheme} colour scheme`, () => {
        let engine;

        before(async () => {
          engine = await startEngineIn(engineName, scheme);
        });

        after(async () => {
          if (engine) await engine.close();
        });

        async function openPage(url = server.url) {
          const page = await engine.newPage();
          await page.goto(url);
          await waitForScreenText(page, 'S=');
          await page.click('#console');
          return page;
        }

        test('the page, the field and the button in the scheme, and axe-core finding nothing', async () => {
          const page = await openPage();
          assert.deepEqual(await axeFindings(page), [], 'at the first prompt');
          await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
          assert.equal(await exitStatus(page), 0);
          await waitForScreenText(page, `${typicalScreen}\nExit status 0`);
          const shown = await page.evaluate(colours);
          const dark = scheme === 'dark';
          assert.equal(shown.scheme, scheme, 'the engine emulates the scheme');
          assert.equal(shown.colorScheme, 'light dark');
          assert.ok(dark ? shown.page < 0.05 : shown.page > 0.9, `the page's background: ${JSON.stringify(shown)}`);
          assert.ok(dark ? shown.text > 0.6 : shown.text < 0.05, `the screen's text: ${JSON.stringify(shown)}`);
          assert.ok(dark ? shown.button < 0.05 : shown.button > 0.7, `the button: ${JSON.stringify(shown)}`);
          assert.ok(dark ? shown.buttonText > 0.6 : shown.buttonText < 0.05, `the button's text: ${JSON.stringify(shown)}`);
          assert.deepEqual(await axeFindings(page), [], 'after a run');
          await page.close();
        });

        if (scheme === 'dark') return;

        describe('a narrow window: the typed line wraps as its echo does, nothing scrolls sideways', () => {
          let page;
          let window;

          before(async () => {
            page = await engine.newPage();
            // WebKitGTK's window is no narrower than its toolbar.
            if (engineName === 'webkit') {
              window = await page.driver.manage().window().getRect();
              await page.driver.manage().window().setRect({ width: 320, height: 480 });
            } else {
              await page.page.setViewport({ width: 320, height: 480 });
            }
          });

          after(async () => {
            if (window) await page.driver.manage().window().setRect(window);
            await page?.close();
          });

          for (const [name, answers, pattern, rows] of narrowLines) {
            test(name, async () => {
              await page.goto(server.url);
              await waitForScreenText(page, 'S=');
              await page.click('#console');
              // The cells of a row, from the width of the prompt's two.
              const cells = await page.evaluate(() => {
                const prompt = document.querySelector('#screen > span').getBoundingClientRect();
                const console = document.getElementById('console');
                const inside = console.clientWidth - 2 * parseFloat(getComputedStyle(console).paddingLeft);
                return Math.floor(inside / (prompt.width / 2));
              });
              for (const answer of answers) await typeKeys(page, `${answer}⏎`);
              await waitForScreenText(page, answers.length === 0 ? 'S=' : /T=$/);
              const column = await page.evaluate(() => document.querySelector('#screen > span:last-of-type').textContent.length);
              const line = pattern.repeat(rows * cells).slice(0, (rows - 1) * cells - column % cells + 1);
              await page.type(line);
              const typed = await page.evaluate(layout);
              const report = JSON.stringify({ cells, typed });
              assert.ok(typed.page <= typed.window, `the page does not scroll sideways: ${report}`);
              assert.ok(typed.fieldScroll <= typed.fieldWidth, `the field does not scroll sideways: ${report}`);
              const prompt = typed.lines.at(-1);
              assert.ok(Math.abs(typed.field.top - prompt.at(-1).top) <= 2, `the field starts on the prompt's row: ${report}`);
              await page.press('Enter');
              await waitForScreenText(page, new RegExp(`${line}\\n`));
              const echoed = await page.evaluate(layout);
              const echo = echoed.lines.at(-2);
              assert.ok(echo.at(-1).top > prompt.at(-1).top, `the echo wraps: ${JSON.stringify(echoed)}`);
              assert.ok(Math.abs(typed.field.bottom - echo.at(-1).bottom) <= 2,
                `the field had the echo's rows: ${JSON.stringify({ cells, typed, echoed })}`);
            });
          }
        });

        // The page after many runs holds what it held after the first few.
        test('many runs: no marks, entries, elements or listeners more than after the first', async () => {
          const page = await openPage();
          const run = async () => {
            await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
            assert.equal(await exitStatus(page), 0);
            await waitForScreenText(page, `${typicalScreen}\nExit status 0`);
            await page.click('#again');
            await waitForScreenText(page, 'S=');
          };
          const tally = async () => {
            const counts = await page.evaluate(() => ({
              marks: performance.getEntriesByType('mark').map(mark => mark.name),
              entries: performance.getEntries().length,
              elements: document.getElementsByTagName('*').length,
            }));
            if (engineName !== 'chromium') return counts;
            // Chromium alone tells a page's listeners and its live objects.
            const client = await page.page.createCDPSession();
            await client.send('HeapProfiler.collectGarbage');
            let listeners = 0;
            for (const expression of ['window', 'document']) {
              const { result } = await client.send('Runtime.evaluate', { expression });
              listeners += (await client.send('DOMDebugger.getEventListeners',
                { objectId: result.objectId, depth: -1, pierce: true })).listeners.length;
            }
            const live = async prototype => {
              const objects = await page.page.queryObjects(await page.page.evaluateHandle(prototype));
              const count = await objects.evaluate(found => found.length);
              await objects.dispose();
              return count;
            };
            await client.detach();
            return { ...counts, listeners, instances: await live(() => WebAssembly.Instance.prototype),
              memories: await live(() => WebAssembly.Memory.prototype) };
          };
          for (let i = 0; i < 3; i++) await run();
          const first = await tally();
          // The steps of the start that `make bench-web` reads, each marked once.
          assert.deepEqual(first.marks.filter(name => name.startsWith('skcalc-')).sort(), ['skcalc-first-output',
            'skcalc-first-prompt', 'skcalc-module-compiled', 'skcalc-module-fetched', 'skcalc-module-instantiated']);
          for (let i = 0; i < 20; i++) await run();
          const last = await tally();
          console.log(`${engineName} after 3 runs and after 23: ${JSON.stringify(first)} ${JSON.stringify(last)}`);
          assert.deepEqual(last, first);
          await page.close();
        });
      });
    }
  });
}
