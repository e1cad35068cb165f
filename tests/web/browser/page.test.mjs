// The page in headless Chromium: dialogues typed key by key, pasted, typed on
// an emulated phone, a second run, and a reload with the server gone.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { KnownDevices } from 'puppeteer-core';
import { closeBrowser, exitStatus, startBrowser, startServer, stopServer, waitForScreen, webBuild } from './session.mjs';

const typicalScreen = 'S=2\nR=3\nN=4\nSK 24.00T=5\nTK 20.00';
const errorLine = number => new RegExp(`\\nRuntime error ${number} at [0-9A-F]{8}$`);
let server;
let chromium;
let browser;

before(async () => {
  server = await startServer();
  chromium = await startBrowser();
  browser = chromium.browser;
});

after(async () => {
  if (chromium) await closeBrowser(chromium);
  if (server) await stopServer(server);
});

async function openPage(device) {
  const page = await browser.newPage();
  if (device) await page.emulate(device);
  await page.goto(server.url);
  await waitForScreen(page, 'S=');
  return page;
}

// Types keys one at a time: ⏎ is Enter, ⌫ Backspace, ^ and a letter that
// letter with Control.
async function typeKeys(page, keys) {
  for (let i = 0; i < keys.length; i++) {
    if (keys[i] === '⏎') await page.keyboard.press('Enter');
    else if (keys[i] === '⌫') await page.keyboard.press('Backspace');
    else if (keys[i] === '^') {
      await page.keyboard.down('Control');
      await page.keyboard.press(keys[++i].toLowerCase());
      await page.keyboard.up('Control');
    } else await page.keyboard.type(keys[i]);
  }
}

test('the typical dialogue typed key by key: each prompt, the echo, the results', async () => {
  const page = await openPage();
  await page.click('#terminal');
  const steps = [
    ['2⏎', 'S=2\nR='],
    ['3⏎', 'S=2\nR=3\nN='],
    ['4⏎', 'S=2\nR=3\nN=4\nSK 24.00T='],
    ['5⏎', 'S=2\nR=3\nN=4\nSK 24.00T=5\nTK 20.00'],
  ];
  for (const [keys, shown] of steps) {
    await typeKeys(page, keys);
    await waitForScreen(page, shown);
  }
  assert.equal(await page.$('#status[data-exit-status]'), null, 'the program waits for the last Enter');
  await typeKeys(page, '⏎');
  assert.equal(await exitStatus(page), 0);
  await waitForScreen(page, typicalScreen);
  await page.screenshot({ path: join(webBuild, 'typical-dialogue.png') });
  await page.close();
});

const dialogues = [
  ['an answer that is no number', 'abc⏎', /^S=abc\nRuntime error 106 at [0-9A-F]{8}$/, 106],
  ['an answer beyond the double range', '1e400⏎', /^S=1e400\nRuntime error 205 at [0-9A-F]{8}$/, 205],
  ['Backspace taking back a digit', '23⌫⏎3⏎4⏎5⏎⏎', typicalScreen, 0],
  ['Backspace taking back a line that wrapped', `${'1'.repeat(120)}${'⌫'.repeat(119)}⏎3⏎4⏎5⏎⏎`,
    'S=1\nR=3\nN=4\nSK 12.00T=5\nTK 20.00', 0],
  ['Ctrl+Z ending the input: the missing answers are 0', '2⏎^Z', 'S=2\nR=^ZN=SK  0.00T=TK  0.00', 0],
  ['Ctrl+D ending the input after the line typed so far', '2⏎3^D', 'S=2\nR=3N=SK  0.00T=TK  0.00', 0],
];

for (const [name, keys, shown, status] of dialogues) {
  test(name, async () => {
    const page = await openPage();
    await page.click('#terminal');
    await typeKeys(page, keys);
    assert.equal(await exitStatus(page), status);
    await waitForScreen(page, shown);
    await page.close();
  });
}

test('a pasted dialogue arrives line by line; the button starts a second run', async () => {
  const page = await openPage();
  await page.click('#terminal');
  await page.$eval('.xterm-helper-textarea', (field, text) => {
    const clipboardData = new DataTransfer();
    clipboardData.setData('text/plain', text);
    field.dispatchEvent(new ClipboardEvent('paste', { clipboardData, bubbles: true, cancelable: true }));
  }, '2\r\n3\r\n4\r\n5\r\n\r\n');
  assert.equal(await exitStatus(page), 0);
  await waitForScreen(page, typicalScreen);

  await page.click('#again');
  await waitForScreen(page, 'S=');
  assert.equal(await page.$eval('#status', element => element.hidden), true);
  await typeKeys(page, 'abc⏎');
  assert.equal(await exitStatus(page), 106);
  await waitForScreen(page, errorLine(106));
  await page.close();
});

test('on a phone: the terminal fits the width, a tap focuses it, input events reach the program', async () => {
  const page = await openPage(KnownDevices['Pixel 5']);
  const widths = await page.evaluate(() => ({
    page: document.documentElement.scrollWidth, window: innerWidth,
    terminal: document.querySelector('.xterm-screen').getBoundingClientRect().right,
  }));
  assert.ok(widths.page <= widths.window && widths.terminal <= widths.window, JSON.stringify(widths));

  await page.tap('#terminal');
  assert.equal(await page.evaluate(() => document.activeElement.className), 'xterm-helper-textarea');
  const client = await page.createCDPSession();
  // A soft keyboard sends text, line breaks and deletions as input events,
  // and words through a composition. Chromium's remote control has no way to
  // send the deletion, so the page gets the event a soft keyboard sends.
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
  await waitForScreen(page, typicalScreen);
  await client.send('Input.insertText', { text: '\n' });
  assert.equal(await exitStatus(page), 0);
  await waitForScreen(page, typicalScreen);
  await page.close();
});

test('once loaded, the page reloads and runs with the server gone', async () => {
  const folder = await startServer();
  const page = await browser.newPage();
  await page.goto(folder.url);
  // Active once it has stored the site's files.
  await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration())?.active,
    { timeout: 10000 });
  await stopServer(folder);
  await page.reload();
  await waitForScreen(page, 'S=');
  await page.click('#terminal');
  await typeKeys(page, '2⏎3⏎4⏎5⏎⏎');
  assert.equal(await exitStatus(page), 0);
  await waitForScreen(page, typicalScreen);
  await page.close();
});
