// The site's build (web/build/buildSite.mjs) on scratch folders of the
// test's own: the folders it takes and those it refuses and leaves as they
// are, and the names it gives the files the page loads.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { markedModule, moduleOf, webBuild } from './browser/session.mjs';

const buildSite = fileURLToPath(new URL('../../web/build/buildSite.mjs', import.meta.url));
const built = (out, program) => spawnSync(process.execPath, [buildSite, out, program], { encoding: 'utf8' });
// The program of the built site, in a file of the test's own.
function withProgram(use) {
  const scratch = mkdtempSync(join(tmpdir(), 'skcalc-build-'));
  try {
    const program = join(scratch, 'program.wasm');
    writeFileSync(program, moduleOf());
    return use(scratch, out => built(out, program));
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

test('a folder the build did not make is refused and left as it is', () => {
  withProgram((scratch, built) => {
    const table = [
      ['a file of its own', folder => writeFileSync(join(folder, 'notes.txt'), 'mine')],
      ['a page of its own', folder => writeFileSync(join(folder, 'index.html'), 'mine')],
      ['a folder inside', folder => mkdirSync(join(folder, '.git'))],
    ];
    for (const [label, fill] of table) {
      const folder = mkdtempSync(join(scratch, 'own-'));
      fill(folder);
      const before = readdirSync(folder, { recursive: true }).toSorted();
      const result = built(folder);
      assert.notEqual(result.status, 0, label);
      assert.match(result.stderr, /not a folder this build made/, label);
      assert.deepEqual(readdirSync(folder, { recursive: true }).toSorted(), before, label);
    }
    const file = join(scratch, 'a-file');
    writeFileSync(file, 'mine');
    assert.notEqual(built(file).status, 0);
    assert.equal(readFileSync(file, 'utf8'), 'mine');
  });
});

test('a new, an empty and its own earlier folder are built, the earlier one replaced', () => {
  withProgram((scratch, built) => {
    const empty = join(scratch, 'empty');
    mkdirSync(empty);
    for (const folder of [join(scratch, 'new', 'site'), empty]) {
      assert.equal(built(folder).status, 0, folder);
      assert.ok(existsSync(join(folder, 'index.html')), folder);
    }
    writeFileSync(join(empty, 'left-over.txt'), 'old');
    assert.equal(built(empty).status, 0);
    assert.equal(existsSync(join(empty, 'left-over.txt')), false);
  });
});

test('the page holds the module it was built with and needs no other file to start; it names the icons by their content', () => {
  withProgram((scratch, built) => {
    // The program with a custom section added: bytes no other build has.
    const program = markedModule('skcalc-test');
    writeFileSync(join(scratch, 'program.wasm'), program);
    const site = join(scratch, 'site');
    assert.equal(built(site).status, 0);
    assert.ok(moduleOf(site).equals(program));
    const page = readFileSync(join(site, 'index.html'), 'utf8');
    assert.doesNotMatch(page, /<script[^>]*\ssrc=|<link[^>]*rel="stylesheet"|\.wasm/);
    const texts = [page, readFileSync(join(site, 'manifest.webmanifest'), 'utf8')].join('\n');
    assert.doesNotMatch(texts, /icon-\d+\.png/);
    const names = [...new Set(texts.match(/icon-\d+\.[0-9a-f]{16}\.png/g))];
    assert.equal(names.length, 2, `${names}`);
    for (const file of names) {
      const hash = createHash('sha256').update(readFileSync(join(site, file))).digest('hex');
      assert.equal(file.split('.')[1], hash.slice(0, 16), file);
    }
  });
});
