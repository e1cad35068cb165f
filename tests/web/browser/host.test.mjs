// The page's own host in each browser engine, without the terminal: the
// shared dialogue corpus on the program the page loads, every input handed
// over at once, each case giving the native program's bytes and status; and
// the traps of the probe module (WASM_BUILD/trapProbe.wasm), each after the
// module waited for its input, ending with the error line and number of the
// fault they stand for, the same numbers as under Node. The host's modules
// are bundled and minified here as the page's are (the words of a trap in
// JavaScriptCore name the minified call) and put into a plain document of
// the site. And the page's content security policy, as `make serve` sends
// it and as its meta element states it: the page runs with no violation,
// read once its program has shown a prompt and echoed an answer, a script
// put into it is refused, and no frame shows it.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { engineNames, startEngine } from './engines.mjs';
import { moduleOf, startServer, stopServer } from './session.mjs';

// The corpus as replayDialogues.py, the one reader of its escapes, writes it
// out: each case's line, status, and bytes in hexadecimal.
const corpus = fileURLToPath(new URL('../../corpus/dialogues.tsv', import.meta.url));
const replay = fileURLToPath(new URL('../../corpus/replayDialogues.py', import.meta.url));
const latin1 = hex => Buffer.from(hex, 'hex').toString('latin1');
const cases = execFileSync('python3', [replay, '--export', corpus], { encoding: 'latin1' }).split('\n')
  .filter(line => line !== '').map(line => {
    const [number, status, input, output] = line.split('\t');
    return { line: Number(number), status: Number(status), input: latin1(input), output: latin1(output) };
  });
// The program the built page holds.
const program = moduleOf().toString('base64');
const trapProbe = readFileSync(join(process.env.WASM_BUILD ?? 'build-wasm', 'trapProbe.wasm')).toString('base64');
// The same table as the Node tests' (tests/wasm/nodeTests.py).
const traps = [
  ['an access out of bounds', 'o', 216],
  ['unreachable', 'u', 216],
  ["the engine's call stack exhausted", 's', 202],
  ["the module's own stack exhausted", 'm', 202],
  ['a division by zero in the software arithmetic', 'z', 200],
  ['an integer division by zero', 'd', 200],
  ['an integer remainder by zero', 'r', 200],
  ['an integer overflow, the most negative integer / -1', 'v', 215],
];
const page = new URL('../../../web/page/', import.meta.url).pathname;
const { outputFiles: [host] } = await build({
  stdin: {
    contents: "export { runProgram } from './wasiHost.js'; export { ConsoleInput } from './consoleInput.js';",
    resolveDir: page,
  },
  bundle: true, minify: true, format: 'iife', globalName: 'skcalcHost',
  footer: { js: 'globalThis.skcalcHost = skcalcHost;' }, write: false, logLevel: 'warning',
});

// The page's text of ASCII alone needs no grapheme segmenter, whose data
// costs time to make at start; other text makes one, once.
test('the segmenter made only for text that is not ASCII alone, once', async () => {
  let made = 0;
  const { Segmenter } = Intl;
  Intl.Segmenter = class extends Segmenter {
    constructor(...options) {
      super(...options);
      made++;
    }
  };
  try {
    const { unitsOf, columnAfter } = await import(new URL('visibleText.js', `file://${page}`).href);
    const ascii = unitsOf('S=2\t3\x01\x7f', 2);
    assert.deepEqual(ascii.map(unit => unit.shown), ['S', '=', '2', '   ', '3', '^A', '^?']);
    assert.equal(columnAfter('SK 24.00T=', 0), 10);
    assert.equal(made, 0, 'no segmenter for ASCII');
    assert.deepEqual(unitsOf('中e\u0301', 0).map(unit => unit.shown), ['中', 'e\u0301']);
    unitsOf('👍🏽', 0);
    assert.equal(made, 1, 'one segmenter for the rest');
  } finally {
    Intl.Segmenter = Segmenter;
  }
});

