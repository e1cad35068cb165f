// The page in each browser engine (engines.mjs): dialogues typed key by key,
// control characters, wide and combined characters, pasted text, a second
// run, a reload with the server gone, screen readers (axe-core, the dialogue
// as text), the content security policy; in Chromium, which can emulate
// one, a phone; and the app's installability. A screenshot of the typical
// dialogue per engine goes to the build folder.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { KnownDevices } from 'puppeteer-core';
import { engineNames, startEngine } from './engines.mjs';
import { exitStatus, startServer, stopServer, waitForScreen, webBuild } from './session.mjs';

const typicalScreen = 'S=2\nR=3\nN=4\nSK 24.00T=5\nTK 20.00';
const errorLine = number => new RegExp(`\\nRuntime error ${number} at [0-9A-F]{8}$`);
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// Keys one at a time: ⏎ Enter, ⌫ Backspace, ⇥ Tab, ^ and a letter that
// letter with Control; any other character typed as it is.
async function typeKeys(page, keys) {
  const named = { '⏎': 'Enter', '⌫': 'Backspace', '⇥': 'Tab' };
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
  ['Ctrl+D ending the input after the line typed so far', '2⏎3^D', 'S=2\nR=3N=SK  0.00T=TK  0.00', 0],
  ['Tab ending the answer, echoed to the next tab stop', '2⇥3⏎3⏎4⏎5⏎⏎',
    'S=2     3\nR=3\nN=4\nSK 24.00T=5\nTK 20.00', 0],
  ['a control character echoed in caret form and handed over', '1^A⏎2⏎3⏎4⏎⏎',
    'S=1^A\nR=2\nN=3\nSK  6.00T=4\nTK 12.00', 0],
  ['Backspace taking back a wide character and both its cells', '中⌫2⏎3⏎4⏎5⏎⏎', typicalScreen, 0],
  ['Backspace taking back a letter with its combining accent', 'e\u0301⌫2⏎3⏎4⏎5⏎⏎', typicalScreen, 0],
  ['a wide character handed over as its UTF-8 bytes', '中⏎', /^S=中\nRuntime error 106 at [0-9A-F]{8}$/, 106],
];

// Pasted text: each with its bytes in the dialogue corpus too.
const pastes = [
  ['a pasted dialogue arrives line by line', '2\r\n3\r\n4\r\n5\r\n\r\n', typicalScreen, 0],
  ['a Tab-separated row pasted: Tab ends the token, as on a console', '2\t3\n3\n4\n5\n\n',
    'S=2     3\nR=3\nN=4\nSK 24.00T=5\nTK 20.00', 0],
  ['a pasted 8-bit control character is shown by a stand-in, not obeyed', '1 \u009b2D9\r\n3\r\n4\r\n5\r\n\r\n',
    'S=1 \ufffd2D9\nR=3\nN=4\nSK 12.00T=5\nTK 20.00', 0],
  ['a pasted escape sequence is handed over and shown in caret form, not obeyed', '1 \x1b[2D9\r\n3\r\n4\r\n5\r\n\r\n',
    'S=1 ^[[2D9\nR=3\nN=4\nSK 12.00T=5\nTK 20.00', 0],
];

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
      await page.click('#terminal');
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
      await page.screenshot(join(webBuild, `typical-dialogue-${engineName}.png`));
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

    // What an on-screen keyboard sends, dispatched as the events it fires:
    // text as input events, Enter and Backspace as beforeinput events with
    // no key. Chromium also gets them from its own input emulation below.
    test('text, Enter and Backspace sent as input events, as a phone keyboard sends them', async () => {
      const page = await openPage();
      const send = (kind, data) => page.evaluate((kind, data) => {
        const field = document.querySelector('.xterm-helper-textarea');
        if (kind === 'text') field.dispatchEvent(new InputEvent('input', { inputType: 'insertText', data, bubbles: true }));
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

    test('the button starts a second run', async () => {
      const page = await openPage();
      await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
      assert.equal(await exitStatus(page), 0);
      await page.click('#again');
      await waitForScreen(page, 'S=');
      assert.equal(await page.evaluate(() => document.getElementById('status').hidden), true);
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
      const transcript = await page.evaluate(() => {
        const log = document.getElementById('transcript');
        return { role: log.getAttribute('role'), lines: [...log.children].map(line => line.textContent) };
      });
      assert.deepEqual(transcript, { role: 'log', lines: ['S=2', 'R=3', 'N=4', 'SK 24.00T=5', 'TK 20.00', 'Exit status 0'] });
      assert.deepEqual(await axeFindings(page), [], 'after a run');
      await page.click('#again');
      await waitForScreen(page, 'S=');
      await typeKeys(page, 'abc⏎');
      assert.equal(await exitStatus(page), 106);
      const lines = await page.evaluate(() => [...document.querySelectorAll('#transcript p')].map(line => line.textContent));
      assert.match(lines.join('\n'), /^S=abc\nRuntime error 106 at [0-9A-F]{8}\nExit status 106$/);
      await page.close();
    });

    test('the keyboard alone: Tab is typed into the terminal, Escape then Tab leaves it', async () => {
      const page = await openPage();
      const focused = () => document.activeElement.className || document.activeElement.tagName;
      await typeKeys(page, '2⇥');
      assert.equal(await page.evaluate(focused), 'xterm-helper-textarea');
      await page.press('Escape');
      await page.press('Tab');
      // No element follows the terminal while the program runs: the focus
      // goes to the browser's own controls, which WebKitGTK's MiniBrowser
      // under automation does not take. There the Tab must not be typed.
      if (engineName !== 'webkit') assert.notEqual(await page.evaluate(focused), 'xterm-helper-textarea');
      await page.click('#terminal');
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
      await page.click('#terminal');
      await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
      assert.equal(await exitStatus(page), 0);
      await waitForScreen(page, typicalScreen);
      await page.close();
    });

    if (engineName !== 'chromium') return;

    test('on a phone: the terminal fits the width, a tap focuses it, input events reach the program', async () => {
      const phone = await engine.newPage();
      const page = phone.page;
      await page.emulate(KnownDevices['Pixel 5']);
      await phone.goto(server.url);
      await waitForScreen(phone, 'S=');
      const layout = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth, window: innerWidth, height: innerHeight,
        terminal: document.querySelector('.xterm-screen').getBoundingClientRect().right,
        prompt: document.querySelector('.xterm-rows > div').getBoundingClientRect().bottom,
      }));
      assert.ok(layout.page <= layout.window && layout.terminal <= layout.window, JSON.stringify(layout));
      assert.ok(layout.prompt <= layout.height, `the first prompt shows without scrolling: ${JSON.stringify(layout)}`);

      await page.tap('#terminal');
      assert.equal(await page.evaluate(() => document.activeElement.className), 'xterm-helper-textarea');
      const client = await page.createCDPSession();
      // A soft keyboard sends text, line breaks and deletions as input events,
      // and words through a composition. Chromium's remote control has no way
      // to send the deletion, so the page gets the event a soft keyboard sends.
      await client.send('Input.insertText', { text: '23' });
      await page.$eval('.xterm-helper-textarea', field => field.dispatchEvent(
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
      const walk = node => {
        if (node.name) texts.push(`${node.role}: ${node.name}`);
        for (const child of node.children ?? []) walk(child);
      };
      walk(await page.page.accessibility.snapshot());
      for (const line of ['S=2', 'R=3', 'N=4', 'SK 24.00T=5', 'TK 20.00', 'Exit status 0'])
        assert.ok(texts.some(text => text.endsWith(`: ${line}`)), `${line} in ${JSON.stringify(texts)}`);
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
