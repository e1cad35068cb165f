// The page in each browser engine (engines.mjs): dialogues typed key by key,
// control characters, wide and combined characters, pasted text, the keys of
// a console, a second run, a reload with the server gone, screen readers
// (axe-core, the dialogue as text), the content security policy, a narrow
// window; a line typed before the program reads, a module that fails to load,
// a script that fails to run (the page served by a server of the test's own,
// its scripts changed and allowed by their new hashes), keys and drops sent
// as events, and small modules of the page's interface assembled with
// binaryen's wasm-as; the field's name in each engine's accessibility tree;
// the byte probe (WASM_BUILD/byteProbe.wasm) put on a page of its own, to
// compare what the console shows for each typed or pasted line with the bytes
// the program reads: lines at the edges of the console's reads; edits within
// a line, and the segmenter's work for a key in a long line; a field the
// browser filled or emptied, a page put back from the cache or reloaded; the
// focus taken by a selection or a click, keys typed while the page starts; in
// Chromium, which can emulate one, a phone; and the app's installability. A
// screenshot of the typical dialogue per engine goes to the screenshots'
// folder beside the site (session.mjs).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { KnownDevices } from 'puppeteer-core';
import { engineNames, startEngine } from './engines.mjs';
import { exitStatus, screen, shotFolder, startServer, stopServer, waitForScreen, webBuild } from './session.mjs';

const typicalScreen = 'S=2\nR=3\nN=4\nSK 24.00T=5\nTK 20.00';
const errorLine = number => new RegExp(`\\nRuntime error ${number} at [0-9A-F]{8}$`);
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// Keys one at a time: ⏎ Enter, ⌫ Backspace, ⇥ Tab, ⎋ Escape, ← and → the
// arrows, ⇱ Home, ^ and a letter that letter with Control; any other
// character typed as it is.
async function typeKeys(page, keys) {
  const named = { '⏎': 'Enter', '⌫': 'Backspace', '⇥': 'Tab', '⎋': 'Escape', '←': 'ArrowLeft', '→': 'ArrowRight',
    '⇱': 'Home' };
  const characters = [...keys];
  for (let i = 0; i < characters.length; i++) {
    if (named[characters[i]]) await page.press(named[characters[i]]);
    else if (characters[i] === '^') await page.control(characters[++i].toLowerCase());
    else await page.type(characters[i]);
  }
}

// Each with its bytes in the dialogue corpus, where the native program gives
// the same output and status.
const dialogues = [
  ['an answer that is no number', 'abc⏎', /^S=abc\nRuntime error 106 at [0-9A-F]{8}$/, 106],
  ['an answer beyond the double range', '1e400⏎', /^S=1e400\nRuntime error 205 at [0-9A-F]{8}$/, 205],
  ['Backspace taking back a digit', '23⌫⏎3⏎4⏎5⏎⏎', typicalScreen, 0],
  ['Backspace taking back a line that wrapped', `${'1'.repeat(120)}${'⌫'.repeat(119)}⏎3⏎4⏎5⏎⏎`,
    'S=1\nR=3\nN=4\nSK 12.00T=5\nTK 20.00', 0],
  ['Ctrl+Z ending the input: the missing answers are 0', '2⏎^Z', 'S=2\nR=^ZN=SK  0.00T=TK  0.00', 0],
  ['Ctrl+D in mid-line handing over the text so far, and reading going on', '2^D3⏎3⏎4⏎5⏎⏎',
    'S=23\nR=3\nN=4\nSK 276.00T=5\nTK 20.00', 0],
  ['Ctrl+D on an empty line ending the input', '2⏎3^D^D', 'S=2\nR=3N=SK  0.00T=TK  0.00', 0],
  ['Escape typing nothing', '1⎋2⏎3⏎4⏎5⏎⏎', 'S=12\nR=3\nN=4\nSK 144.00T=5\nTK 20.00', 0],
  ['Tab ending the answer, echoed to the next tab stop', '2⇥3⏎3⏎4⏎5⏎⏎',
    'S=2     3\nR=3\nN=4\nSK 24.00T=5\nTK 20.00', 0],
  ['a control character within the answer echoed in caret form and ending the number', '1^A2⏎3⏎4⏎5⏎⏎',
    'S=1^A2\nR=3\nN=4\nSK 12.00T=5\nTK 20.00', 0],
  ['Backspace taking back a control character whole', '1^A⌫2⏎3⏎4⏎5⏎⏎', 'S=12\nR=3\nN=4\nSK 144.00T=5\nTK 20.00', 0],
  ['a zero-width joiner after a digit shown by a stand-in and handed over', '5\u200d⏎',
    /^S=5\ufffd\nRuntime error 106 at [0-9A-F]{8}$/, 106],
  ['Backspace taking back a flag whole', '🇩🇪⌫2⏎3⏎4⏎5⏎⏎', typicalScreen, 0],
  ['Backspace taking back an emoji with its skin tone', '👍🏽⌫2⏎3⏎4⏎5⏎⏎', typicalScreen, 0],
  ['Backspace taking back a wide character and both its cells', '中⌫2⏎3⏎4⏎5⏎⏎', typicalScreen, 0],
  ['Backspace taking back a letter with its combining accent', 'e\u0301⌫2⏎3⏎4⏎5⏎⏎', typicalScreen, 0],
  ['a wide character handed over as its UTF-8 bytes', '中⏎', /^S=中\nRuntime error 106 at [0-9A-F]{8}$/, 106],
];

// Pasted text: each with its bytes in the dialogue corpus too.
const pastes = [
  ['a pasted dialogue arrives line by line', '2\r\n3\r\n4\r\n5\r\n\r\n', typicalScreen, 0],
  ['a Tab-separated row pasted: Tab ends the token, as on a console', '2\t3\n3\n4\n5\n\n',
    'S=2     3\nR=3\nN=4\nSK 24.00T=5\nTK 20.00', 0],
  ['a pasted 8-bit control character within the answer is shown by a stand-in, not obeyed', '1\u009b2D9\r\n3\r\n4\r\n5\r\n\r\n',
    /^S=1\ufffd2D9\nRuntime error 106 at [0-9A-F]{8}$/, 106],
  ['a pasted escape sequence within the answer is handed over and shown in caret form, not obeyed', '1\x1b[2D9\r\n3\r\n4\r\n5\r\n\r\n',
    'S=1^[[2D9\nR=3\nN=4\nSK 12.00T=5\nTK 20.00', 0],
  ['a pasted dialogue with lone CRs arrives line by line', '2\r3\r4\r5\r\r', typicalScreen, 0],
];

