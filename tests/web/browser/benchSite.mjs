// The site `make bench-web` serves, made at bench time from a built site: a
// copy of it, and beside its page two pages to hold it against. The blank
// page writes "S=" from an inline script into an empty element. The static
// copy is the built page's own HTML and styles (heading, description, the
// console's area and its field) with its scripts taken out, "S=" written
// into the console by an inline script as the page writes its prompt: no
// module, no worker. Each of the three holds the same probe, first in its
// head, which marks when "S=" is first in the console (bench-shown), the
// animation frame that follows (bench-frame), a task posted from that frame,
// which runs once the frame's rendering update (style, layout, paint) is
// done (bench-painted), and where the engine reports it, the paint of the
// console's first text itself. Every page is compressed as the build compresses
// its files, and the page's policy allows the probe by its hash.
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

export const benchPages = [['page', ''], ['blank', 'blank.html'], ['static copy', 'static.html']];

// The observer sees the document from its start; the first mutation batch
// after which the console holds "S=" is the prompt shown. Where the engine
// times elements' paints (Chromium), the console and its parent (the block
// whose text an inline console's text is counted in) are named for it while
// still empty, so that their first text painted is "S=", and that paint's
// time is marked too (bench-presented; bench-element-paint where the entry
// has both).
const probe = "{const o=new MutationObserver(()=>{const s=document.getElementById('screen');if(!s)return;" +
  "if(!s.textContent.includes('S=')){" +
  "for(const e of [s,s.parentElement])e.setAttribute('elementtiming','prompt');return}" +
  "o.disconnect();performance.mark('bench-shown');" +
  "requestAnimationFrame(()=>{performance.mark('bench-frame');const c=new MessageChannel();" +
  "c.port1.onmessage=()=>performance.mark('bench-painted');c.port2.postMessage(0)})});" +
  'o.observe(document,{childList:true,subtree:true,characterData:true});' +
  "if(PerformanceObserver.supportedEntryTypes.includes('element'))new PerformanceObserver(l=>{" +
  "for(const e of l.getEntries())if(e.identifier==='prompt'){" +
  "performance.mark('bench-presented',{startTime:e.renderTime});" +
  "if(e.paintTime)performance.mark('bench-element-paint',{startTime:e.paintTime})}}).observe({type:'element'})}";
// "S=" in a line of the console, as the page writes its output.
const say = "{const l=document.createElement('span');l.append('S=');document.getElementById('screen').append(l)}";
const writer = `document.getElementById('line').hidden=false;${say}`;
const blank = `<!doctype html><html lang="en"><title>S=</title><script>${probe}</script><body>` +
  `<div id="screen"></div><script>${say}</script></body></html>`;
const hashOf = text => `'sha256-${createHash('sha256').update(text).digest('base64')}'`;
const policy = /(<meta http-equiv="Content-Security-Policy" content="[^"]*script-src )([^;"]*)/;
const withProbe = html => html.replace('<meta charset="utf-8">', `$&<script>${probe}</script>`);

function staticCopy(page) {
  const html = page.replace(/<script>[\s\S]*?<\/script>/g, '').replace('</body>', `<script>${writer}</script>$&`);
  if (!policy.test(html)) throw new Error('the built page states no script-src in its policy');
  return withProbe(html.replace(policy, `$1${hashOf(probe)} ${hashOf(writer)}`));
}

function pageWithProbe(page) {
  if (!policy.test(page)) throw new Error('the built page states no script-src in its policy');
  return withProbe(page.replace(policy, `$1${hashOf(probe)} $2`));
}

function writeCompressed(site, file, text) {
  const bytes = Buffer.from(text);
  writeFileSync(join(site, file), bytes);
  writeFileSync(join(site, `${file}.gz`), gzipSync(bytes, { level: 9 }));
  writeFileSync(join(site, `${file}.br`), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
}

// The folder, in os.tmpdir(), for the caller to remove.
export function benchSite(built) {
  const site = mkdtempSync(join(tmpdir(), 'skcalc-bench-'));
  cpSync(built, site, { recursive: true });
  const page = readFileSync(join(built, 'index.html'), 'utf8');
  writeCompressed(site, 'index.html', pageWithProbe(page));
  writeCompressed(site, 'blank.html', blank);
  writeCompressed(site, 'static.html', staticCopy(page));
  return site;
}