for (const engineName of engineNames) {
  describe(engineName, () => {
    let server;
    let engine;
    let tab;

    before(async () => {
      server = await startServer();
      engine = await startEngine(engineName);
      tab = await engine.newPage();
      await tab.goto(new URL('LICENSE.txt', server.url).href);
      await tab.evaluateScript(host.text);
    });

    after(async () => {
      if (engine) await engine.close();
      if (server) await stopServer(server);
    });

    test(`the dialogue corpus through the page's host: ${cases.length} cases`, async () => {
      const results = await tab.evaluate(async (cases, program) => {
        const { runProgram, ConsoleInput } = skcalcHost;
        const module = await WebAssembly.compile(Uint8Array.from(atob(program), c => c.charCodeAt(0)));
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
      }, cases, program);
      const failures = cases.flatMap((expected, i) => {
        const got = results[i];
        const shown = got.output.replace(/ at [0-9A-F]{8}\r\n$/, ' at ########\r\n');
        return got.status === expected.status && shown === expected.output ? [] :
          [`line ${expected.line}: expected ${expected.status} ${JSON.stringify(expected.output)}, ` +
           `got ${got.status} ${JSON.stringify(got.output)}`];
      });
      assert.deepEqual(failures, []);
    });

    test('traps end the run with the error line of their fault', async () => {
      const results = await tab.evaluate(async (probe, givens) => {
        const { runProgram, ConsoleInput } = skcalcHost;
        const module = await WebAssembly.compile(Uint8Array.from(atob(probe), c => c.charCodeAt(0)));
        const results = [];
        for (const given of givens) {
          const input = new ConsoleInput();
          input.onWait = () => setTimeout(() => input.hand(new TextEncoder().encode(given + '\r\n')));
          let output = '';
          try {
            const status = await runProgram(module, input, bytes => { output += String.fromCharCode(...bytes); });
            results.push({ status, output });
          } catch (error) {
            results.push({ error: `${error.name}: ${error.message}` });
          }
        }
        return results;
      }, trapProbe, traps.map(([, given]) => given));
      const table = traps.map(([name, , status], i) => [name, results[i].status ?? results[i].error]);
      console.log(`${engineName} traps: ${JSON.stringify(table)}`);
      assert.deepEqual(table, traps.map(([name, , status]) => [name, status]));
      for (const [i, [, , status]] of traps.entries())
        assert.match(results[i].output, new RegExp(`^Runtime error ${status} at [0-9A-F]{8}\r\n$`));
    });

    test('an error that is no trap: the program could not run, with its message', async () => {
      const message = await tab.evaluate(async program => {
        const { runProgram, ConsoleInput } = skcalcHost;
        // The screen fails as the program writes its first prompt.
        const module = await WebAssembly.compile(Uint8Array.from(atob(program), c => c.charCodeAt(0)));
        try {
          await runProgram(module, new ConsoleInput(), () => { throw new TypeError('no such thing'); });
          return 'ran';
        } catch (error) {
          return error.message;
        }
      }, program);
      assert.equal(message, 'no such thing');
    });

    // The tests below open pages of their own, which in WebKitGTK take the
    // one window: they come after those on the host's document.

    // The page in a window of its own, opened by a click (a popup needs one
    // in some engines): the new window keeps the Window object of its first,
    // empty document, so a listener set at once hears every violation.
    test('the content security policy, as header and meta: nothing breaks it, an inline script is refused', async () => {
      const page = await engine.newPage();
      await page.goto(new URL('LICENSE.txt', server.url).href);
      await page.evaluate(() => {
        window.violations = [];
        const button = document.createElement('button');
        button.id = 'open';
        button.textContent = 'open the page';
        button.addEventListener('click', () => {
          window.opened = window.open('./', 'skcalcPage');
          window.opened.addEventListener('securitypolicyviolation', event => window.violations.push(
            { directive: event.effectiveDirective, blocked: event.blockedURI, policy: event.originalPolicy }));
        });
        document.body.prepend(button);
      });
      await page.click('#open');
      // The program has run once it has read an answer and shown the next
      // prompt: the answer goes into the page's field as an on-screen
      // keyboard puts it there, and Enter as a key.
      await page.waitFor(() => window.opened.document.getElementById('screen')?.innerText === 'S=');
      await page.evaluate(() => {
        const { document, InputEvent, KeyboardEvent } = window.opened;
        const field = document.getElementById('line');
        field.value = '2';
        field.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data: '2', bubbles: true }));
        field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
      });
      await page.waitFor(() => window.opened.document.getElementById('screen').innerText === 'S=2\nR=');
      const before = await page.evaluate(() => window.violations);
      const meta = await page.evaluate(() => window.opened.document
        .querySelector('meta[http-equiv="Content-Security-Policy"]').content);
      const header = (await fetch(server.url)).headers.get('content-security-policy');
      assert.equal(header, `${meta}; frame-ancestors 'none'`);
      // The page's scripts and style, in the page, are allowed by their
      // hashes alone.
      assert.match(meta, /script-src 'self' 'wasm-unsafe-eval'( 'sha256-[A-Za-z0-9+/]{43}='){3};/);
      assert.match(meta, /style-src 'sha256-[A-Za-z0-9+/]{43}=';/);
      assert.doesNotMatch(meta, /unsafe-inline/);
      assert.deepEqual(before, []);
      // The positive control: a script with no source, put into the page.
      await page.evaluate(() => {
        const script = window.opened.document.createElement('script');
        script.textContent = 'window.inlineRan = true;';
        window.opened.document.body.append(script);
      });
      await page.waitFor(() => window.violations.length >= 2);
      await new Promise(resolve => setTimeout(resolve, 500));
      const after = await page.evaluate(() => ({ violations: window.violations, ran: window.opened.inlineRan ?? false }));
      console.log(`${engineName} violations: ${JSON.stringify(after.violations)}`);
      assert.equal(after.ran, false);
      // Once by each policy.
      assert.deepEqual(after.violations.map(({ policy }) => policy).sort(), [meta, header].sort());
      for (const { directive, blocked } of after.violations) {
        assert.match(directive, /^script-src/);
        assert.equal(blocked, 'inline');
      }
      await page.evaluate(() => window.opened.close());
      await page.close();
    });

    test("frame-ancestors 'none': the page is not shown in a frame, another file of the site is", async () => {
      const page = await engine.newPage();
      await page.goto(new URL('LICENSE.txt', server.url).href);
      await page.evaluate(() => {
        window.loaded = [];
        for (const source of ['./', 'LICENSE.txt']) {
          const frame = document.createElement('iframe');
          frame.addEventListener('load', () => window.loaded.push(source));
          frame.src = source;
          document.body.prepend(frame);
        }
      });
      await page.waitFor(() => window.loaded.length === 2);
      const shown = await page.evaluate(() => [...document.querySelectorAll('iframe')].map(frame => {
        let text = null;
        try {
          text = frame.contentDocument?.body?.textContent ?? null;
        } catch {}
        return [frame.getAttribute('src'), Boolean(text && text.length > 0)];
      }));
      assert.deepEqual(shown.sort(), [['./', false], ['LICENSE.txt', true]]);
      await page.close();
    });
  });
}
