// How soon the page shows the first prompt in each engine, cold and warm: the
// time from the start of the navigation to the mark set in the animation frame
// after the change of the document that shows "S=" (an observer of the
// document sees the change). Beside the page, in turn within the same run, a
// blank page whose inline script writes "S=" and marks it the same way. Both
// come from one server, `make serve`'s (web/build/serve.mjs), in a process of
// its own, as files of one folder (a copy of the site with the blank page
// added), each with the same precompressed copies. Cold: each load in a new
// profile with an empty cache (a new browser context in Chromium and Firefox,
// a new browser in WebKitGTK), with the driver's watch on the network off,
// which otherwise delays each of the page's requests and not the blank
// page's, which makes none. Warm: in one profile per page, loaded first
// until its service worker controls it, so that the worker is installed and
// the browser's cache is kept; the blank page in a profile of its own the
// same way. Prints the machine's core count and load, then per engine and
// kind of load the medians of ten loads and their ratio; for both pages, in
// time order, the medians of the start steps each marks (the page: module
// fetched, compiled, instantiated; both: first output, first prompt
// painted) and of the engine's paint entries (first paint, first
// contentful paint); the medians of each file's Resource Timing (fetch
// start, request sent, first byte and last byte of the response, in ms from
// the navigation's start), how often one load fetched it, and its size as
// sent and as its brotli copy on the host. A measurement, not a test:
// nothing fails on a slow figure.
// node firstPrompt.mjs BUILD   (WEB_ENGINES picks engines, LOADS the count)
import { cpSync, mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, gzipSync } from 'node:zlib';
import { engineNames, startEngine } from './engines.mjs';
import { startServer, stopServer } from './session.mjs';

const loads = Number(process.env.LOADS ?? 10);
const blank = '<!doctype html><html lang="en"><title>S=</title><body><script>' +
  'const observer = new MutationObserver(() => { observer.disconnect();' +
  " requestAnimationFrame(() => performance.mark('skcalc-first-prompt')); });" +
  'observer.observe(document.body, { childList: true, subtree: true, characterData: true });' +
  "document.body.append('S='); performance.mark('skcalc-first-output');</script></body></html>";
const phases = ['fetchStart', 'requestStart', 'responseStart', 'responseEnd'];
const median = values => {
  const known = values.filter(value => Number.isFinite(value)).toSorted((a, b) => a - b);
  return known.length ? known[known.length >> 1] : NaN;
};
const promptShown = () => performance.getEntriesByName('skcalc-first-prompt').length > 0;
// The page's worker controls it (the blank page has none).
const ready = () => performance.getEntriesByName('skcalc-first-prompt').length > 0 &&
  (document.getElementById('screen') === null || navigator.serviceWorker.controller !== null);

// The marks of the load, and each file's timing.
function measures() {
  const marks = {};
  for (const mark of performance.getEntriesByType('mark'))
    if (mark.name.startsWith('skcalc-')) marks[mark.name.slice(7)] ??= mark.startTime;
  for (const paint of performance.getEntriesByType('paint')) marks[paint.name] ??= paint.startTime;
  const files = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
    .map(entry => ({
      name: new URL(entry.name).pathname, fetchStart: entry.fetchStart, requestStart: entry.requestStart,
      responseStart: entry.responseStart, responseEnd: entry.responseEnd, transfer: entry.transferSize,
      encoded: entry.encodedBodySize, decoded: entry.decodedBodySize,
    }));
  return { marks, files };
}

// A profile of its own: a browser context where the engine has them, else a
// new browser. `load` navigates and measures.
async function withProfile(name, shared, use) {
  if (shared.browser) {
    const context = await shared.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      return await use(async url => {
        await page.goto(url);
        await page.waitForFunction(promptShown, { timeout: 30000, polling: 20 });
        return page.evaluate(measures);
      }, page);
    } finally {
      await context.close();
    }
  }
  const engine = await startEngine(name);
  try {
    const page = await engine.newPage();
    return await use(async url => {
      await page.goto(url);
      await page.waitFor(promptShown);
      return page.evaluate(measures);
    }, page);
  } finally {
    await engine.close();
  }
}

const coldLoad = (name, shared, url) => withProfile(name, shared, load => load(url));

// Whether fn holds in the page within ms, asked every 50 ms.
async function holdsWithin(page, fn, ms) {
  for (const end = Date.now() + ms; Date.now() < end; await new Promise(resolve => setTimeout(resolve, 50)))
    if (await page.evaluate(fn)) return true;
  return false;
}

