// How soon the page shows the first prompt: milliseconds from the start of
// the navigation to the moment "S=" is on the terminal's rendered rows, in
// headless Chromium from Python's file server on 127.0.0.1. Ten first loads,
// each in a fresh browser context with an empty cache, then ten reloads of
// one page; prints each median. A measurement, not a test: nothing fails on
// a slow figure.
import { closeBrowser, startBrowser, startServer, stopServer } from './session.mjs';

const loads = 10;
const watchRows = () => {
  new MutationObserver((_, observer) => {
    if (document.querySelector('.xterm-rows')?.textContent.includes('S=')) {
      window.firstPromptAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true, characterData: true });
};

async function timeToPrompt(page, load) {
  await load();
  await page.waitForFunction(() => window.firstPromptAt !== undefined, { timeout: 10000 });
  return page.evaluate(() => window.firstPromptAt);
}

const median = values => values.toSorted((a, b) => a - b)[values.length >> 1];
const server = await startServer(process.argv[2]);
const chromium = await startBrowser();
try {
  const cold = [];
  for (let i = 0; i < loads; i++) {
    const context = await chromium.browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(watchRows);
    cold.push(await timeToPrompt(page, () => page.goto(server.url)));
    await context.close();
  }
  const warm = [];
  const page = await chromium.browser.newPage();
  await page.evaluateOnNewDocument(watchRows);
  await page.goto(server.url);
  for (let i = 0; i < loads; i++) warm.push(await timeToPrompt(page, () => page.reload()));
  const show = values => values.map(value => value.toFixed(0)).join(' ');
  console.log(`first load, empty cache: median ${median(cold).toFixed(0)} ms (${show(cold)})`);
  console.log(`reload: median ${median(warm).toFixed(0)} ms (${show(warm)})`);
} finally {
  await closeBrowser(chromium);
  await stopServer(server);
}
