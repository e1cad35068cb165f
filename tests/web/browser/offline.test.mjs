// The service worker in each engine, on a copy of the built site served by
// `make serve`'s server, whose files the test then changes: a hashed file (an
// icon) is answered from the worker's store even once changed on the server;
// the page and the files it names without a hash come from the network,
// changed; and with the server stopped (it takes the connection but never
// answers), the stored copies answer after the worker's time-out, and the
// stored page's program runs: its first prompt is on the console's screen.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { engineNames, startEngine } from './engines.mjs';
import { startServer, stopServer, waitForScreen, webBuild } from './session.mjs';

// A file of the copy changed: its precompressed copies go, so that the
// server sends the change whatever the browser accepts.
function change(folder, file, text) {
  writeFileSync(join(folder, file), text);
  for (const suffix of ['.br', '.gz']) rmSync(join(folder, file + suffix), { force: true });
}

for (const engineName of engineNames) {
  describe(engineName, () => {
    let folder;
    let server;
    let engine;

    before(async () => {
      folder = mkdtempSync(join(tmpdir(), 'skcalc-site-'));
      cpSync(webBuild, folder, { recursive: true });
      server = await startServer(folder);
      engine = await startEngine(engineName);
    });

    after(async () => {
      if (engine) await engine.close();
      if (server) {
        server.process.kill('SIGCONT');
        await stopServer(server);
      }
      rmSync(folder, { recursive: true, force: true });
    });

    test('hashed files from the store, the rest from the network, the store after a time-out', { timeout: 120000 }, async () => {
      const page = await engine.newPage();
      await page.goto(server.url);
      await waitForScreen(page, 'S=');
      await page.waitFor(() => navigator.serviceWorker.controller !== null);
      // Each file's content before and after the change, by its digest, to
      // name what arrives.
      const icon = readFileSync(join(folder, 'manifest.webmanifest'), 'utf8').match(/icon-192\.[0-9a-f]{16}\.png/)[0];
      const digest = bytes => createHash('sha256').update(bytes).digest('hex');
      const files = [[icon, icon], ['index.html', './'], ['manifest.webmanifest', 'manifest.webmanifest']];
      const contents = files.map(([file]) => {
        const original = readFileSync(join(folder, file));
        const changed = Buffer.concat([original, Buffer.from('\n<!-- changed on the server -->\n')]);
        change(folder, file, changed);
        return { file, original: digest(original), changed: digest(changed) };
      });
      const fetched = async () => {
        const got = await page.evaluate(urls => Promise.all(urls.map(async url => {
          const bytes = await crypto.subtle.digest('SHA-256', await (await fetch(url)).arrayBuffer());
          return [...new Uint8Array(bytes)].map(byte => byte.toString(16).padStart(2, '0')).join('');
        })), files.map(([, url]) => url));
        return got.map((text, i) => [contents[i].file,
          text === contents[i].original ? 'original' : text === contents[i].changed ? 'changed' : 'other']);
      };
      const expected = [[icon, 'original'], ['index.html', 'changed'], ['manifest.webmanifest', 'changed']];
      assert.deepEqual(await fetched(), expected);

      // Stopped, the server's port still takes connections: only the
      // worker's time-out ends the wait.
      server.process.kill('SIGSTOP');
      assert.deepEqual(await fetched(), expected);
      await page.reload();
      await waitForScreen(page, 'S=');
      server.process.kill('SIGCONT');
      await page.close();
    });
  });
}