// The byte probe's table. Each text is typed key by key and pasted, with a 2
// after it, and again with Backspace before the 2, which must take back
// exactly the last character the user sees. Both what the console then shows
// after the probe's prompt "> " and the bytes it answers with (before the CR
// LF) must be exactly these. ESC has no key: Escape types nothing.
const longLine = '1'.repeat(130);
const persian = 'می\u200cخواهم';
const byteCases = [
  // [name, text, shown with 2, its bytes, shown after Backspace and 2, its bytes, typed too]
  ['Tab', '1\t', '1     2', '31 09 32', '12', '31 32', true],
  ['^A', '1\x01', '1^A2', '31 01 32', '12', '31 32', true],
  ['^A then Tab, to the tab stop after the caret form', '1\x01\t', '1^A   2', '31 01 09 32', '1^A2', '31 01 32', true],
  ['^A ^B ^E then Tab', '\x01\x02\x05\t', '^A^B^E        2', '01 02 05 09 32', '^A^B^E2', '01 02 05 32', false],
  ['U+009B', '1\u009b', '1\ufffd2', '31 C2 9B 32', '12', '31 32', true],
  ['ESC', '1\x1b', '1^[2', '31 1B 32', '12', '31 32', false],
  ['U+200D after a digit', '5\u200d', '5\ufffd2', '35 E2 80 8D 32', '52', '35 32', true],
  ['a flag', '🇩🇪', '🇩🇪2', 'F0 9F 87 A9 F0 9F 87 AA 32', '2', '32', true],
  ['👍🏽', '👍🏽', '👍🏽2', 'F0 9F 91 8D F0 9F 8F BD 32', '2', '32', true],
  ['an emoji ZWJ sequence', '👨\u200d👩\u200d👧', '👨\u200d👩\u200d👧2',
    'F0 9F 91 A8 E2 80 8D F0 9F 91 A9 E2 80 8D F0 9F 91 A7 32', '2', '32', true],
  ['कि', 'कि', 'कि2', 'E0 A4 95 E0 A4 BF 32', '2', '32', true],
  ['e + U+0301', 'e\u0301', 'e\u03012', '65 CC 81 32', '2', '32', true],
  ['中', '中', '中2', 'E4 B8 AD 32', '2', '32', true],
  ['a line longer than one read of 128 bytes', longLine, `${longLine}2`, `${'31 '.repeat(130)}32`,
    `${longLine.slice(1)}2`, `${'31 '.repeat(129)}32`, true],
  // DEL in caret form; the joiners of scripts that join their letters kept
  // where they join, a stand-in elsewhere.
  ['DEL, in caret form', '1\x7f', '1^?2', '31 7F 32', '12', '31 32', false],
  ['DEL and a control character, each in caret form', '\x7f\x01', '^?^A2', '7F 01 32', '^?2', '7F 32', false],
  ['the Persian non-joiner within a word', persian, `${persian}2`,
    'D9 85 DB 8C E2 80 8C D8 AE D9 88 D8 A7 D9 87 D9 85 32', `${persian.slice(0, -1)}2`,
    'D9 85 DB 8C E2 80 8C D8 AE D9 88 D8 A7 D9 87 32', true],
  ['a Devanagari half form: the joiner after the virama', 'क्\u200dष', 'क्\u200dष2',
    'E0 A4 95 E0 A5 8D E2 80 8D E0 A4 B7 32', '2', '32', true],
  ['a Malayalam chillu: virama and joiner at the end of the word', 'ന്\u200d', 'ന്\u200d2',
    'E0 B4 A8 E0 B5 8D E2 80 8D 32', '2', '32', true],
  ['a non-joiner after a Latin letter, which it changes nothing of, by a stand-in', 'a\u200c', 'a\ufffd2',
    '61 E2 80 8C 32', 'a2', '61 32', true],
];
// The same texts as keys for typeKeys.
const keysOf = text => text.replace(/\t/g, '⇥').replace(/[\x01-\x1a]/g, c => `^${String.fromCharCode(c.charCodeAt(0) + 0x40)}`);
// Lines pasted with their line breaks: [name, pasted, then typed, the probe's lines as [shown, bytes]].
const linePastes = [
  ['CR LF', '1\r\n2\r\n', '', [['1', '31'], ['2', '32']]],
  ['lone CR', '1\r2\r', '', [['1', '31'], ['2', '32']]],
  ['CR LF, then Backspace in the last line', '1\r\n2', '⌫3⏎', [['1', '31'], ['3', '33']]],
  ['lone CR, then Backspace in the last line', '1\r👍🏽', '⌫3⏎', [['1', '31'], ['3', '33']]],
];
// Lines at the edges of the console's buffer: a read takes at most 128
// bytes, so a line of 128 with its CR LF fills one read exactly, and one of
// 129 leaves its LF to the next. Each is typed and pasted, then a line after
// it, which the program must read too.
const bufferLines = [
  ['125 bytes (127 with CR LF)', '1'.repeat(125)],
  ['126 bytes (128 with CR LF)', '1'.repeat(126)],
  ['126 bytes ending in 中 (128 with CR LF)', `${'1'.repeat(123)}中`],
  ['126 bytes ending in 👍 (128 with CR LF)', `${'1'.repeat(122)}👍`],
  ['127 bytes (129 with CR LF: LF read alone)', '1'.repeat(127)],
  ['127 bytes ending in 中 (129 with CR LF)', `${'1'.repeat(124)}中`],
  ['128 bytes (a read of the text alone)', '1'.repeat(128)],
  ['128 bytes, 中 its last three', `${'1'.repeat(125)}中`],
  ['129 bytes', '1'.repeat(129)],
  ['129 bytes, 中 across the end of the first read', `${'1'.repeat(126)}中`],
  ['129 bytes, é across the end of the first read', `${'1'.repeat(127)}é`],
  ['129 bytes, 👍 across the end of the first read', `${'1'.repeat(125)}👍`],
];
// Hex of a text's UTF-8 bytes, as the probe writes them.
const hexOf = text => [...Buffer.from(text)].map(byte => byte.toString(16).toUpperCase().padStart(2, '0')).join(' ');
// Edits away from the end of the line, which join or part the units around
// them, and Tabs whose blanks change behind them, all typed: [name, keys,
// shown, bytes]. The field must show the line so before Enter hands it over.
const editsWithin = [
  ['a letter typed before a lone combining mark joins it', '\u0301←e2', 'e\u03012', '65 CC 81 32'],
  ['a regional indicator typed before another makes a flag', '🇪←🇩2', '🇩🇪2', 'F0 9F 87 A9 F0 9F 87 AA 32'],
  ['a ZWJ typed between two emoji joins them', '👨👩←\u200d', '👨\u200d👩', 'F0 9F 91 A8 E2 80 8D F0 9F 91 A9'],
  ['Backspace on a control character between a letter and a mark: they join', 'e^A\u0301←⌫2', 'e\u03012',
    '65 CC 81 32'],
  ['a digit typed at the start: the Tab behind it shrinks', '1⇥2⇱3', '31    2', '33 31 09 32'],
  ['a wide character typed at the start: the Tab behind it shrinks by two', '1⇥2⇱中', '中1   2',
    'E4 B8 AD 31 09 32'],
  // The first and the last character of a block of wide ones: each two cells.
  ...[['Hangul syllables', '가힣'], ['CJK compatibility ideographs', '\ufa0e\ufa0f'],
    ['CJK compatibility forms', '︰﹏']].map(([block, pair]) => [
    `two wide ${block} typed at the start: the Tab behind them shrinks by four`, `1⇥2⇱${pair}`, `${pair}1 2`,
    `${hexOf(pair)} 31 09 32`]),
  ['a Tab typed at the start: the next Tab moves on a stop', '1⇥2⇱⇥', '      1       2', '09 31 09 32'],
  ['the first character of a line of Tabs taken back: each Tab after it is shown anew', '1⇥⇥2⇱→⌫',
    `${' '.repeat(14)}2`, '09 09 32'],
];
// What a browser does to the field on its own, with no event, as when it
// restores a form: [name, typed, the field's text then, typed after, the
// line read].
const fieldsRestored = [
  ['emptied by the browser, then Enter', '45', '', '⏎', ''],
  ['filled by the browser with another line, then Enter', '45', '78', '⏎', '78'],
  ['emptied by the browser, then typed into', '45', '', '6⏎', '6'],
  ['filled by the browser, then Backspace', '45', '789', '⌫⏎', '78'],
  ['filled by the browser, then Ctrl+D handing it over', '', '78', '^D⏎', '78'],
];
// The focus taken from the field: [name, typed, what takes it, whether a
// selection is left (null: not asked), typed after (or what is done after),
// shown, the line read]. The keys after reach the program all the same.
const dragOutput = page => page.drag('#screen span');
const focusLost = [
  ['output selected with the mouse, then digits', '', dragOutput, true, '45⏎', '45', '45'],
  ['output selected with the mouse, then Enter', '7', dragOutput, true, '⏎', '7', '7'],
  ['output selected with the mouse, then Backspace', '78', dragOutput, true, '⌫⏎', '7', '7'],
  ['output selected with the mouse, then a control key', '7', dragOutput, true, '^A⏎', '7^A', '7\x01'],
  ['a click on the heading', '7', page => page.click('h1'), false, '8⏎', '78', '78'],
  ['the field blurred', '7', page => page.evaluate(() => document.getElementById('line').blur()), false, '8⏎', '78', '78'],
  ['a click on the output after a selection', '7', async page => {
    await dragOutput(page);
    await page.click('#screen');
  }, null, '8⏎', '78', '78'],
  ['output selected with the mouse, then a paste by keys', '12', async page => {
    await page.evaluate(() => document.getElementById('line').select());
    await page.control('x');
    await dragOutput(page);
  }, true, async page => {
    await pasteKeys(page);
    await typeKeys(page, '⏎');
  }, '12', '12'],
];
// A text as a pattern that matches only itself.
const literally = text => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const buildSite = new URL('../../../web/build/buildSite.mjs', import.meta.url).pathname;
const probeSite = mkdtempSync(join(tmpdir(), 'skcalc-byte-probe-'));
execFileSync('node', [buildSite, probeSite, join(process.env.WASM_BUILD ?? 'build-wasm', 'byteProbe.wasm')]);
after(() => rmSync(probeSite, { recursive: true, force: true }));

