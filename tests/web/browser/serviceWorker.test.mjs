// The page's service worker in each engine, on a copy of the built site that
// `make serve`'s server serves behind a proxy of the test's own (which can
// hold back the program's responses): the worker deletes no cache but its
// own older stores, stores nothing but the files of its list, gives a page
// the program its own build names even when the network is slow, and on a
// network that hangs, its requests wait one time-out, not one each.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { engineNames, startEngine } from './engines.mjs';
import { startServer, stopServer, webBuild } from './session.mjs';

const buildSite = fileURLToPath(new URL('../../../web/build/buildSite.mjs', import.meta.url));
const programOf = folder =>
  readFileSync(join(folder, 'index.html'), 'utf8').match(/skcalc(?:\.[0-9a-f]{16})?\.wasm/)[0];
const listOf = folder => JSON.parse(readFileSync(join(folder, 'sw.js'), 'utf8').match(/const files = (\[.*?\]);/)[1]);
const timeOut = 3000;

// Forwards every request to the server; while `slow`, the program's
// responses only after six seconds, twice the worker's time-out.
function startProxy(target) {
  const proxy = { slow: false };
  proxy.server = createServer((incoming, outgoing) => {
    const { hostname, port } = new URL(target);
    const forward = () => incoming.pipe(request({ hostname, port, path: incoming.url, method: incoming.method,
      headers: incoming.headers }, answer => {
      outgoing.writeHead(answer.statusCode, answer.headers);
      answer.pipe(outgoing);
    }).on('error', () => outgoing.destroy()));
    if (proxy.slow && /\.wasm(?:\?|$)/.test(incoming.url)) setTimeout(forward, 2 * timeOut);
    else forward();
  });
  return new Promise(resolve => proxy.server.listen(0, '127.0.0.1', () => {
    proxy.url = `http://127.0.0.1:${proxy.server.address().port}/`;
    resolve(proxy);
  }));
}

// Another build of the site, with a program that differs in its bytes only
// (a custom section added), in a folder of its own.
function otherBuild(scratch) {
  const program = readFileSync(join(webBuild, programOf(webBuild)));
  const name = Buffer.from('skcalc-test');
  const section = Buffer.concat([Buffer.from([0, name.length + 2, name.length]), name, Buffer.from([1])]);
  writeFileSync(join(scratch, 'other.wasm'), Buffer.concat([program, section]));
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
      const program = programOf(folder);
      await page.evaluate(async program => {
        for (const file of [`${program}?v=2`, 'index.html?x=1', './?x=1', 'manifest.webmanifest?x', 'LICENSE.txt',
          'no-such-file.txt', 'sw.js', './', 'manifest.webmanifest']) await (await fetch(file)).arrayBuffer();
      }, program);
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

    test("a new build's page gets its own build's program from a slow network", { timeout: 120000 }, async () => {
      const other = otherBuild(scratch);
      cpSync(other, folder, { recursive: true });
      const program = programOf(folder);
      const expected = createHash('sha256').update(readFileSync(join(folder, program))).digest('hex');
      proxy.slow = true;
      try {
        await page.goto(proxy.url);
        const got = await page.evaluate(async () => {
          const name = document.documentElement.innerHTML.match(/skcalc(?:\.[0-9a-f]{16})?\.wasm/)[0];
          const bytes = await (await fetch(name)).arrayBuffer();
          const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
          return [name, [...digest].map(byte => byte.toString(16).padStart(2, '0')).join('')];
        });
        assert.deepEqual(got, [program, expected]);
      } finally {
        proxy.slow = false;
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
