// The page's service worker in each engine, on a copy of the built site that
// `make serve`'s server serves behind a proxy of the test's own (which can
// hold back the page's responses): the worker deletes no cache but its own
// older stores, stores nothing but the files of its list, gives a new
// build's page, or the stored one when the network is slow, each with the
// program it holds, and on a network that hangs, its requests wait one
// time-out, not one each.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { engineNames, startEngine } from './engines.mjs';
import { markedModule, startServer, stopServer, webBuild } from './session.mjs';

const buildSite = fileURLToPath(new URL('../../../web/build/buildSite.mjs', import.meta.url));
const listOf = folder => JSON.parse(readFileSync(join(folder, 'sw.js'), 'utf8').match(/const files = (\[.*?\]);/)[1]);
const timeOut = 3000;

// Forwards every request to the server; while `slow`, the page's responses
// only after six seconds, twice the worker's time-out.
function startProxy(target) {
  const proxy = { slow: false };
  proxy.server = createServer((incoming, outgoing) => {
    const { hostname, port } = new URL(target);
    const forward = () => incoming.pipe(request({ hostname, port, path: incoming.url, method: incoming.method,
      headers: incoming.headers }, answer => {
      outgoing.writeHead(answer.statusCode, answer.headers);
      answer.pipe(outgoing);
    }).on('error', () => outgoing.destroy()));
    if (proxy.slow && /^\/(?:index\.html)?$/.test(incoming.url)) setTimeout(forward, 2 * timeOut);
    else forward();
  });
  return new Promise(resolve => proxy.server.listen(0, '127.0.0.1', () => {
    proxy.url = `http://127.0.0.1:${proxy.server.address().port}/`;
    resolve(proxy);
  }));
}

// Another build of the site, with a program that differs in its bytes only
// (a custom section added), in a folder of its own.
const marker = 'skcalc-test';
function otherBuild(scratch) {
  writeFileSync(join(scratch, 'other.wasm'), markedModule(marker));
  execFileSync(process.execPath, [buildSite, join(scratch, 'other'), join(scratch, 'other.wasm')]);
  return join(scratch, 'other');
}

for (const engineName of engineNames) {
  describe(engineName, () => {
    let scratch;
    let folder;
    let server;
    let proxy;
    let engine;
    let page;
    // Caches of the origin that are not this site's store here.
    let others;

    before(async () => {
      scratch = mkdtempSync(join(tmpdir(), 'skcalc-worker-'));
      folder = join(scratch, 'site');
      cpSync(webBuild, folder, { recursive: true });
      server = await startServer(folder);
      proxy = await startProxy(server.url);
      engine = await startEngine(engineName);
      page = await engine.newPage();
    });

    after(async () => {
      if (page) await page.close();
      if (engine) await engine.close();
      proxy?.server.closeAllConnections();
      proxy?.server.close();
      if (server) {
        server.process.kill('SIGCONT');
        await stopServer(server);
      }
      rmSync(scratch, { recursive: true, force: true });
    });

    test('it deletes only older stores of its own scope', async () => {
      // Caches of the origin made before the worker comes: another
      // application's, a store of this site in another folder, and one of an
      // older build here.
      await page.goto(`${proxy.url}LICENSE.txt`);
      others = ['another application', `skcalc site ${proxy.url}elsewhere/ 0123456789abcdef`];
      const older = `skcalc site ${proxy.url} 0123456789abcdef`;
      await page.evaluate(async names => {
        for (const name of names) await (await caches.open(name)).put('kept', new Response('kept'));
      }, [...others, older]);
      await page.goto(proxy.url);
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
      await new Promise(resolve => setTimeout(resolve, 1000));
      const stored = await page.evaluate(async others => {
        const own = (await caches.keys()).filter(name => !others.includes(name));
        const urls = [];
        for (const name of own) for (const entry of await (await caches.open(name)).keys()) urls.push(entry.url);
        return urls.toSorted();
      }, others);
      assert.deepEqual(stored, listOf(folder).map(file => new URL(file, proxy.url).href).toSorted());
    });

    // The page holds its program: a page from the network runs the new
    // build's, the stored page, which answers while the network is slow,
    // the old build's.
    test("a new build's page runs its own program; the stored page, on a slow network, its own", { timeout: 120000 }, async () => {
      cpSync(otherBuild(scratch), folder, { recursive: true });
      for (const [slow, sections] of [[true, 0], [false, 1]]) {
        proxy.slow = slow;
        try {
          await page.goto(proxy.url);
          await page.waitFor(() => document.body.textContent.includes('S='));
          const found = await page.evaluate(async marker =>
            WebAssembly.Module.customSections(await globalThis.skcalcProgram, marker).length, marker);
          assert.equal(found, sections, slow ? 'the stored page' : 'the new page');
        } finally {
          proxy.slow = false;
        }
        // The worker answers from its store until the held answer is in.
        if (slow) await new Promise(resolve => setTimeout(resolve, 2 * timeOut));
      }
    });

    test('on a network that hangs, one time-out for many requests', { timeout: 120000 }, async () => {
      await page.goto(proxy.url);
      await page.waitFor(() => navigator.serviceWorker.controller !== null);
      // Stopped, the server takes connections but never answers.
      server.process.kill('SIGSTOP');
      try {
        const waited = await page.evaluate(async () => {
          const start = performance.now();
          for (let i = 0; i < 6; i++)
            for (const file of ['./', 'index.html', 'manifest.webmanifest']) await (await fetch(file)).text();
          return performance.now() - start;
        });
        // Eighteen requests in turn, each answered from the store: one
        // time-out for all of them, not eighteen; three is room for a slow
        // machine.
        assert.ok(waited < 3 * timeOut, `${waited.toFixed(0)} ms`);
      } finally {
        server.process.kill('SIGCONT');
      }
    });
  });
}