// Small modules of the page's interface, each on a site of its own. The
// writer writes 中 in two writes, split within its bytes, then the errno
// fdstat gives for descriptor -1 as a digit (8: not a descriptor). The
// reader reads, and lacks asyncify's exports.
const interfaceExports = `
  (func (export "reportTrap") (param i32))
  (func (export "asyncifyBufferAddress") (result i32) (i32.const 1024))
  (func (export "asyncifyBufferSize") (result i32) (i32.const 1024))`;
const asyncifyExports = `
  (func (export "asyncify_get_state") (result i32) (i32.const 0))
  (func (export "asyncify_start_unwind") (param i32))
  (func (export "asyncify_stop_unwind"))
  (func (export "asyncify_start_rewind") (param i32))
  (func (export "asyncify_stop_rewind"))`;
const modules = {
  writer: `(module
  (import "wasi_snapshot_preview1" "fd_write" (func $fd_write (param i32 i32 i32 i32) (result i32)))
  (import "wasi_snapshot_preview1" "fd_fdstat_get" (func $fdstat (param i32 i32) (result i32)))
  (import "wasi_snapshot_preview1" "proc_exit" (func $exit (param i32)))
  (memory (export "memory") 1)
  (data (i32.const 16) "\\e4\\b8\\ad=")
  (func $write (param $at i32) (param $length i32)
    (i32.store (i32.const 0) (local.get $at))
    (i32.store (i32.const 4) (local.get $length))
    (drop (call $fd_write (i32.const 1) (i32.const 0) (i32.const 1) (i32.const 8))))
  (func (export "_start")
    (call $write (i32.const 16) (i32.const 2))
    (call $write (i32.const 18) (i32.const 2))
    (i32.store8 (i32.const 20) (i32.add (i32.const 48) (call $fdstat (i32.const -1) (i32.const 64))))
    (call $write (i32.const 20) (i32.const 1))
    (call $exit (i32.const 0)))${interfaceExports}${asyncifyExports})`,
  reader: `(module
  (import "wasi_snapshot_preview1" "fd_read" (func $fd_read (param i32 i32 i32 i32) (result i32)))
  (memory (export "memory") 1)
  (func (export "_start")
    (i32.store (i32.const 0) (i32.const 16))
    (i32.store (i32.const 4) (i32.const 16))
    (drop (call $fd_read (i32.const 0) (i32.const 0) (i32.const 1) (i32.const 8))))${interfaceExports})`,
};
const moduleSites = {};
for (const [name, text] of Object.entries(modules)) {
  const folder = mkdtempSync(join(tmpdir(), `skcalc-${name}-`));
  writeFileSync(join(folder, 'module.wat'), text);
  execFileSync('wasm-as', [join(folder, 'module.wat'), '-o', join(folder, 'module.wasm')]);
  moduleSites[name] = join(folder, 'site');
  execFileSync('node', [buildSite, moduleSites[name], join(folder, 'module.wasm')]);
  after(() => rmSync(folder, { recursive: true, force: true }));
}

// The built page with one of its scripts (0 the boot script in its head, 1
// the program's after its body, 2 the page's own after that) changed by
// `edit`, and its policy changed with it to allow the script's new hash in
// place of the old; `page` the page to change, when not the built one.
function pageWith(index, edit, folder = webBuild, page = readFileSync(join(folder, 'index.html'), 'utf8')) {
  const script = [...page.matchAll(/<script>([\s\S]*?)<\/script>/g)][index][1];
  const changed = edit(script);
  const hash = text => createHash('sha256').update(text).digest('base64');
  return page.replace(script, () => changed).replace(hash(script), () => hash(changed));
}

