// The shared dialogue corpus through the page's own host in headless
// Chromium: the program the page loads, its WASI imports and its waits for
// input, with every input handed over at once. Every case must give the
// native program's bytes and status.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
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
let server;
let chromium;

before(async () => {
  server = await startServer();
  chromium = await startBrowser();
});

after(async () => {
  if (chromium) await closeBrowser(chromium);
  if (server) await stopServer(server);
});

test(`the dialogue corpus through the page's host: ${cases.length} cases`, async () => {
  const page = await chromium.browser.newPage();
  // A plain document of the site, so that the page's modules load from it
  // and no terminal runs beside the cases.
  await page.goto(new URL('xterm-license.txt', server.url).href);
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
  await page.close();
});
