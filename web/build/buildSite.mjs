// Builds the page as a static site: node web/build/buildSite.mjs OUT WASM
// The page's boot script inlined into its head, its other scripts in one
// minified module (skcalc-HASH.js), its styles in one sheet
// (skcalc-HASH.css), the page, its manifest and icons, the program, the
// service worker that stores exactly these files, the project's licence, and
// beside every text file and the program a .br and a .gz copy for servers
// that send those. The program and the icons are named after their content
// (skcalc.HASH.wasm), and every built file that names them names that, so a
// page always loads the program of its own build.
// OUT is a folder this build made before (it holds the mark below), an empty
// folder, or one that does not exist yet: any other is refused, not emptied.
import { build, transform } from 'esbuild';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { iconPng } from './icon.mjs';

const [out, wasm] = process.argv.slice(2);
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const page = join(root, 'web', 'page');
const mark = '.skcalc-site';

if (existsSync(out)) {
  if (!statSync(out).isDirectory() || (readdirSync(out).length > 0 && !existsSync(join(out, mark)))) {
    console.error(`buildSite: ${out} is not empty and holds no ${mark}: not a folder this build made, so it is left as it is (an older build's folder is removed by hand)`);
    process.exit(1);
  }
  for (const name of readdirSync(out)) rmSync(join(out, name), { recursive: true, force: true });
}
mkdirSync(out, { recursive: true });
writeFileSync(join(out, mark), 'A site built by skcalc\'s web/build/buildSite.mjs, which may replace this folder.\n');

const sha256 = bytes => createHash('sha256').update(bytes);
// NAME.HASH.ext for the files the page names by their source names.
const renamed = {};
const written = {};
const named = (file, bytes) => {
  const dot = file.lastIndexOf('.');
  renamed[file] = `${file.slice(0, dot)}.${sha256(bytes).digest('hex').slice(0, 16)}${file.slice(dot)}`;
  written[renamed[file]] = bytes;
};
named('skcalc.wasm', readFileSync(wasm));
for (const side of [192, 512]) named(`icon-${side}.png`, iconPng(side));
const renaming = new RegExp([...Object.keys(renamed)].map(name => name.replaceAll('.', '\\.')).join('|'), 'g');
const rename = text => text.replace(renaming, name => renamed[name]);

// The bundles, their names then taken from their final content (NAME-HASH,
// eight of [0-9A-Z]), so that a host may keep them for good.
const bundled = {};
for (const entry of ['main.js', 'skcalc.css']) {
  const { outputFiles } = await build({
    entryPoints: { skcalc: join(page, entry) }, bundle: true, format: 'esm', minify: true, target: ['es2022'],
    legalComments: 'none', outdir: out, write: false, logLevel: 'warning',
  });
  const text = rename(outputFiles[0].text);
  const extension = entry.endsWith('.js') ? 'js' : 'css';
  const hash = BigInt(`0x${sha256(text).digest('hex').slice(0, 10)}`).toString(36).toUpperCase().padStart(8, '0').slice(-8);
  bundled[`skcalc.${extension}`] = `skcalc-${hash}.${extension}`;
  written[bundled[`skcalc.${extension}`]] = text;
}
// The boot script goes into the page's head, minified, and the page's
// content security policy allows exactly it, by its hash.
const { code: boot } = await transform(readFileSync(join(page, 'boot.js'), 'utf8'),
  { minify: true, target: 'es2022', legalComments: 'none' });
const bootScript = rename(boot.trim());
written['index.html'] = rename(readFileSync(join(page, 'index.html'), 'utf8'))
  .replace('/* boot.js */', () => bootScript)
  .replace('@BOOT@', sha256(bootScript).digest('base64'))
  .replace('src="skcalc.js"', `src="${bundled['skcalc.js']}"`)
  .replace('href="skcalc.css"', `href="${bundled['skcalc.css']}"`);
written['manifest.webmanifest'] = rename(readFileSync(join(page, 'manifest.webmanifest'), 'utf8'));
for (const [file, content] of Object.entries(written)) writeFileSync(join(out, file), content);
// The project's licence with the notices of the C library and compiler
// routines linked into the program.
execFileSync(join(root, 'tools', 'license-text'), [join(out, 'LICENSE.txt'), 'wasi-libc', 'compiler-rt']);

// The worker stores what the page loads, in a store named after their content.
const stored = Object.keys(written);
const digest = createHash('sha256');
for (const file of stored) digest.update(readFileSync(join(out, file)));
writeFileSync(join(out, 'sw.js'), readFileSync(join(page, 'sw.js'), 'utf8')
  .replace('@BUILD@', digest.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(['./', ...stored])));

const compressible = /\.(?:html|js|css|wasm|webmanifest|txt)$/;
for (const file of readdirSync(out).filter(name => compressible.test(name))) {
  const bytes = readFileSync(join(out, file));
  writeFileSync(join(out, `${file}.gz`), gzipSync(bytes, { level: 9 }));
  writeFileSync(join(out, `${file}.br`), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
}
