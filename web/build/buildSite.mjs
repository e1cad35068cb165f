// Builds the page as a static site: node web/build/buildSite.mjs OUT WASM
// The page holds all it needs to start: its boot script, its styles, the
// program (WASM) in a script of its own and its other scripts, each
// minified; beside it its manifest and icons, the service worker that
// stores exactly these files, the project's licence, and beside every text
// file a .br and a .gz copy for servers that send those. The icons are
// named after their content (icon-192.HASH.png), and every built file that
// names them names that; a page always runs the program of its own build,
// since it holds it.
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
  for (const name of readdirSync(out)) {
    rmSync(join(out, name), {
      recursive: true,
      // Every name is there, read from the folder a moment before.
      // Stryker disable next-line BooleanLiteral: force only lets a name that is not there pass
      force: true,
    });
  }
}
mkdirSync(out, { recursive: true });
// The mark is known by its name; its words are for a person who opens the folder.
// Stryker disable next-line StringLiteral: nothing reads the mark's words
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
for (const side of [192, 512]) named(`icon-${side}.png`, iconPng(side));
const renaming = new RegExp([...Object.keys(renamed)].map(name => name.replaceAll('.', '\\.')).join('|'), 'g');
const rename = text => text.replace(renaming, name => renamed[name]);

// The page holds all it needs before its first prompt, so that nothing
// stands between its own arrival and the start: a small boot script and
// its styles, bundled, in its head; after its body the program in base64
// (which the engines turn into bytes fast), then its other scripts in one
// bundle. Every one is minified, and the page's content security policy
// allows exactly these, by their hashes.
const bundled = {};
// esbuild's output is the same for 'iife' and for its own default, which for
// a bundle is iife; for the target es2022 and its default, since no source
// uses anything later; with no legal comment, and no warning, to leave out.
// Stryker disable next-line StringLiteral: esbuild bundles as iife by default
const scriptFormat = 'iife';
for (const [entry, format] of [['main.js', scriptFormat], ['skcalc.css', undefined]]) {
  const { outputFiles } = await build({
    // Stryker disable next-line ArrayDeclaration,StringLiteral: no source uses anything after es2022
    entryPoints: { skcalc: join(page, entry) }, bundle: true, format, minify: true, target: ['es2022'],
    // Stryker disable next-line StringLiteral: no source has a legal comment, and none warns
    legalComments: 'none', outdir: out, write: false, logLevel: 'warning',
  });
  // Without trim the element holds esbuild's last line end too, and the
  // policy the hash of that same text: no browser does anything otherwise.
  // Stryker disable next-line MethodExpression: a line end inside the element changes nothing a browser does
  bundled[entry] = rename(outputFiles[0].text.trim());
}
// readFileSync gives esbuild a buffer without 'utf8', which it reads as UTF-8.
// Stryker disable next-line MethodExpression,StringLiteral: a line end inside the element; UTF-8 either way
const minified = async file => (await transform(readFileSync(join(page, file), 'utf8'),
  // Stryker disable next-line StringLiteral: no source uses anything after es2022, nor has a legal comment
  { minify: true, target: 'es2022', legalComments: 'none' })).code.trim();
const bootScript = await minified('boot.js');
const programScript = (await minified('program.js')).replace('@MODULE@', () => readFileSync(wasm).toString('base64'));
const hash = text => sha256(text).digest('base64');
written['index.html'] = rename(readFileSync(join(page, 'index.html'), 'utf8'))
  .replace('@BOOT@', hash(bootScript))
  .replace('@PROGRAM@', hash(programScript))
  .replace('@MAIN@', hash(bundled['main.js']))
  .replace('@STYLE@', hash(bundled['skcalc.css']))
  .replace('/* boot.js */', () => bootScript)
  .replace('/* skcalc.css */', () => bundled['skcalc.css'])
  .replace('/* program.js */', () => programScript)
  .replace('/* main.js */', () => bundled['main.js']);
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

// Stryker disable next-line Regex: no name in the folder then holds these endings but at its end
const compressible = /\.(?:html|js|webmanifest|txt)$/;
for (const file of readdirSync(out).filter(name => compressible.test(name))) {
  const bytes = readFileSync(join(out, file));
  writeFileSync(join(out, `${file}.gz`), gzipSync(bytes, { level: 9 }));
  // Quality 11 is brotli's default, and the size hint changes no byte of these files.
  // Stryker disable next-line ObjectLiteral: the copies are the same bytes
  writeFileSync(join(out, `${file}.br`), brotliCompressSync(bytes, {
    // Stryker disable next-line ObjectLiteral: the copies are the same bytes
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
}