// The program's script, its module made ready only when the page's
// skcalcRelease() is called, as on an engine slow to compile it.
const heldProgram = program => `${program};globalThis.skcalcProgram=` +
  'new Promise(resolve=>{globalThis.skcalcRelease=resolve}).then(()=>globalThis.skcalcLoad())';

// The page's own script, run only when the page's skcalcRunPage() is
// called, as on a page whose last bytes are slow to come.
const heldPage = script => `globalThis.skcalcRunPage=()=>{${script}}`;

// A server of the test's own for a built site, on a free port, which
// answers with `page` for the page and with the site's file for any other.
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
function startPageServer(page, folder = webBuild) {
  const server = createServer((request, response) => {
    const file = new URL(request.url, 'http://localhost').pathname.slice(1) || 'index.html';
    let bytes = null;
    try {
      if (file === 'index.html') bytes = page;
      else if (!file.includes('/')) bytes = readFileSync(join(folder, file));
    } catch {}
    response.writeHead(bytes ? 200 : 404, { 'Content-Type': types[extname(file)] ?? 'text/plain', 'Cache-Control': 'no-store' });
    response.end(bytes);
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1',
    () => resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() })));
}

// A paste of what the clipboard holds by the keys a person presses:
// Shift+Insert in Firefox, which takes no synthetic paste, Ctrl+V elsewhere.
async function pasteKeys(page) {
  if (page.engine !== 'firefox') return page.control('v');
  await page.page.keyboard.down('Shift');
  await page.page.keyboard.press('Insert');
  await page.page.keyboard.up('Shift');
}

// What the clipboard holds, pasted into a text area of its own.
async function clipboardText(page) {
  await page.evaluate(() => {
    const reader = document.createElement('textarea');
    reader.id = 'clipboard-reader';
    reader.setAttribute('aria-label', 'clipboard');
    document.body.append(reader);
    reader.focus();
  });
  await pasteKeys(page);
  return page.evaluate(() => {
    const reader = document.getElementById('clipboard-reader');
    reader.remove();
    return reader.value;
  });
}

// An event sent to the field as the engine would send it.
function sendToField(page, kind, init) {
  return page.evaluate((kind, init) => {
    const field = document.getElementById('line');
    if (kind === 'drop') {
      const dataTransfer = new DataTransfer();
      dataTransfer.setData('text/plain', init.text);
      field.dispatchEvent(new DragEvent('drop', { dataTransfer, bubbles: true, cancelable: true }));
    } else {
      field.dispatchEvent(new KeyboardEvent(kind, { bubbles: true, cancelable: true, ...init }));
    }
  }, kind, init);
}

