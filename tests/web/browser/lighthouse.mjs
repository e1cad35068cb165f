// Lighthouse's four scores for the page, on a phone and on a desktop, in the
// light and the dark colour scheme (the page follows the reader's), from the
// site's own static host (web/build/serve.mjs) in a process of its own,
// each in a fresh Chromium, with what each audit below 0.9 found. A
// measurement, not a test. node lighthouse.mjs BUILD
import lighthouse from 'lighthouse';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';
import { startEngine } from './engines.mjs';
import { startServer, stopServer } from './session.mjs';

const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
// What an audit found, its first three items, to say why it fell short.
const itemsOf = audit => (audit.details?.items ?? []).slice(0, 3)
  .map(item => ` (${item.description ?? ''} ${item.url ?? item.sourceLocation?.url ?? ''})`).join('');
const server = await startServer(process.argv[2]);
const { url } = server;
const rows = [];
try {
  for (const [form, config] of [['mobile', undefined], ['desktop', desktopConfig]]) {
    for (const scheme of ['light', 'dark']) {
      const chromium = await startEngine('chromium');
      try {
        const page = await chromium.browser.newPage();
        // Lighthouse drives this page, whose emulated scheme holds across
        // its loads: the page it leaves is drawn in it.
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        const { lhr } = await lighthouse(url, { logLevel: 'error', onlyCategories: categories }, config, page);
        const background = await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);
        if ((Number(background.match(/\d+/)[0]) < 128 ? 'dark' : 'light') !== scheme)
          throw new Error(`the page was drawn on ${background}, not in the ${scheme} scheme`);
        const failing = Object.values(lhr.audits)
          .filter(audit => audit.score !== null && audit.score < 0.9 && audit.scoreDisplayMode !== 'informative')
          .map(audit => `${audit.id} ${audit.displayValue ?? audit.score}${itemsOf(audit)}`);
        rows.push([form, scheme, ...categories.map(name => Math.round(lhr.categories[name].score * 100)), failing.join('; ')]);
      } finally {
        await chromium.close();
      }
    }
  }
} finally {
  await stopServer(server);
}
console.log('| Form | Scheme | Performance | Accessibility | Best Practices | SEO | Audits below 0.9 |\n|---|---|---|---|---|---|---|');
for (const row of rows) console.log(`| ${row.join(' | ')} |`);
