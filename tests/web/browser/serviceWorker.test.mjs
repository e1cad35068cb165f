// The page's service worker in each engine, on a copy of the built site that
// `make serve`'s server serves behind a front of the test's own, on one port
// (one origin) whatever it does: forward (online), refuse connections (the
// port closed), take them and never answer (hanging), or answer every
// request with a failure (500, 404). The worker deletes no cache but its own
// older stores and stores nothing but the files of its list; through a walk
// that goes from each of those states to each, with new builds deployed
// between, every load shows a whole build (its heading and its program from
// one build): online the newest deployed, at the first load, since the
// network answers first; otherwise the one last seen online.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, gzipSync } from 'node:zlib';
import { engineNames, startEngine } from './engines.mjs';
import { markedModule, startServer, stopServer, waitForScreen, webBuild } from './session.mjs';

const buildSite = fileURLToPath(new URL('../../../web/build/buildSite.mjs', import.meta.url));
const listOf = folder => JSON.parse(readFileSync(join(folder, 'sw.js'), 'utf8').match(/const files = (\[.*?\]);/)[1]);
const timeOut = 3000;
const pause = ms => new Promise(resolve => setTimeout(resolve, ms));

// One port in front of the server. `state` says what it does with each
// request; while `slow`, it forwards the page's responses only after twice
// the worker's time-out.
async function startFront(target) {
  const front = { state: 'online', slow: false, held: new Set() };
  front.server = createServer((incoming, outgoing) => {
    if (front.state === 'hanging') {
      front.held.add(outgoing);
      return;
    }
    if (front.state === 'erring') return outgoing.writeHead(500).end();
    if (front.state === 'missing') return outgoing.writeHead(404).end();
    const { hostname, port } = new URL(target);
    const forward = () => incoming.pipe(request({ hostname, port, path: incoming.url, method: incoming.method,
      headers: incoming.headers }, answer => {
      outgoing.writeHead(answer.statusCode, answer.headers);
      answer.pipe(outgoing);
    }).on('error', () => outgoing.destroy()));
    if (front.slow && /^\/(?:index\.html)?$/.test(incoming.url)) setTimeout(forward, 2 * timeOut);
    else forward();
  });
  const listen = port => new Promise(resolve => front.server.listen(port, '127.0.0.1', resolve));
  await listen(0);
  front.port = front.server.address().port;
  front.url = `http://127.0.0.1:${front.port}/`;
  // A connection kept alive from before must not carry a request past the
  // new state, nor a held request be answered after it.
  front.enter = async state => {
    for (const held of front.held) held.destroy();
    front.held.clear();
    front.server.closeAllConnections();
    if (state === 'refused' && front.server.listening) await new Promise(resolve => front.server.close(resolve));
    if (state !== 'refused' && !front.server.listening) await listen(front.port);
    front.state = state;
  };
  front.close = () => front.enter('refused');
  return front;
}

// Another build of the site, in a folder of its own: its program with a
// custom section `name` added (bytes no other build has), its heading with
// the name after it.
const headingOf = name => (name === 'first' ? 'skcalc' : `skcalc ${name}`);
function otherBuild(scratch, name) {
  const program = join(scratch, `${name}.wasm`);
  const out = join(scratch, name);
  writeFileSync(program, markedModule(name));
  execFileSync(process.execPath, [buildSite, out, program]);
  const page = join(out, 'index.html');
  const text = readFileSync(page, 'utf8').replace('<h1>skcalc</h1>', `<h1>${headingOf(name)}</h1>`);
  writeFileSync(page, text);
  writeFileSync(`${page}.gz`, gzipSync(text, { level: 9 }));
  writeFileSync(`${page}.br`, brotliCompressSync(text));
  return out;
}

const names = ['second', 'third', 'fourth', 'fifth', 'sixth', 'seventh'];
let builds;
let buildScratch;
before(() => {
  buildScratch = mkdtempSync(join(tmpdir(), 'skcalc-builds-'));
  builds = Object.fromEntries(names.map(name => [name, otherBuild(buildScratch, name)]));
});
after(() => rmSync(buildScratch, { recursive: true, force: true }));

// The build a load shows, once its program has written its first prompt:
// the page's heading and the program's mark, which the test compares.
async function visit(page, url, { reload = false } = {}) {
  if (reload) await page.reload();
  else await page.goto(url);
  if (!(await page.evaluate(() => document.getElementById('screen') !== null)))
    throw new Error(`not the page: ${await page.evaluate(() => document.body?.innerText.slice(0, 200))}`);
  await waitForScreen(page, 'S=');
  return page.evaluate(async names => {
    const module = await globalThis.skcalcProgram;
    return { heading: document.querySelector('h1').textContent,
      program: names.find(name => WebAssembly.Module.customSections(module, name).length > 0) ?? 'first' };
  }, names);
}
const whole = name => ({ heading: headingOf(name), program: name });

// Whether the worker's store holds the page of the build `name`, which it
// stores once the network's answer has arrived.
const storesPage = (page, name) => page.waitFor(async heading => {
  for (const store of await caches.keys()) {
    if (!store.startsWith('skcalc site ')) continue;
    const stored = await (await caches.open(store)).match('./');
    if (stored && (await stored.text()).includes(`<h1>${heading}</h1>`)) return true;
  }
  return false;
}, headingOf(name));

