// The service worker in each engine, on a copy of the built site served by
// `make serve`'s server, whose files the test then changes: a hashed file is
// answered from the worker's store even once changed on the server; the page
// and the files it names without a hash come from the network, changed; and
// with the server stopped (it takes the connection but never answers), the
// stored copies answer after the worker's time-out, and the page runs.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { engineNames, startEngine } from './engines.mjs';
import { startServer, stopServer, webBuild } from './session.mjs';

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
      await page.waitFor(() => document.body.textContent.includes('S=') && navigator.serviceWorker.controller !== null);
      // Each file's text before and after the change, to name what arrives.
      const index = readFileSync(join(folder, 'index.html'), 'utf8');
      const script = index.match(/src="(skcalc-[0-9A-Z]{8}\.js)"/)[1];
      const texts = [script, 'index.html', 'manifest.webmanifest'].map(file => {
        const original = readFileSync(join(folder, file), 'utf8');
        return { file, original, changed: `${original}\n<!-- changed on the server -->\n` };
      });
      for (const { file, changed } of texts) change(folder, file, changed);
      const fetched = async () => {
        const got = await page.evaluate(files => Promise.all(files.map(async file => (await fetch(file)).text())),
          [script, './', 'manifest.webmanifest']);
        return got.map((text, i) => [texts[i].file,
          text === texts[i].original ? 'original' : text === texts[i].changed ? 'changed' : 'other']);
      };
      const expected = [[script, 'original'], ['index.html', 'changed'], ['manifest.webmanifest', 'changed']];
      assert.deepEqual(await fetched(), expected);

      // Stopped, the server's port still takes connections: only the
      // worker's time-out ends the wait.
      server.process.kill('SIGSTOP');
      assert.deepEqual(await fetched(), expected);
      await page.reload();
      await page.waitFor(() => document.body.textContent.includes('S='));
      server.process.kill('SIGCONT');
      await page.close();
    });
  });
}
