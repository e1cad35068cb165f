// How soon the page paints its first prompt in each engine, cold and warm,
// against two pages from the same server made from the built page at bench
// time (benchSite.mjs): a blank page whose inline script writes "S=", and a
// static copy, the page's own HTML and styles with "S=" written by an inline
// script, no module and no worker. The same probe in each of the three marks
// when "S=" is first in the console, the animation frame after it, a task
// posted from that frame, which runs once the frame's rendering update
// (style, layout, paint) is done, and in Chromium, which times elements'
// paints, the paint of the console's first text and the moment its frame is
// presented (Element Timing's paint and render times). The figure is that
// presentation in Chromium, the task after the frame in Firefox and
// WebKitGTK, which time no element's paint; a second table gives the task
// in all three. The engines' paint entries (first paint, first contentful
// paint) are printed beside them: they time a page's first text, which may
// be its heading, painted before the prompt.
// The pages alternate load by load, the first of each round turning. Cold:
// each load in a new profile with an empty cache (a new browser context in
// Chromium and Firefox, a new browser in WebKitGTK). Warm: one profile per
// page for the whole run, loaded first until the page's worker controls it;
// before each warm load the worker is stopped as a browser stops an idle
// one: in Chromium by DevTools (ServiceWorker.stopAllWorkers, then its
// running status read back), in Firefox by Firefox itself, after its idle
// time-out (dom.serviceWorkers.idle_timeout, 30 s, which its driver cannot
// shorten, so each warm load follows 31 s without one in that profile), in
// WebKitGTK not at all: its driver has no way to stop a worker.
// The driver's watch on the network stays off: it delays each of the page's
// requests and not the other pages', which make fewer.
// Prints the machine's core count and load, then per engine and kind of load
// each load's figure, the medians of every mark (the page's own start steps
// among them) and each file's Resource Timing (worker start, fetch start,
// request sent, first and last byte, ms from the navigation's start), how
// often one load fetched it and its size as sent and as its brotli copy on
// the host; at the end the table of medians and ratios. A measurement, not a
// test: nothing fails on a slow figure.
// node firstPrompt.mjs BUILD   (WEB_ENGINES picks engines, LOADS the count)
import { rmSync, statSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { benchPages, benchSite } from './benchSite.mjs';
import { engineNames, startEngine } from './engines.mjs';
import { startServer, stopServer } from './session.mjs';

const loads = Number(process.env.LOADS ?? 10);
const firefoxIdle = 31000;
const phases = ['workerStart', 'fetchStart', 'requestStart', 'responseStart', 'responseEnd'];
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));
const median = values => {
  const known = values.filter(value => Number.isFinite(value)).toSorted((a, b) => a - b);
  return known.length ? known[known.length >> 1] : NaN;
};
// Measured once the probe has marked the task after the frame and, where
// the engine times elements, the prompt's own paint.
const painted = () => performance.getEntriesByName('bench-painted').length > 0 &&
  (!PerformanceObserver.supportedEntryTypes.includes('element') ||
    performance.getEntriesByName('bench-presented').length > 0);
const controlled = () => Boolean(navigator.serviceWorker?.controller);

// The marks of the load (the probe's, the page's own, the paint entries),
// and each file's timing.
function measures() {
  const marks = {};
  for (const mark of performance.getEntriesByType('mark'))
    if (/^(?:bench|skcalc)-/.test(mark.name)) marks[mark.name.replace(/^\w+-/, '')] ??= mark.startTime;
  for (const paint of performance.getEntriesByType('paint')) marks[paint.name] ??= paint.startTime;
  const files = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
    .map(entry => ({
      name: new URL(entry.name).pathname, workerStart: entry.workerStart, fetchStart: entry.fetchStart,
      requestStart: entry.requestStart, responseStart: entry.responseStart, responseEnd: entry.responseEnd,
      transfer: entry.transferSize, encoded: entry.encodedBodySize, decoded: entry.decodedBodySize,
    }));
  return { marks, files };
}