for (const engineName of engineNames) {
  describe(engineName, () => {
    let server;
    let engine;

    before(async () => {
      server = await startServer();
      engine = await startEngine(engineName);
    });

    after(async () => {
      if (engine) await engine.close();
      if (server) await stopServer(server);
    });

    async function openPage(url = server.url) {
      const page = await engine.newPage();
      await page.goto(url);
      await waitForScreen(page, 'S=');
      await page.click('#console');
      return page;
    }

    async function axeFindings(page) {
      await page.evaluateScript(`${axeSource}\nglobalThis.axe = axe;`);
      return page.evaluate(async () => {
        const results = await axe.run(document, { resultTypes: ['violations', 'incomplete'] });
        return [...results.violations, ...results.incomplete]
          .map(rule => `${rule.id}: ${rule.nodes.map(node => node.target.join(' ')).join(', ')}`);
      });
    }

    test('the typical dialogue typed key by key: each prompt, the echo, the results', async () => {
      const page = await openPage();
      const steps = [
        ['2⏎', 'S=2\nR='],
        ['3⏎', 'S=2\nR=3\nN='],
        ['4⏎', 'S=2\nR=3\nN=4\nSK 24.00T='],
        ['5⏎', typicalScreen],
      ];
      for (const [keys, shown] of steps) {
        await typeKeys(page, keys);
        await waitForScreen(page, shown);
      }
      assert.equal(await page.evaluate(() => document.querySelector('#status[data-exit-status]')), null,
        'the program waits for the last Enter');
      await typeKeys(page, '⏎');
      assert.equal(await exitStatus(page), 0);
      await waitForScreen(page, typicalScreen);
      await page.screenshot(join(shotFolder(), `typical-dialogue-${engineName}.png`));
      await page.close();
    });

    for (const [name, keys, shown, status] of dialogues) {
      test(name, async () => {
        const page = await openPage();
        await typeKeys(page, keys);
        assert.equal(await exitStatus(page), status);
        await waitForScreen(page, shown);
        await page.close();
      });
    }

    for (const [name, text, shown, status] of pastes) {
      test(name, async () => {
        const page = await openPage();
        await page.paste(text);
        assert.equal(await exitStatus(page), status);
        await waitForScreen(page, shown);
        await page.close();
      });
    }

    // What an on-screen keyboard sends: text inserted into the field as the
    // browser inserts it, Enter and Backspace as beforeinput events with no
    // key. Chromium also gets them from its own input emulation below.
    test('text, Enter and Backspace sent as input events, as a phone keyboard sends them', async () => {
      const page = await openPage();
      const send = (kind, data) => page.evaluate((kind, data) => {
        const field = document.getElementById('line');
        if (kind === 'text') document.execCommand('insertText', false, data);
        else field.dispatchEvent(new InputEvent('beforeinput', { inputType: kind, bubbles: true, cancelable: true }));
      }, kind, data);
      await send('text', '2');
      await send('text', '3');
      await send('deleteContentBackward');
      await send('insertLineBreak');
      for (const answer of ['3', '4', '5']) {
        await send('text', answer);
        await send('insertParagraph');
      }
      await waitForScreen(page, typicalScreen);
      await send('insertLineBreak');
      assert.equal(await exitStatus(page), 0);
      await page.close();
    });

    test('Ctrl+C ending the run at once, with no error line, the status saying so', async () => {
      const page = await openPage();
      await typeKeys(page, '2⏎3^C');
      assert.equal(await exitStatus(page), 'interrupted');
      await waitForScreen(page, 'S=2\nR=3^C');
      assert.equal(await page.evaluate(() => document.getElementById('status').textContent), 'Interrupted by Ctrl+C');
      await page.close();
    });

    test('Ctrl+C with text selected copies it and the run goes on', async () => {
      const page = await openPage();
      await typeKeys(page, '2⏎');
      await waitForScreen(page, 'S=2\nR=');
      await page.evaluate(() => getSelection().selectAllChildren(document.getElementById('screen')));
      await page.control('c');
      assert.match(await clipboardText(page), /^S=2\r?\nR=\s*$/);
      await page.click('#console');
      await typeKeys(page, '3⏎4⏎5⏎⏎');
      assert.equal(await exitStatus(page), 0);
      await waitForScreen(page, typicalScreen);
      await page.close();
    });

    test('a line typed before the program reads: kept, then handed over and echoed after the prompt', async () => {
      const site = await startPageServer(pageWith(1, heldProgram));
      const page = await engine.newPage();
      try {
        await page.goto(site.url);
        await page.click('#console');
        await typeKeys(page, '2⏎3⏎');
        assert.equal(await screen(page), '', 'nothing shown before the program writes');
        await page.evaluate(() => globalThis.skcalcRelease());
        await waitForScreen(page, 'S=2\nR=3\nN=');
        // Registered once the program has shown its prompt.
        await page.waitFor(async () => Boolean(await navigator.serviceWorker.getRegistration()));
        await typeKeys(page, '4⏎5⏎⏎');
        assert.equal(await exitStatus(page), 0);
        await waitForScreen(page, typicalScreen);
      } finally {
        await page.close();
        site.close();
      }
    });

    test('a program that fails to load: the console says so, and the next run loads it again', async () => {
      const site = await startPageServer(pageWith(1, program =>
        `${program};(globalThis.skcalcProgram=Promise.reject(new Error('not loaded'))).catch(()=>{})`));
      const page = await engine.newPage();
      try {
        await page.goto(site.url);
        await page.waitFor(() => document.getElementById('status') !== null);
        assert.equal(await page.evaluate(() => document.getElementById('status').textContent),
          'The program could not run: not loaded');
        await page.click('#again');
        await waitForScreen(page, 'S=');
        await page.click('#console');
        await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
        assert.equal(await exitStatus(page), 0);
      } finally {
        await page.close();
        site.close();
      }
    });

    // A module the engine refuses, on a page whose own script comes late:
    // the failure is shown by the run, and is no rejection left unhandled
    // meanwhile.
    test('a program the engine cannot compile: the console says so, no rejection unhandled', async () => {
      const site = await startPageServer(pageWith(2, heldPage, webBuild, pageWith(1, program =>
        "globalThis.skcalcUnhandled=[];addEventListener('unhandledrejection',event=>" +
        `skcalcUnhandled.push(String(event.reason)));${program.replace(/(["'])AGFzbQ[A-Za-z0-9+/=]*\1/,
          '"AGFzbQ=="')}`)));
      const page = await engine.newPage();
      try {
        await page.goto(site.url);
        await page.waitFor(() => document.readyState === 'complete');
        await new Promise(resolve => setTimeout(resolve, 200));
        await page.evaluate(() => globalThis.skcalcRunPage());
        await page.waitFor(() => document.getElementById('status') !== null);
        assert.match(await page.evaluate(() => document.getElementById('status').textContent),
          /^The program could not run: /);
        assert.deepEqual(await page.evaluate(() => globalThis.skcalcUnhandled), []);
      } finally {
        await page.close();
        site.close();
      }
    });

    // Uint8Array.fromBase64 is new: an engine without it has the program's
    // bytes decoded by atob.
    test('an engine with no Uint8Array.fromBase64: the program decoded all the same', async () => {
      const site = await startPageServer(pageWith(1, program => `delete Uint8Array.fromBase64;${program}`));
      const page = await engine.newPage();
      try {
        await page.goto(site.url);
        await waitForScreen(page, 'S=');
        await page.click('#console');
        await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
        assert.equal(await exitStatus(page), 0);
        await waitForScreen(page, typicalScreen);
      } finally {
        await page.close();
        site.close();
      }
    });

    // The page's script failing before it starts the program: as it is
    // read, or once the document is read.
    for (const [when, script] of [['as it is read', "throw new Error('broken')"],
      ['once the document is read', "addEventListener('DOMContentLoaded',()=>{throw new Error('broken')})"]]) {
      test(`the page's script failing to run ${when} leaves a message in the console`, async () => {
        const site = await startPageServer(pageWith(2, () => script));
        const page = await engine.newPage();
        try {
          await page.goto(site.url);
          await waitForScreen(page, /^The page could not start: .*Reload the page to try again\.$/);
        } finally {
          await page.close();
          site.close();
        }
      });
    }

    test('the Enter that ends an IME composition (keyCode 229) hands nothing over', async () => {
      const page = await openPage();
      await typeKeys(page, '2');
      await sendToField(page, 'keydown', { key: 'Enter', keyCode: 229 });
      await typeKeys(page, '3⏎');
      await waitForScreen(page, 'S=23\nR=');
      await page.close();
    });

    test('the control keys on a layout without Latin letters, known by their place', async () => {
      const page = await openPage();
      await typeKeys(page, '2⏎');
      await waitForScreen(page, 'S=2\nR=');
      await sendToField(page, 'keydown', { key: 'в', code: 'KeyD', ctrlKey: true });
      await waitForScreen(page, 'S=2\nR=N=SK  0.00T=TK  0.00');
      assert.equal(await exitStatus(page), 0);
      await page.close();
      const second = await openPage();
      await typeKeys(second, '2');
      await sendToField(second, 'keydown', { key: 'с', code: 'KeyC', ctrlKey: true });
      assert.equal(await exitStatus(second), 'interrupted');
      await waitForScreen(second, 'S=2^C');
      await second.close();
    });

    test('dropped text goes in as pasted, each line break an Enter', async () => {
      const page = await openPage();
      await sendToField(page, 'drop', { text: '2\n3\r\n4\n5\n\n' });
      assert.equal(await exitStatus(page), 0);
      await waitForScreen(page, typicalScreen);
      await page.close();
    });

    test('Escape then a click, then Tab: the Tab is typed', async () => {
      const page = await openPage();
      await typeKeys(page, '2⎋');
      await page.click('#console');
      await typeKeys(page, '⇥3⏎4⏎5⏎6⏎⏎');
      assert.equal(await exitStatus(page), 0);
      await waitForScreen(page, 'S=2     3\nR=4\nN=5\nSK 40.00T=6\nTK 30.00');
      await page.close();
    });

    test('output is appended to the log as new text, never rewritten', async () => {
      const page = await openPage();
      await page.evaluate(() => {
        window.removedText = [];
        new MutationObserver(records => {
          for (const record of records)
            for (const node of record.removedNodes) window.removedText.push(node.textContent);
        }).observe(document.getElementById('screen'), { childList: true, subtree: true, characterData: true });
        window.changedText = 0;
        new MutationObserver(records => { window.changedText += records.length; })
          .observe(document.getElementById('screen'), { characterData: true, subtree: true });
      });
      await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
      assert.equal(await exitStatus(page), 0);
      assert.deepEqual(await page.evaluate(() => [window.removedText, window.changedText]), [[], 0]);
      await page.close();
    });

    describe("modules of the page's interface", () => {
      const servers = {};

      before(async () => {
        for (const [name, folder] of Object.entries(moduleSites)) servers[name] = await startServer(folder);
      });

      after(async () => {
        for (const server of Object.values(servers)) await stopServer(server);
      });

      test('a character split across two writes shown whole; descriptor -1 is no descriptor', async () => {
        const page = await engine.newPage();
        await page.goto(servers.writer.url);
        assert.equal(await exitStatus(page), 0);
        await waitForScreen(page, '中=8');
        await page.close();
      });

      test('a module without asyncify: the console says the page cannot run it', async () => {
        const page = await engine.newPage();
        await page.goto(servers.reader.url);
        await page.waitFor(() => document.getElementById('status') !== null);
        assert.match(await page.evaluate(() => document.getElementById('status').textContent),
          /^The program could not run: the module cannot wait for input on this page: it lacks asyncify_get_state, /);
        await page.close();
      });
    });

    test("the field named after the prompt it answers, in the engine's accessibility tree", async () => {
      const page = await openPage();
      for (const [keys, shown, name] of [['', 'S=', 'Answer to S='], ['2⏎', 'S=2\nR=', 'Answer to R='],
        ['3⏎4⏎', 'S=2\nR=3\nN=4\nSK 24.00T=', 'Answer to SK 24.00T=']]) {
        await typeKeys(page, keys);
        await waitForScreen(page, shown);
        assert.equal(await page.elementNamed('textbox', name), 'line', name);
      }
      await page.close();
    });

    test('the button starts a second run', async () => {
      const page = await openPage();
      await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
      assert.equal(await exitStatus(page), 0);
      await page.click('#again');
      await waitForScreen(page, 'S=');
      assert.deepEqual(await page.evaluate(() => [document.getElementById('status'), document.getElementById('again').hidden]),
        [null, true], 'the last run\'s status and the button gone');
      await typeKeys(page, 'abc⏎');
      assert.equal(await exitStatus(page), 106);
      await waitForScreen(page, errorLine(106));
      await page.close();
    });

    test('the dialogue as text for a screen reader, and axe-core finding nothing', async () => {
      const page = await openPage();
      assert.deepEqual(await axeFindings(page), [], 'at the first prompt');
      await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
      assert.equal(await exitStatus(page), 0);
      const log = await page.evaluate(() => {
        const screen = document.getElementById('screen');
        return {
          role: screen.getAttribute('role'), live: screen.getAttribute('aria-live'),
          lines: [...screen.querySelectorAll('span')].map(line => line.textContent),
          // The exit status is announced once: the log is the page's one live region.
          liveRegions: document.querySelectorAll('[aria-live], [role=status], [role=alert], [role=log], output').length,
        };
      });
      assert.deepEqual(log, { role: 'log', live: 'polite', lines: ['S=2', 'R=3', 'N=4', 'SK 24.00T=5', 'TK 20.00', 'Exit status 0'],
        liveRegions: 1 });
      assert.deepEqual(await axeFindings(page), [], 'after a run');
      await page.click('#again');
      await waitForScreen(page, 'S=');
      await typeKeys(page, 'abc⏎');
      assert.equal(await exitStatus(page), 106);
      const lines = await page.evaluate(() => [...document.querySelectorAll('#screen span')].map(line => line.textContent));
      assert.match(lines.join('\n'), /^S=abc\nRuntime error 106 at [0-9A-F]{8}\nExit status 106$/);
      await page.close();
    });

    test('the keyboard alone: Tab is typed into the console, Escape then Tab leaves it', async () => {
      const page = await openPage();
      const focused = () => document.activeElement.id || document.activeElement.tagName;
      await typeKeys(page, '2⇥');
      assert.equal(await page.evaluate(focused), 'line');
      await page.press('Escape');
      await page.press('Tab');
      // No element follows the console while the program runs: the focus
      // goes to the browser's own controls, which WebKitGTK's MiniBrowser
      // under automation does not take. There the Tab must not be typed.
      if (engineName !== 'webkit') assert.notEqual(await page.evaluate(focused), 'line');
      await page.click('#console');
      await typeKeys(page, '3⏎4⏎5⏎6⏎⏎');
      assert.equal(await exitStatus(page), 0);
      await waitForScreen(page, 'S=2     3\nR=4\nN=5\nSK 40.00T=6\nTK 30.00');
      await page.close();
    });

    test('once loaded, the page reloads and runs with the server gone', async () => {
      const folder = await startServer();
      const page = await engine.newPage();
      await page.goto(folder.url);
      // Active once it has stored the site's files.
      await page.waitFor(async () => Boolean((await navigator.serviceWorker.getRegistration())?.active));
      await stopServer(folder);
      await page.reload();
      await waitForScreen(page, 'S=');
      await page.click('#console');
      await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
      assert.equal(await exitStatus(page), 0);
      await waitForScreen(page, typicalScreen);
      await page.close();
    });

    describe('the byte probe: what the console shows is what the program reads', () => {
      let probeServer;
      let page;

      before(async () => {
        probeServer = await startServer(probeSite);
      });

      after(async () => {
        if (page) await page.close();
        if (probeServer) await stopServer(probeServer);
      });

      // The console as it stands at the probe's prompt, with the field empty
      // and the run going on; a page that shows anything else, or much, or
      // is another, is loaded again.
      async function atPrompt() {
        const running = page && await page.evaluate(url => location.href === url
          && !document.querySelector('#screen > #status'), probeServer.url);
        const shown = running && await screen(page);
        if (shown && shown.endsWith('>') && shown.length < 4000) return shown;
        page ??= await engine.newPage();
        await page.goto(probeServer.url);
        await waitForScreen(page, '>');
        await page.click('#console');
        return '>';
      }

      const hexLine = bytes => `${bytes} 0D 0A`.trim();
      const answered = lines => lines.map(([shown, bytes]) => `${` ${shown}`.trimEnd()}\n${hexLine(bytes)}\n>`).join('');

      for (const [name, text, shown, bytes, shownBack, bytesBack, typed] of byteCases) {
        const ways = [
          ['pasted', async () => page.paste(`${text}2\r\n`), shown, bytes],
          ['pasted, then Backspace', async () => {
            await page.paste(text);
            await typeKeys(page, '⌫2⏎');
          }, shownBack, bytesBack],
        ];
        if (typed) {
          ways.push(['typed', () => typeKeys(page, `${keysOf(text)}2⏎`), shown, bytes]);
          ways.push(['typed, then Backspace', () => typeKeys(page, `${keysOf(text)}⌫2⏎`), shownBack, bytesBack]);
        }
        for (const [way, enter, expectedShown, expectedBytes] of ways) {
          test(`${name}, ${way}`, async () => {
            const before = await atPrompt();
            await enter();
            await waitForScreen(page, before + answered([[expectedShown, expectedBytes]]));
          });
        }
      }

      test('a line cut, then pasted back: the same bytes, not its shown form', async () => {
        const before = await atPrompt();
        await typeKeys(page, '1^A⇥2');
        await page.evaluate(() => document.getElementById('line').select());
        await page.control('x');
        assert.equal(await page.evaluate(() => document.getElementById('line').value), '');
        assert.equal(await clipboardText(page), '1\x01\t2');
        await page.click('#console');
        await pasteKeys(page);
        await typeKeys(page, '⏎');
        await waitForScreen(page, before + answered([['1^A   2', '31 01 09 32']]));
      });

      for (const [name, pasted, typed, lines] of linePastes) {
        test(`lines pasted with ${name}`, async () => {
          const before = await atPrompt();
          await page.paste(pasted);
          await typeKeys(page, typed);
          await waitForScreen(page, before + answered(lines));
        });
      }

      for (const [name, text] of bufferLines) {
        for (const [way, enter] of [['typed', () => typeKeys(page, `${text}⏎`)], ['pasted', () => page.paste(`${text}\r\n`)]]) {
          test(`a line of ${name}, ${way}, and a line after it`, async () => {
            const before = await atPrompt();
            await enter();
            await typeKeys(page, '2⏎');
            await waitForScreen(page, before + answered([[text, hexOf(text)], ['2', '32']]));
          });
        }
      }

      for (const [name, keys, shown, bytes] of editsWithin) {
        test(name, async () => {
          const before = await atPrompt();
          await typeKeys(page, keys);
          await waitForScreen(page, `${before} ${shown}`.trimEnd());
          await typeKeys(page, '⏎');
          await waitForScreen(page, before + answered([[shown, bytes]]));
        });
      }

      // Edits anywhere in lines of characters that join and part: the field
      // must show what the console then echoes, made from the line handed
      // over, whatever came before. The same edits in every engine.
      test('edits at random places: the field shows what is then echoed', async () => {
        const pieces = ['1', 'e', '\u0301', '🇩', '🇪', '\u200d', '👨', '👩', '🏽', '⇥', '^A', '中', 'क', '\u094d', 'ष',
          '\u1100', '\u1161', '\u11a8', '#', '\ufe0f', '\u20e3', '⌫', '←', '←', '⇱'];
        let seed = 38;
        const random = count => {
          seed = (seed * 1103515245 + 12345) % 2147483648;
          return Math.floor(seed / 2147483648 * count);
        };
        for (let line = 0; line < 12; line++) {
          const before = await atPrompt();
          let keys = '';
          for (let key = 0; key < 8; key++) keys += pieces[random(pieces.length)];
          await typeKeys(page, keys);
          const shown = await page.evaluate(() => document.getElementById('line').value);
          await typeKeys(page, '⏎');
          await waitForScreen(page, new RegExp(`^${literally(before)}( .*)?\n[0-9A-F ]*0D 0A\n>$`));
          const echo = (await screen(page)).slice(before.length).split('\n')[0];
          assert.equal(echo, ` ${shown}`.trimEnd(), `keys ${JSON.stringify(keys)}`);
        }
      });

      // A key's cost must not grow with the line: the code points handed to
      // the grapheme segmenter for a key, at the end of the line and at its
      // start, are counted in a line of 100 characters and in one of 10,000.
      test('a key in a line of 10,000 characters is segmented as in a short line', async () => {
        const handed = {};
        for (const length of [100, 10000]) {
          await atPrompt();
          await page.paste('é'.repeat(length));
          await page.evaluate(() => {
            const segment = Intl.Segmenter.prototype.segment;
            globalThis.segmented = 0;
            Intl.Segmenter.prototype.segment = function (text) {
              globalThis.segmented += [...String(text)].length;
              return segment.call(this, text);
            };
          });
          const counts = [];
          for (const key of ['2', '⌫', '⇱', '3', '⌫']) {
            await page.evaluate(() => { globalThis.segmented = 0; });
            await typeKeys(page, key);
            counts.push(await page.evaluate(() => globalThis.segmented));
          }
          handed[length] = counts;
        }
        assert.ok(handed[10000].every((count, index) => count <= handed[100][index]), JSON.stringify(handed));
      });

      // The page left with a line typed, then put back from the browser's
      // cache: the line shown again, and read. Each on a page of its own,
      // since puppeteer loses track of a page put back (in Firefox).
      const returns = [
        ['back from another page', async own => {
          await own.goto(`${probeServer.url}LICENSE.txt`);
          await own.back();
        }],
        ['forward from the page before it', async own => {
          await own.back();
          await own.forward();
        }],
      ];
      for (const [name, leaveAndReturn] of returns) {
        test(`${name}: the line typed still shown, and read`, async () => {
          const own = await engine.newPage();
          try {
            await own.goto(`${probeServer.url}LICENSE.txt`);
            await own.goto(probeServer.url);
            await waitForScreen(own, '>');
            await own.click('#console');
            await own.evaluate(() => {
              addEventListener('pageshow', event => { globalThis.restored = event.persisted; });
            });
            await typeKeys(own, '2⏎45');
            await waitForScreen(own, '> 2\n32 0D 0A\n> 45');
            await leaveAndReturn(own);
            await own.waitFor(() => globalThis.restored === true);
            await waitForScreen(own, '> 2\n32 0D 0A\n> 45');
            await typeKeys(own, '⏎');
            await waitForScreen(own, '> 2\n32 0D 0A\n> 45\n34 35 0D 0A\n>');
          } finally {
            await own.close();
          }
        });
      }

      test('a reload with a line typed: what the field then shows is read', async () => {
        await atPrompt();
        await typeKeys(page, '45');
        await page.reload();
        await waitForScreen(page, /^>( .*)?$/);
        const kept = (await screen(page)).slice(1).trim();
        await page.click('#console');
        await typeKeys(page, '6⏎');
        await waitForScreen(page, `>${answered([[`${kept}6`, hexOf(`${kept}6`)]])}`);
      });

      test('keys typed while the page starts, before the field has the focus: none lost', async () => {
        const site = await startPageServer(pageWith(1, heldProgram, probeSite), probeSite);
        const own = await engine.newPage();
        try {
          await own.goto(site.url);
          assert.notEqual(await own.evaluate(() => document.activeElement.id), 'line');
          await typeKeys(own, '12⏎3');
          await own.evaluate(() => globalThis.skcalcRelease());
          await waitForScreen(own, '> 12\n31 32 0D 0A\n> 3');
          await typeKeys(own, '⏎');
          await waitForScreen(own, '> 12\n31 32 0D 0A\n> 3\n33 0D 0A\n>');
        } finally {
          await own.close();
          site.close();
        }
      });

      test('keys typed before the page\'s own script has run: none lost', async () => {
        const site = await startPageServer(pageWith(2, heldPage, probeSite), probeSite);
        const own = await engine.newPage();
        try {
          await own.goto(site.url);
          await typeKeys(own, '45⏎6');
          await own.evaluate(() => globalThis.skcalcRunPage());
          await waitForScreen(own, '> 45\n34 35 0D 0A\n> 6');
          await typeKeys(own, '⏎');
          await waitForScreen(own, '> 45\n34 35 0D 0A\n> 6\n36 0D 0A\n>');
        } finally {
          await own.close();
          site.close();
        }
      });

      test('keys typed as soon as the page has loaded, with no click: none lost', async () => {
        const own = await engine.newPage();
        try {
          await own.goto(probeServer.url);
          await typeKeys(own, '12⏎3⏎');
          await waitForScreen(own, '> 12\n31 32 0D 0A\n> 3\n33 0D 0A\n>');
        } finally {
          await own.close();
        }
      });

      for (const [name, typed, value, after, read] of fieldsRestored) {
        test(`the field ${name}: what it shows is read`, async () => {
          const before = await atPrompt();
          await typeKeys(page, typed);
          await page.evaluate(value => { document.getElementById('line').value = value; }, value);
          await typeKeys(page, after);
          await waitForScreen(page, before + answered([[read, hexOf(read)]]));
        });
      }

      for (const [name, typed, away, selected, after, shown, read] of focusLost) {
        test(`the focus lost to ${name}: the keys reach the program`, async () => {
          const before = await atPrompt();
          await typeKeys(page, typed);
          await away(page);
          if (selected !== null) {
            assert.deepEqual(await page.evaluate(() => [document.activeElement.id, getSelection().toString() !== '']),
              ['', selected], 'the field has lost the focus');
          }
          await (typeof after === 'string' ? typeKeys(page, after) : after(page));
          await waitForScreen(page, before + answered([[shown, hexOf(read)]]));
        });
      }
    });

    // 400 % zoom of a 1280 by 1024 window: a viewport of 320 by 256 CSS pixels.
    if (engineName !== 'webkit') {
      test('at 400 % zoom and 320 CSS pixels wide: nothing cut off, the page scrolls to the field', async () => {
        const page = await engine.newPage();
        await page.page.setViewport({ width: 320, height: 256 });
        await page.goto(server.url);
        await waitForScreen(page, 'S=');
        await page.click('#line');
        // A first line that wraps often enough to take the field past the
        // bottom; the page scrolls in the frame after each write.
        await typeKeys(page, `${'1'.repeat(200)}⏎3⏎4⏎`);
        await waitForScreen(page, /T=$/);
        const layout = await page.evaluate(async () => {
          await new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve)));
          const field = document.getElementById('line').getBoundingClientRect();
          return {
            page: document.documentElement.scrollWidth, window: innerWidth, height: innerHeight,
            console: document.getElementById('console').getBoundingClientRect().right,
            fieldTop: field.top, fieldBottom: field.bottom, scrolled: scrollY,
            overflow: getComputedStyle(document.body).overflowY + ' ' + getComputedStyle(document.documentElement).overflowY,
          };
        });
        const shown = JSON.stringify(layout);
        assert.ok(layout.page <= layout.window && layout.console <= layout.window, `no sideways scrolling: ${shown}`);
        // Within a pixel's rounding of the viewport's edges.
        assert.ok(layout.fieldTop >= -1 && layout.fieldBottom <= layout.height + 1 && layout.scrolled > 0,
          `the page scrolled to the field: ${shown}`);
        assert.doesNotMatch(layout.overflow, /hidden/);
        await typeKeys(page, '5⏎⏎');
        assert.equal(await exitStatus(page), 0);
        await page.close();
      });
    }

    if (engineName !== 'chromium') return;

    test('on a phone: the console fits the width, a tap focuses it, input events reach the program', async () => {
      const phone = await engine.newPage();
      const page = phone.page;
      await page.emulate(KnownDevices['Pixel 5']);
      await phone.goto(server.url);
      await waitForScreen(phone, 'S=');
      const layout = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth, window: innerWidth, height: innerHeight,
        console: document.getElementById('console').getBoundingClientRect().right,
        prompt: document.getElementById('line').getBoundingClientRect().bottom,
      }));
      assert.ok(layout.page <= layout.window && layout.console <= layout.window, JSON.stringify(layout));
      assert.ok(layout.prompt <= layout.height, `the first prompt shows without scrolling: ${JSON.stringify(layout)}`);

      await page.tap('#console');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'line');
      const client = await page.createCDPSession();
      // A soft keyboard sends text, line breaks and deletions as input events,
      // and words through a composition. Chromium's remote control has no way
      // to send the deletion, so the page gets the event a soft keyboard sends.
      await client.send('Input.insertText', { text: '23' });
      await page.$eval('#line', field => field.dispatchEvent(
        new InputEvent('beforeinput', { inputType: 'deleteContentBackward', bubbles: true, cancelable: true })));
      await client.send('Input.insertText', { text: '\n' });
      for (const answer of ['3', '4']) {
        await client.send('Input.insertText', { text: answer });
        await client.send('Input.insertText', { text: '\n' });
      }
      await client.send('Input.imeSetComposition', { text: '5', selectionStart: 1, selectionEnd: 1 });
      await client.send('Input.insertText', { text: '5' });
      await client.send('Input.insertText', { text: '\n' });
      await waitForScreen(phone, typicalScreen);
      await client.send('Input.insertText', { text: '\n' });
      assert.equal(await exitStatus(phone), 0);
      await waitForScreen(phone, typicalScreen);
      await page.close();
    });

    test('the screen reader hears the dialogue: the accessibility tree holds it as text', async () => {
      const page = await openPage();
      await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
      assert.equal(await exitStatus(page), 0);
      const texts = [];
      // The log's text, which new output extends by text nodes of its own,
      // read line by line as a screen reader reads it.
      let log = '';
      const walk = (node, inLog) => {
        if (node.name) texts.push(`${node.role}: ${node.name}`);
        if (inLog && node.role === 'StaticText') log += node.name;
        if (inLog && node.role === 'LineBreak') log += '\n';
        for (const child of node.children ?? []) walk(child, inLog || node.role === 'log');
      };
      walk(await page.page.accessibility.snapshot());
      assert.deepEqual(log.split('\n'), ['S=2', 'R=3', 'N=4', 'SK 24.00T=5', 'TK 20.00', 'Exit status 0'],
        JSON.stringify(texts));
      assert.ok(texts.includes('heading: skcalc'), JSON.stringify(texts));
      await page.close();
    });

    test('the page is installable as an app', async () => {
      const page = await openPage();
      const client = await page.page.createCDPSession();
      const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      await page.close();
    });
  });
}
