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
import { moduleName, webBuild } from './browser/session.mjs';

const buildSite = fileURLToPath(new URL('../../web/build/buildSite.mjs', import.meta.url));
const program = join(webBuild, moduleName());
const built = out => spawnSync(process.execPath, [buildSite, out, program], { encoding: 'utf8' });

test('a folder the build did not make is refused and left as it is', () => {
  const scratch = mkdtempSync(join(tmpdir(), 'skcalc-build-'));
  try {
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
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

test('a new, an empty and its own earlier folder are built, the earlier one replaced', () => {
  const scratch = mkdtempSync(join(tmpdir(), 'skcalc-build-'));
  try {
    const empty = join(scratch, 'empty');
    mkdirSync(empty);
    for (const folder of [join(scratch, 'new', 'site'), empty]) {
      assert.equal(built(folder).status, 0, folder);
      assert.ok(existsSync(join(folder, 'index.html')), folder);
    }
    writeFileSync(join(empty, 'left-over.txt'), 'old');
    assert.equal(built(empty).status, 0);
    assert.equal(existsSync(join(empty, 'left-over.txt')), false);
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

test('the page names the module and icons of its own build, by their content', () => {
  const page = readFileSync(join(webBuild, 'index.html'), 'utf8');
  const texts = ['index.html', 'manifest.webmanifest', page.match(/src="(skcalc-[0-9A-Z]{8}\.js)"/)[1]]
    .map(file => readFileSync(join(webBuild, file), 'utf8')).join('\n');
  assert.doesNotMatch(texts, /skcalc\.wasm|icon-\d+\.png/);
  const names = [...new Set(texts.match(/(?:skcalc|icon-\d+)\.[0-9a-f]{16}\.(?:wasm|png)/g))];
  assert.ok(names.some(name => name.endsWith('.wasm')) && names.filter(name => name.endsWith('.png')).length === 2, `${names}`);
  for (const name of names) {
    const hash = createHash('sha256').update(readFileSync(join(webBuild, name))).digest('hex');
    assert.equal(name.split('.')[1], hash.slice(0, 16), name);
  }
});