// The walk: each step the front's state, the build deployed before its
// load (if any). It goes from each of online, refused and hanging to each,
// with a deploy while online, while refused and while hanging, then to the
// failures and back. A refused step lasts longer than the time-out after its
// load, so that the next step comes when that time-out has long passed.
const walk = [
  ['online'],
  ['online', 'second'],
  ['refused'],
  ['refused', 'third'],
  ['hanging'],
  ['hanging'],
  ['online'],
  ['hanging', 'fourth'],
  ['refused'],
  ['online', 'fifth'],
  ['erring'],
  ['online'],
  ['missing', 'sixth'],
  ['erring'],
  ['online', 'seventh'],
];

for (const engineName of engineNames) {
  describe(engineName, () => {
    let scratch;
    let folder;
    let server;
    let front;
    let engine;
    let page;
    // Caches of the origin that are not this site's store here.
    let others;

    before(async () => {
      scratch = mkdtempSync(join(tmpdir(), 'skcalc-worker-'));
      folder = join(scratch, 'site');
      cpSync(webBuild, folder, { recursive: true });
      server = await startServer(folder);
      front = await startFront(server.url);
      engine = await startEngine(engineName);
      page = await engine.newPage();
    });

    after(async () => {
      if (page) await page.close();
      if (engine) await engine.close();
      await front?.close();
      if (server) await stopServer(server);
      rmSync(scratch, { recursive: true, force: true });
    });

    test('it deletes only older stores of its own scope', async () => {
      // Caches of the origin made before the worker comes: another
      // application's, a store of this site in another folder, and one of an
      // older build here.
      await page.goto(`${front.url}LICENSE.txt`);
      others = ['another application', `skcalc site ${front.url}elsewhere/ 0123456789abcdef`];
      const older = `skcalc site ${front.url} 0123456789abcdef`;
      await page.evaluate(async names => {
        for (const name of names) await (await caches.open(name)).put('kept', new Response('kept'));
      }, [...others, older]);
      await page.goto(front.url);
      await page.waitFor(() => navigator.serviceWorker.controller !== null);
      const keys = await page.evaluate(async () => (await caches.keys()).toSorted());
      const own = keys.filter(name => !others.includes(name));
      assert.deepEqual(keys.filter(name => others.includes(name)), others.toSorted());
      assert.equal(own.length, 1, `one store of this site: ${own}`);
      assert.notEqual(own[0], older);
    });

    test('it stores exactly the files of its list', async () => {
      const icon = listOf(folder).find(file => file.endsWith('.png'));
      await page.evaluate(async icon => {
        for (const file of [`${icon}?v=2`, 'index.html?x=1', './?x=1', 'manifest.webmanifest?x', 'LICENSE.txt',
          'no-such-file.txt', 'sw.js', './', 'manifest.webmanifest']) await (await fetch(file)).arrayBuffer();
      }, icon);
      // What the worker stores after answering lands a moment later.
      await pause(1000);
      const stored = await page.evaluate(async others => {
        const own = (await caches.keys()).filter(name => !others.includes(name));
        const urls = [];
        for (const name of own) for (const entry of await (await caches.open(name)).keys()) urls.push(entry.url);
        return urls.toSorted();
      }, others);
      assert.deepEqual(stored, listOf(folder).map(file => new URL(file, front.url).href).toSorted());
    });

    test('from each state of the network to each, with deploys between: a whole build, the right one', { timeout: 240000 }, async () => {
      let seen = 'first';
      let deployed = 'first';
      for (const [index, [state, deploy]] of walk.entries()) {
        const step = `step ${index + 1} (${state}${deploy ? `, ${deploy} deployed` : ''})`;
        if (deploy) {
          cpSync(builds[deploy], folder, { recursive: true });
          deployed = deploy;
        }
        await front.enter(state);
        // Each load reloads the page the last step showed.
        const shown = await visit(page, front.url, { reload: index > 0 }).catch(error => {
          throw new Error(`${step}: ${error.message}`, { cause: error });
        });
        if (state === 'online') {
          assert.deepEqual(shown, whole(deployed), step);
          seen = deployed;
          await storesPage(page, seen);
        } else {
          assert.deepEqual(shown, whole(seen), step);
          if (state === 'refused') await pause(timeOut + 1000);
        }
      }
    });

    // The page holds its program: the stored page, which answers while the
    // network is slow, runs the build it was stored with, not the one the
    // network holds.
    test('on a slow network, the stored page runs its own program', { timeout: 120000 }, async () => {
      await front.enter('online');
      cpSync(builds.second, folder, { recursive: true });
      assert.deepEqual(await visit(page, front.url), whole('second'));
      await storesPage(page, 'second');
      cpSync(webBuild, folder, { recursive: true });
      front.slow = true;
      try {
        assert.deepEqual(await visit(page, front.url), whole('second'));
      } finally {
        front.slow = false;
      }
    });
  });
}