// A profile of its own: a browser context where the engine has them, else a
// new browser. `load` navigates and measures once the probe has marked the
// paint; `stopWorkers` stops the profile's workers where the engine's driver
// can, and says whether none is left running.
async function openProfile(name, shared) {
  if (shared.browser) {
    const context = await shared.browser.createBrowserContext();
    const page = await context.newPage();
    return {
      async load(url) {
        // Each profile is a tab of one browser: one in the background has
        // its animation frames held back (to one a second in Firefox).
        await page.bringToFront();
        await page.goto(url);
        await page.waitForFunction(painted, { timeout: 30000, polling: 20 });
        return page.evaluate(measures);
      },
      holds: fn => page.evaluate(fn),
      stopWorkers: name === 'chromium' ? await devToolsStopper(page) : null,
      close: () => context.close(),
    };
  }
  const engine = await startEngine(name);
  const page = await engine.newPage();
  return {
    async load(url) {
      await page.goto(url);
      await page.waitFor(painted);
      return page.evaluate(measures);
    },
    holds: fn => page.evaluate(fn),
    stopWorkers: null,
    close: () => engine.close(),
  };
}

// Chromium's workers of the page's profile stopped through DevTools, then
// waited for until DevTools reports each stopped (at most 5 s); null where
// the profile has none.
async function devToolsStopper(page) {
  const session = await page.createCDPSession();
  const status = new Map();
  session.on('ServiceWorker.workerVersionUpdated', ({ versions }) => {
    for (const version of versions) status.set(version.versionId, version.runningStatus);
  });
  await session.send('ServiceWorker.enable');
  return async () => {
    if (status.size === 0) return null;
    await session.send('ServiceWorker.stopAllWorkers');
    for (const end = Date.now() + 5000; Date.now() < end; await sleep(20))
      if ([...status.values()].every(running => running === 'stopped')) return true;
    return false;
  };
}

async function coldLoad(name, shared, url) {
  const profile = await openProfile(name, shared);
  try {
    return await profile.load(url);
  } finally {
    await profile.close();
  }
}

// Whether fn holds in the profile's page within ms, asked every 50 ms.
async function holdsWithin(profile, fn, ms) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(50))
    if (await profile.holds(fn)) return true;
  return false;
}

// The pages of one round, the first turning with the round.
const roundOrder = round => benchPages.map((_, i) => benchPages[(i + round) % benchPages.length]);

async function coldRun(name, shared, server) {
  const measured = Object.fromEntries(benchPages.map(([kind]) => [kind, []]));
  for (let round = 0; round < loads; round++)
    for (const [kind, file] of roundOrder(round)) measured[kind].push(await coldLoad(name, shared, server.url + file));
  return { measured, stops: null };
}

// Each page in its profile, loaded until the page's worker controls it (a
// load left before the page registered it leaves none), then the rounds,
// each load after the worker was stopped or left idle.
async function warmRun(name, shared, server) {
  const profiles = {};
  const measured = Object.fromEntries(benchPages.map(([kind]) => [kind, []]));
  const idleSince = {};
  let stops = { asked: 0, confirmed: 0 };
  try {
    for (const [kind, file] of benchPages) {
      const profile = profiles[kind] = await openProfile(name, shared);
      await profile.load(server.url + file);
      for (let attempt = 1; kind === 'page' && !(await holdsWithin(profile, controlled, 10000)); attempt++) {
        if (attempt === 5) throw new Error(`${name}: no worker controls the page after ${attempt} loads`);
        await profile.load(server.url + file);
      }
      idleSince[kind] = Date.now();
    }
    for (let round = 0; round < loads; round++) {
      for (const [kind, file] of roundOrder(round)) {
        const profile = profiles[kind];
        if (profile.stopWorkers) {
          const stopped = await profile.stopWorkers();
          if (stopped !== null) stops.asked++;
          if (stopped) stops.confirmed++;
        } else if (name === 'firefox') {
          await sleep(idleSince[kind] + firefoxIdle - Date.now());
        }
        measured[kind].push(await profile.load(server.url + file));
        idleSince[kind] = Date.now();
      }
    }
  } finally {
    for (const profile of Object.values(profiles)) await profile.close();
  }
  if (!stops.asked) stops = null;
  return { measured, stops };
}

const brotliSize = (site, file) => {
  try {
    return statSync(join(site, `${file.endsWith('/') ? `${file}index.html` : file}.br`)).size;
  } catch {
    return null;
  }
};

const load = () => `load average ${loadavg().map(value => value.toFixed(2)).join(' ')}`;
// The figure: the prompt's own paint where the engine reports it (Element
// Timing's render time in Chromium, when the frame is presented), else the
// task after its frame.
const figures = (measured, mark = undefined) => measured.map(load => load.marks[mark ?? (
  'presented' in load.marks ? 'presented' : 'painted')]);
const figureName = measured => ('presented' in (measured[0]?.marks ?? {}) ?
  "Element Timing's render time of the console's first text, when its frame is presented" :
  'the task posted from the animation frame after "S=" is first in the console');
