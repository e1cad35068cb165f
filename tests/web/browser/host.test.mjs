// The page's own host in headless Chromium, without the terminal: the shared
// dialogue corpus on the program the page loads, every input handed over at
// once, each case giving the native program's bytes and status; and the
// traps of the probe module (WASM_BUILD/trapProbe.wasm), each after the
// module waited for its input, ending with the error line and number of the
// fault they stand for.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { closeBrowser, startBrowser, startServer, stopServer } from './session.mjs';

const corpus = new URL('../../corpus/dialogues.tsv', import.meta.url);
const escapes = { n: '\n', r: '\r', t: '\t', '\\': '\\' };
const unescape = text => text.replace(/\\(x[0-9a-fA-F]{2}|.)/g,
  (_, code) => code[0] === 'x' ? String.fromCharCode(parseInt(code.slice(1), 16)) : escapes[code]);
const cases = readFileSync(corpus, 'latin1').split('\n').flatMap((line, index) => {
  if (line === '' || line.startsWith('#')) return [];
  const [status, input, output] = line.split('\t');
  return [{ line: index + 1, status: Number(status), input: unescape(input), output: unescape(output) }];
});
const trapProbe = join(process.env.WASM_BUILD ?? 'build-wasm', 'trapProbe.wasm');
const traps = [
  ['an access out of bounds', 'o', 216],
  ['unreachable', 'u', 216],
  ["the engine's call stack exhausted", 's', 202],
  ["the module's own stack exhausted", 'm', 202],
  ['a division by zero in the software arithmetic', 'z', 200],
];
let server;
let chromium;
let page;

before(async () => {
  server = await startServer();
  chromium = await startBrowser();
  page = await chromium.browser.newPage();
  // A plain document of the site, so that the page's modules load from it
  // and no terminal runs beside the cases.
  await page.goto(new URL('xterm-license.txt', server.url).href);
});

after(async () => {
  if (chromium) await closeBrowser(chromium);
  if (server) await stopServer(server);
});

test(`the dialogue corpus through the page's host: ${cases.length} cases`, async () => {
  const results = await page.evaluate(async cases => {
    const { runProgram } = await import('./wasiHost.js');
    const { ConsoleInput } = await import('./consoleInput.js');
    const module = await WebAssembly.compileStreaming(fetch('skcalc.wasm'));
    const results = [];
    for (const { input: text } of cases) {
      const input = new ConsoleInput();
      input.hand(Uint8Array.from(text, character => character.charCodeAt(0)));
      input.end();
      let output = '';
      const status = await runProgram(module, input, bytes => { output += String.fromCharCode(...bytes); });
      results.push({ status, output });
    }
    return results;
  }, cases);
  const failures = cases.flatMap((expected, i) => {
    const got = results[i];
    const shown = got.output.replace(/ at [0-9A-F]{8}\r\n$/, ' at ########\r\n');
    return got.status === expected.status && shown === expected.output ? [] :
      [`line ${expected.line}: expected ${expected.status} ${JSON.stringify(expected.output)}, ` +
       `got ${got.status} ${JSON.stringify(got.output)}`];
  });
  assert.deepEqual(failures, []);
});

for (const [name, given, status] of traps) {
  test(`a trap ends the run with its error line: ${name}`, async () => {
    const result = await page.evaluate(async (probe, given) => {
      const { runProgram } = await import('./wasiHost.js');
      const { ConsoleInput } = await import('./consoleInput.js');
      const input = new ConsoleInput();
      input.onWait = () => setTimeout(() => input.hand(new TextEncoder().encode(given + '\r\n')));
      let output = '';
      const module = await WebAssembly.compile(new Uint8Array(probe));
      const status = await runProgram(module, input, bytes => { output += String.fromCharCode(...bytes); });
      return { status, output };
    }, [...readFileSync(trapProbe)], given);
    assert.equal(result.status, status);
    assert.match(result.output, new RegExp(`^Runtime error ${status} at [0-9A-F]{8}\r\n$`));
  });
}
