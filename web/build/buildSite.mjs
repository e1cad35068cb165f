// Builds the page as a static site: node web/build/buildSite.mjs OUT WASM
// The page's boot script inlined into its head, its other scripts in one
// minified module (skcalc-HASH.js), its styles
// in one sheet (skcalc-HASH.css), the page, its manifest and icons, the
// program, the service worker that stores exactly these files under a name
// taken from their content, the project's licence, and beside every text
// file and the program a .br and a .gz copy for servers that send those.
import { build, transform } from 'esbuild';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { iconPng } from './icon.mjs';

const [out, wasm] = process.argv.slice(2);
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const page = join(root, 'web', 'page');

rmSync(out, { recursive: true, force: true });
mkdirSync(out, { recursive: true });
// The bundles' names carry a hash of their content, so a host may keep them
// for good; the page names them.
const bundled = {};
for (const entry of ['main.js', 'skcalc.css']) {
  const { metafile } = await build({
    entryPoints: { skcalc: join(page, entry) }, entryNames: '[name]-[hash]',
    bundle: true, format: 'esm', minify: true, target: ['es2022'], legalComments: 'none',
    outdir: out, metafile: true, logLevel: 'warning',
  });
  const file = Object.keys(metafile.outputs)[0].split('/').pop();
  bundled[file.endsWith('.js') ? 'skcalc.js' : 'skcalc.css'] = file;
}
// The boot script goes into the page's head, minified, and the page's
// content security policy allows exactly it, by its hash.
const { code: boot } = await transform(readFileSync(join(page, 'boot.js'), 'utf8'),
  { minify: true, target: 'es2022', legalComments: 'none' });
const bootScript = boot.trim();
writeFileSync(join(out, 'index.html'), readFileSync(join(page, 'index.html'), 'utf8')
  .replace('/* boot.js */', () => bootScript)
  .replace('@BOOT@', createHash('sha256').update(bootScript).digest('base64'))
  .replace('src="skcalc.js"', `src="${bundled['skcalc.js']}"`)
  .replace('href="skcalc.css"', `href="${bundled['skcalc.css']}"`));
copyFileSync(join(page, 'manifest.webmanifest'), join(out, 'manifest.webmanifest'));
copyFileSync(wasm, join(out, 'skcalc.wasm'));
for (const side of [192, 512]) writeFileSync(join(out, `icon-${side}.png`), iconPng(side));
// The project's licence with the notices of the C library and compiler
// routines linked into the program.
execFileSync(join(root, 'tools', 'license-text'), [join(out, 'LICENSE.txt'), 'wasi-libc', 'compiler-rt']);

// The worker stores what the page loads; its store is named after their content.
const stored = ['index.html', bundled['skcalc.js'], bundled['skcalc.css'], 'skcalc.wasm', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png'];
const digest = createHash('sha256');
for (const file of stored) digest.update(readFileSync(join(out, file)));
const worker = readFileSync(join(page, 'sw.js'), 'utf8')
  .replace('@BUILD@', digest.digest('hex').slice(0, 16))
  .replace('@FILES@', JSON.stringify(['./', ...stored]));
writeFileSync(join(out, 'sw.js'), worker);

const compressible = /\.(?:html|js|css|wasm|webmanifest|txt)$/;
for (const file of readdirSync(out).filter(name => compressible.test(name))) {
  const bytes = readFileSync(join(out, file));
  writeFileSync(join(out, `${file}.gz`), gzipSync(bytes, { level: 9 }));
  writeFileSync(join(out, `${file}.br`), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
}