// Loaded until the page's worker controls it (a load left before the page
// registered it leaves none), so that the worker is installed and the caches
// are filled, then `loads` times.
function warmLoads(name, shared, url) {
  return withProfile(name, shared, async (load, page) => {
    await load(url);
    for (let attempt = 1; !(await holdsWithin(page, ready, 10000)); attempt++) {
      if (attempt === 5) throw new Error(`${name}: no worker controls ${url} after ${attempt} loads`);
      await load(url);
    }
    const measured = [];
    for (let i = 0; i < loads; i++) measured.push(await load(url));
    return measured;
  });
}

// A copy of the site with the blank page beside it, compressed as the build
// compresses the page.
function siteWithBlank(folder) {
  const site = mkdtempSync(join(tmpdir(), 'skcalc-bench-'));
  cpSync(folder, site, { recursive: true });
  writeFileSync(join(site, 'blank.html'), blank);
  writeFileSync(join(site, 'blank.html.gz'), gzipSync(blank, { level: 9 }));
  writeFileSync(join(site, 'blank.html.br'), brotliCompressSync(blank));
  return site;
}

const brotliSize = (site, file) => {
  try {
    return statSync(join(site, `${file.endsWith('/') ? `${file}index.html` : file}.br`)).size;
  } catch {
    return null;
  }
};

const machine = () => `${cpus().length} cores, load average ${loadavg().map(value => value.toFixed(2)).join(' ')}`;
const show = values => values.map(value => value.toFixed(0)).join(' ');
const prompts = measured => measured.map(load => load.marks['first-prompt']);

function report(name, kind, site, page, empty) {
  console.log(`${name} ${kind}: page ${show(prompts(page))}; blank ${show(prompts(empty))}`);
  for (const [label, measured] of [['page', page], ['blank', empty]]) {
    const steps = [...new Set(measured.flatMap(load => Object.keys(load.marks)))]
      .map(step => [step, median(measured.map(load => load.marks[step]))]).toSorted((a, b) => a[1] - b[1]);
    console.log(`${name} ${kind}: ${label}'s steps, median ms: ${steps
      .map(([step, time]) => `${step} ${time.toFixed(1)}`).join(', ')}`);
  }
  for (const [label, measured] of [['page', page], ['blank', empty]]) {
    const names = [...new Set(measured.flatMap(load => load.files.map(file => file.name)))];
    for (const file of names) {
      const entries = measured.flatMap(load => load.files.filter(entry => entry.name === file));
      const times = median(measured.map(load => load.files.filter(entry => entry.name === file).length));
      const timing = phases.map(phase => `${median(entries.map(entry => entry[phase])).toFixed(1)}`).join(' / ');
      const sizes = `${median(entries.map(entry => entry.encoded))} bytes as sent (${median(entries.map(entry => entry.transfer))} ` +
        `with headers), ${median(entries.map(entry => entry.decoded))} decoded, ${brotliSize(site, file) ?? '-'} with brotli`;
      console.log(`${name} ${kind}:   ${label} ${file}${times > 1 ? ` (fetched ${times} times)` : ''}: ` +
        `start / request / first byte / end ${timing} ms; ${sizes}`);
    }
  }
}

const site = siteWithBlank(process.argv[2]);
const server = await startServer(site);
const rows = [];
console.log(`machine: ${machine()}`);
try {
  for (const name of engineNames) {
    const shared = name === 'webkit' ? {} : await startEngine(name, { quiet: true });
    try {
      const cold = { page: [], empty: [] };
      for (let i = 0; i < loads; i++) {
        cold.page.push(await coldLoad(name, shared, server.url));
        cold.empty.push(await coldLoad(name, shared, `${server.url}blank.html`));
      }
      report(name, 'cold', site, cold.page, cold.empty);
      const warm = { page: await warmLoads(name, shared, server.url),
        empty: await warmLoads(name, shared, `${server.url}blank.html`) };
      report(name, 'warm', site, warm.page, warm.empty);
      for (const [kind, { page, empty }] of [['cold', cold], ['warm', warm]])
        rows.push([name, kind, median(prompts(page)), median(prompts(empty))]);
    } finally {
      if (shared.close) await shared.close();
    }
  }
} finally {
  await stopServer(server);
  rmSync(site, { recursive: true, force: true });
}
console.log(`\nmachine: ${machine()}, ${loads} loads each`);
console.log('| Engine | Load | Page, median ms | Blank page, median ms | Ratio |\n|---|---|---|---|---|');
for (const [name, kind, page, empty] of rows)
  console.log(`| ${name} | ${kind} | ${page.toFixed(0)} | ${empty.toFixed(0)} | ${(page / empty).toFixed(2)} |`);