const show = values => values.map(value => value.toFixed(1)).join(' ');

function report(name, mode, site, measured) {
  for (const [kind] of benchPages)
    console.log(`${name} ${mode}: ${kind}, painted at ${show(figures(measured[kind]))} ms`);
  for (const [kind] of benchPages) {
    const loadsOfKind = measured[kind];
    const steps = [...new Set(loadsOfKind.flatMap(load => Object.keys(load.marks)))]
      .map(step => [step, median(loadsOfKind.map(load => load.marks[step]))]).toSorted((a, b) => a[1] - b[1]);
    console.log(`${name} ${mode}: ${kind}'s marks, median ms: ${steps
      .map(([step, time]) => `${step} ${time.toFixed(1)}`).join(', ')}`);
  }
  for (const [kind] of benchPages) {
    const loadsOfKind = measured[kind];
    const names = [...new Set(loadsOfKind.flatMap(load => load.files.map(file => file.name)))];
    for (const file of names) {
      const entries = loadsOfKind.flatMap(load => load.files.filter(entry => entry.name === file));
      const times = median(loadsOfKind.map(load => load.files.filter(entry => entry.name === file).length));
      const timing = phases.map(phase => `${median(entries.map(entry => entry[phase])).toFixed(1)}`).join(' / ');
      const sizes = `${median(entries.map(entry => entry.encoded))} bytes as sent (${median(entries.map(entry => entry.transfer))} ` +
        `with headers), ${median(entries.map(entry => entry.decoded))} decoded, ${brotliSize(site, file) ?? '-'} with brotli`;
      console.log(`${name} ${mode}:   ${kind} ${file}${times > 1 ? ` (fetched ${times} times)` : ''}: ` +
        `worker / start / request / first byte / end ${timing} ms; ${sizes}`);
    }
  }
}

const workerNotes = {
  chromium: stops => 'stopped through DevTools before each warm load, confirmed stopped before ' +
    `${stops?.confirmed ?? 0} of ${stops?.asked ?? 0} loads`,
  firefox: () => `left to Firefox's own idle time-out: ${firefoxIdle / 1000} s without a load in that profile ` +
    'before each warm load (its driver can neither stop a worker nor say whether one runs)',
  webkit: () => 'left running: WebKitWebDriver has no way to stop a service worker',
};

const site = benchSite(process.argv[2]);
const server = await startServer(site);
const rows = [];
const taskRows = [];
const notes = [];
const atStart = load();
console.log(`machine: ${cpus().length} cores, ${atStart}; ${loads} loads of each page, cold and warm`);
try {
  for (const name of engineNames) {
    const shared = name === 'webkit' ? {} : await startEngine(name, { quiet: true });
    try {
      const cold = await coldRun(name, shared, server);
      report(name, 'cold', site, cold.measured);
      const warm = await warmRun(name, shared, server);
      report(name, 'warm', site, warm.measured);
      notes.push(`${name}: the worker ${workerNotes[name](warm.stops)}; the figure: ${figureName(cold.measured.page)}`);
      console.log(`${name} warm: the worker ${workerNotes[name](warm.stops)}`);
      for (const [mode, { measured }] of [['cold', cold], ['warm', warm]]) {
        rows.push([name, mode, ...benchPages.map(([kind]) => median(figures(measured[kind])))]);
        taskRows.push([name, mode, ...benchPages.map(([kind]) => median(figures(measured[kind], 'painted')))]);
      }
    } finally {
      if (shared.close) await shared.close();
    }
  }
} finally {
  await stopServer(server);
  rmSync(site, { recursive: true, force: true });
}
console.log(`\nmachine: ${cpus().length} cores, ${atStart} at the start, ${load()} at the end; ` +
  `${loads} loads of each page, cold and warm`);
for (const note of notes) console.log(note);
const table = (title, lines) => {
  console.log(`\n${title}\n| Engine | Load | Page, median ms | Blank page | Static copy | Page / static copy | ` +
    'Page / blank |\n|---|---|---|---|---|---|---|');
  for (const [name, mode, page, blank, copy] of lines) {
    console.log(`| ${name} | ${mode} | ${page.toFixed(1)} | ${blank.toFixed(1)} | ${copy.toFixed(1)} | ` +
      `${(page / copy).toFixed(2)} | ${(page / blank).toFixed(2)} |`);
  }
};
table("The first prompt painted, each engine's figure (above):", rows);
table('The task after the first prompt\'s frame, in every engine:', taskRows);
