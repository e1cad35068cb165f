// How soon the page shows the first prompt, cold, in each engine: the time
// from the start of the navigation to the mark set in the animation frame
// after the change of the document that shows "S=" (an observer of the
// document sees the change), each load in a new profile with an empty cache
// (a new browser context in Chromium and Firefox, a new browser in
// WebKitGTK), from the site's own static host (web/build/serve.mjs); beside
// it, in turn within the same run, a blank page whose inline script writes
// "S=" and marks it the same way. Prints per engine the medians of ten loads
// and their ratio; the medians of the page's start steps (module fetched,
// compiled, instantiated, first output, first prompt painted); and the files
// fetched before the first prompt, each as it came over the wire and as its
// brotli copy on the host. A measurement, not a test: nothing fails on a
// slow figure.
// node firstPrompt.mjs BUILD   (WEB_ENGINES picks engines)
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { serveSite } from '../../../web/build/serve.mjs';
import { engineNames, startEngine } from './engines.mjs';

const loads = 10;
const folder = process.argv[2];
const blank = '<!doctype html><html lang="en"><title>S=</title><body><script>' +
  'const observer = new MutationObserver(() => { observer.disconnect();' +
  " requestAnimationFrame(() => performance.mark('skcalc-first-prompt')); });" +
  'observer.observe(document.body, { childList: true, subtree: true, characterData: true });' +
  "document.body.append('S=');</script></body></html>";
const steps = ['module-fetched', 'module-compiled', 'module-instantiated', 'first-output', 'first-prompt'];
const median = values => values.toSorted((a, b) => a - b)[values.length >> 1];
const promptShown = () => performance.getEntriesByName('skcalc-first-prompt').length > 0;

// The marks of the load, and the files fetched before the first prompt.
function measures() {
  const prompt = performance.getEntriesByName('skcalc-first-prompt')[0].startTime;
  const marks = {};
  for (const mark of performance.getEntriesByType('mark'))
    if (mark.name.startsWith('skcalc-')) marks[mark.name.slice(7)] ??= mark.startTime;
  const files = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
    .filter(entry => entry.responseEnd <= prompt)
    .map(entry => ({ name: new URL(entry.name).pathname, transfer: entry.transferSize, encoded: entry.encodedBodySize,
      decoded: entry.decodedBodySize }));
  return { marks, files };
}

async function measureOn(page) {
  await page.waitFor(promptShown);
  return page.evaluate(measures);
}

// A new profile for each load: a browser context where the engine has them,
// else a new browser.
async function coldLoad(name, shared, url) {
  if (shared.browser) {
    const context = await shared.browser.createBrowserContext();
    const page = await context.newPage();
    try {
      await page.goto(url);
      await page.waitForFunction(promptShown, { timeout: 30000 });
      return await page.evaluate(measures);
    } finally {
      await context.close();
    }
  }
  const engine = await startEngine(name);
  try {
    const page = await engine.newPage();
    await page.goto(url);
    return await measureOn(page);
  } finally {
    await engine.close();
  }
}

const brotliSize = file => {
  try {
    return statSync(join(folder, `${file === '/' ? '/index.html' : file}.br`)).size;
  } catch {
    return null;
  }
};

const { server, url } = await serveSite(folder, 0, { '/blank.html': blank });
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
      const prompts = loads => loads.map(load => load.marks['first-prompt']);
      const show = values => values.map(value => value.toFixed(0)).join(' ');
      console.log(`${name}: page ${show(prompts(page))}; blank ${show(prompts(empty))}`);
      console.log(`${name}: start steps, median ms: ${steps.map(step =>
        `${step} ${median(page.map(load => load.marks[step] ?? NaN)).toFixed(0)}`).join(', ')}`);
      let total = 0;
      let totalBrotli = 0;
      for (const file of page[0].files) {
        const br = brotliSize(file.name);
        total += file.transfer;
        totalBrotli += br ?? file.encoded;
        console.log(`${name}:   ${file.name}: ${file.decoded} bytes, ${file.encoded} as sent (${file.transfer} with headers), ` +
          `${br ?? '-'} with brotli`);
      }
      console.log(`${name}: before the first prompt ${total} bytes over the wire; ${totalBrotli} with brotli`);
      rows.push([name, median(prompts(page)), median(prompts(empty))]);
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
