// The site's build (web/build/buildSite.mjs) on scratch folders of the
// test's own: the folders it takes and those it refuses and leaves as they
// are, the names it gives the files the page loads, the page as a browser's
// policy takes it, the worker's list and store, the compressed copies and
// the icons as PNG readers take them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Script } from 'node:vm';
import { brotliDecompressSync, deflateSync, gunzipSync, gzipSync, inflateSync } from 'node:zlib';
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

test('a new, an empty and its own earlier folder are built, the earlier one replaced with its folders', () => {
  withProgram((scratch, built) => {
    const empty = join(scratch, 'empty');
    mkdirSync(empty);
    for (const folder of [join(scratch, 'new', 'site'), empty]) {
      assert.equal(built(folder).status, 0, folder);
      assert.ok(existsSync(join(folder, 'index.html')), folder);
    }
    writeFileSync(join(empty, 'left-over.txt'), 'old');
    mkdirSync(join(empty, 'old', 'inner'), { recursive: true });
    writeFileSync(join(empty, 'old', 'inner', 'file.txt'), 'old');
    assert.equal(built(empty).status, 0);
    assert.equal(existsSync(join(empty, 'left-over.txt')), false);
    assert.equal(existsSync(join(empty, 'old')), false);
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

// A site built from `program` in a folder of its own, read back: the page,
// the worker and the folder's names.
function site(scratch, built, program, name) {
  writeFileSync(join(scratch, 'program.wasm'), program);
  const folder = join(scratch, name);
  assert.equal(built(folder).status, 0, name);
  const read = file => readFileSync(join(folder, file));
  return { folder, read, page: read('index.html').toString(), worker: read('sw.js').toString(), names: readdirSync(folder) };
}

test("the page's policy allows exactly its inline scripts and style, each minified, no mark of the build left", () => {
  withProgram((scratch, built) => {
    const { page } = site(scratch, built, moduleOf(), 'site');
    const policy = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/)[1];
    const allowed = directive => [...(policy.match(new RegExp(`(?:^|; )${directive} ([^;]*)`))?.[1] ?? '')
      .matchAll(/'sha256-([^']*)'/g)].map(([, hash]) => hash).toSorted();
    const inline = element => [...page.matchAll(new RegExp(`<${element}>([^]*?)</${element}>`, 'g'))].map(([, code]) => code);
    const hashes = codes => codes.map(code => createHash('sha256').update(code).digest('base64')).toSorted();
    const scripts = inline('script');
    const styles = inline('style');
    assert.equal(scripts.length, 3);
    assert.equal(styles.length, 1);
    assert.deepEqual(hashes(scripts), allowed('script-src'));
    assert.deepEqual(hashes(styles), allowed('style-src'));
    for (const code of [...scripts, ...styles]) {
      assert.ok(code.length > 0);
      assert.doesNotMatch(code, /^\s|\n\s|\/\*/, `minified: ${code.slice(0, 60)}`);
    }
    // A classic script that loads nothing: an import left unbundled would
    // not even compile, nor one made a require() run in a browser.
    for (const code of scripts) {
      assert.doesNotThrow(() => new Script(code), code.slice(0, 60));
      assert.doesNotMatch(code, /\brequire\(|\bimport\s*\(/, code.slice(0, 60));
    }
    assert.doesNotMatch(page, /@[A-Z]+@|\/\* [a-z]+\.(?:js|css) \*\//);
  });
});

test('the worker stores exactly the page, its manifest and icons, in a store named after their content', () => {
  withProgram((scratch, built) => {
    const listOf = worker => JSON.parse(worker.match(/const files = (\[[^\]]*\]);/)[1]).toSorted();
    const storeOf = worker => worker.match(/const store = `\$\{prefix\}([^`]*)`;/)[1];
    const first = site(scratch, built, moduleOf(), 'first');
    const icons = first.read('manifest.webmanifest').toString().match(/icon-\d+\.[0-9a-f]{16}\.png/g);
    assert.deepEqual(listOf(first.worker), ['./', 'index.html', 'manifest.webmanifest', ...icons].toSorted());
    for (const file of listOf(first.worker).slice(1)) assert.ok(first.names.includes(file), file);
    assert.match(storeOf(first.worker), /^[0-9a-f]{16}$/);
    const again = site(scratch, built, moduleOf(), 'again');
    assert.equal(storeOf(again.worker), storeOf(first.worker), 'the same files, the same store');
    const other = site(scratch, built, markedModule('skcalc-test'), 'other');
    assert.notEqual(storeOf(other.worker), storeOf(first.worker), 'another program, another store');
  });
});

test('each text file has a .br and a .gz copy of its bytes, no other file has any; the licence carries the notices', () => {
  withProgram((scratch, built) => {
    const { names, read } = site(scratch, built, moduleOf(), 'site');
    const plain = names.filter(name => !/\.(?:br|gz)$/.test(name) && !name.startsWith('.'));
    assert.deepEqual(names.filter(name => /\.(?:br|gz)$/.test(name)).toSorted(),
      plain.filter(name => /\.(?:html|js|webmanifest|txt)$/.test(name)).flatMap(name => [`${name}.br`, `${name}.gz`]).toSorted());
    for (const name of plain) {
      if (!names.includes(`${name}.br`)) continue;
      assert.ok(brotliDecompressSync(read(`${name}.br`)).equals(read(name)), `${name}.br`);
      assert.ok(gunzipSync(read(`${name}.gz`)).equals(read(name)), `${name}.gz`);
      // As small as gzip's best level makes it.
      assert.ok(read(`${name}.gz`).length <= gzipSync(read(name), { level: 9 }).length, `${name}.gz`);
    }
    assert.deepEqual(plain.filter(name => !/^icon-/.test(name)).toSorted(),
      ['LICENSE.txt', 'index.html', 'manifest.webmanifest', 'sw.js']);
    const licence = read('LICENSE.txt').toString();
    assert.ok(licence.startsWith(readFileSync(new URL('../../LICENSE', import.meta.url), 'utf8')));
    assert.match(licence, /^wasi-libc, /m);
    assert.match(licence, /^compiler-rt, /m);
  });
});

// CRC-32 of PNG chunks, bit by bit as the PNG format defines it.
function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) {
    crc ^= byte;
    for (let bit = 0; bit < 8; bit++) crc = crc & 1 ? (crc >>> 1) ^ 0xedb88320 : crc >>> 1;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// A PNG file's chunks, each CRC checked, and its pixels as rows of RGB.
function pngOf(bytes, label) {
  assert.ok(bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])), label);
  const chunks = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const body = bytes.subarray(at + 4, at + 8 + length);
    assert.equal(bytes.readUInt32BE(at + 8 + length), crc32(body), `${label}: CRC of ${body.subarray(0, 4)}`);
    chunks.push([body.subarray(0, 4).toString('latin1'), body.subarray(4)]);
    at += 12 + length;
  }
  assert.deepEqual(chunks.map(([type]) => type), ['IHDR', 'IDAT', 'IEND'], label);
  const header = chunks[0][1];
  const [width, height] = [header.readUInt32BE(0), header.readUInt32BE(4)];
  assert.deepEqual([...header.subarray(8)], [8, 2, 0, 0, 0], `${label}: 8-bit RGB, no interlace`);
  const data = inflateSync(chunks[1][1]);
  assert.equal(data.length, height * (1 + 3 * width), label);
  const rows = [];
  for (let y = 0; y < height; y++) {
    const row = data.subarray(y * (1 + 3 * width), (y + 1) * (1 + 3 * width));
    assert.equal(row[0], 0, `${label}: row ${y} unfiltered`);
    rows.push(row.subarray(1));
  }
  return { width, height, data, idat: chunks[1][1], pixel: (x, y) => rows[y].subarray(3 * x, 3 * x + 3).toString('hex') };
}

test('the icons: PNGs of the sides the manifest gives, a light prompt (a chevron and a cursor) on its background', () => {
  withProgram((scratch, built) => {
    const { read } = site(scratch, built, moduleOf(), 'site');
    const manifest = JSON.parse(read('manifest.webmanifest'));
    const background = manifest.background_color.slice(1);
    assert.deepEqual(manifest.icons.map(({ sizes }) => sizes), ['192x192', '512x512']);
    // Points of the picture, as fractions of the side: lit on the chevron
    // (its ends and its tip) and the cursor block, dark around them.
    const lit = [[0.23, 0.31], [0.45, 0.5], [0.23, 0.69], [0.34, 0.4], [0.34, 0.6], [0.56, 0.66], [0.78, 0.7],
      [0.67, 0.68]];
    const dark = [[0.02, 0.02], [0.98, 0.02], [0.02, 0.98], [0.98, 0.98], [0.54, 0.5], [0.3, 0.5], [0.2, 0.5],
      [0.67, 0.6], [0.67, 0.76], [0.5, 0.68], [0.84, 0.68], [0.5, 0.2], [0.34, 0.28], [0.34, 0.72]];
    for (const { src, sizes } of manifest.icons) {
      const side = Number(sizes.split('x')[0]);
      const icon = pngOf(read(src), src);
      assert.deepEqual([icon.width, icon.height], [side, side], src);
      const at = ([x, y]) => icon.pixel(Math.floor(x * side), Math.floor(y * side));
      const colours = new Set();
      for (let y = 0; y < side; y++) for (let x = 0; x < side; x++) colours.add(icon.pixel(x, y));
      assert.equal(colours.size, 2, `${src}: two colours, ${[...colours]}`);
      const foreground = [...colours].find(colour => colour !== background);
      assert.ok(colours.has(background), src);
      assert.ok(parseInt(foreground.slice(0, 2), 16) > 0xc0, `${src}: a light foreground, ${foreground}`);
      assert.deepEqual(lit.map(at), lit.map(() => foreground), `${src}: lit`);
      assert.deepEqual(dark.map(at), dark.map(() => background), `${src}: dark`);
      // As small as deflate's best level makes it.
      assert.ok(icon.idat.length <= deflateSync(icon.data, { level: 9 }).length, `${src}: deflated at its best`);
      // The cursor block spans 0.54 to 0.8 of the side across and 0.64 to 0.72
      // down: its first and last lit pixels have their centres inside those
      // edges, less than a pixel from them.
      const row = Math.floor(0.68 * side);
      const column = Math.floor(0.67 * side);
      const litAt = (x, y) => icon.pixel(x, y) === foreground;
      const run = (from, step, lit) => { let at = from; while (lit(at + step)) at += step; return at; };
      const edges = [run(column, -1, x => litAt(x, row)), run(column, 1, x => litAt(x, row)),
        run(row, -1, y => litAt(column, y)), run(row, 1, y => litAt(column, y))];
      [0.54, 0.8, 0.64, 0.72].forEach((edge, index) => {
        const centre = (edges[index] + 0.5) / side;
        const inside = index % 2 === 0 ? centre - edge : edge - centre;
        assert.ok(inside >= 0 && inside < 1 / side,
          `${src}: the cursor's edge at ${edge}, its pixel centre at ${centre}`);
      });
      // The chevron mirrors itself about the middle row, pixel for pixel.
      for (let y = 0; y < side / 2; y++) {
        for (let x = 0; x < side / 2; x++) assert.equal(icon.pixel(x, y), icon.pixel(x, side - 1 - y), `${src}: ${x}, ${y}`);
      }
    }
  });
});
