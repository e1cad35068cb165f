// How soon the page shows the first prompt, cold, in each engine: the time
// from the start of the navigation to the mark the page sets once "S=" is on
// the terminal's rendered rows, each load in a new profile with an empty
// cache (a new browser context in Chromium and Firefox, a new browser in
// WebKitGTK), from the site's own static host (web/build/serve.mjs); beside
// it, in turn within the same run, a blank page whose inline script only
// writes "S=". Prints the medians of ten loads and their ratio per engine. A
// measurement, not a test: nothing fails on a slow figure.
// node firstPrompt.mjs BUILD   (WEB_ENGINES picks engines)
import { serveSite } from '../../../web/build/serve.mjs';
import { engineNames, startEngine } from './engines.mjs';

const loads = 10;
const blank = '<!doctype html><html lang="en"><title>S=</title><body><script>' +
  "document.body.textContent = 'S='; performance.mark('skcalc-first-prompt');</script></body></html>";
const mark = () => performance.getEntriesByName('skcalc-first-prompt')[0]?.startTime ?? null;
const median = values => values.toSorted((a, b) => a - b)[values.length >> 1];

async function timeToPrompt(engine, url) {
  const page = await engine.newPage();
  try {
    await page.goto(url);
    await page.waitFor(() => performance.getEntriesByName('skcalc-first-prompt').length > 0);
    return await page.evaluate(mark);
  } finally {
    await page.close();
  }
}

// A new profile for each load: a browser context where the engine has them,
// else a new browser.
async function coldLoad(name, shared, url) {
  if (shared.browser) {
    const context = await shared.browser.createBrowserContext();
    const page = await context.newPage();
    try {
      await page.goto(url);
      await page.waitForFunction(() => performance.getEntriesByName('skcalc-first-prompt').length > 0,
        { timeout: 30000 });
      return await page.evaluate(mark);
    } finally {
      await context.close();
    }
  }
  const engine = await startEngine(name);
  try {
    return await timeToPrompt(engine, url);
  } finally {
    await engine.close();
  }
}

const { server, url } = await serveSite(process.argv[2], 0, { '/blank.html': blank });
const rows = [];
try {
  for (const name of engineNames) {
    const shared = name === 'webkit' ? {} : await startEngine(name);
    try {
      const page = [];
      const empty = [];
      for (let i = 0; i < loads; i++) {
        page.push(await coldLoad(name, shared, url));
        empty.push(await coldLoad(name, shared, `${url}blank.html`));
      }
      const show = values => values.map(value => value.toFixed(0)).join(' ');
      console.log(`${name}: page ${show(page)}; blank ${show(empty)}`);
      rows.push([name, median(page), median(empty)]);
    } finally {
      if (shared.close) await shared.close();
    }
  }
} finally {
  server.close();
}
console.log('\n| Engine | Page, median ms | Blank page, median ms | Ratio |\n|---|---|---|---|');
for (const [name, page, empty] of rows)
  console.log(`| ${name} | ${page.toFixed(0)} | ${empty.toFixed(0)} | ${(page / empty).toFixed(2)} |`);
