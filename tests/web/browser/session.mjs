// A session on the built page: `make serve`'s server (web/build/serve.mjs)
// on a free port of 127.0.0.1, and readers of what the page shows, for a page
// of any engine (engines.mjs).
import { spawn } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const webBuild = process.env.WEB_BUILD ?? 'build-web';

// Where the tests' screenshots go: beside the site, never in it, since the
// site's folder is what is copied to a host.
export function shotFolder() {
  const folder = process.env.WEB_SHOTS ?? `${webBuild.replace(/\/+$/, '')}-shots`;
  mkdirSync(folder, { recursive: true });
  return folder;
}

// The program the built page holds, in base64 in a script of its own.
export function moduleOf(folder = webBuild) {
  const page = readFileSync(join(folder, 'index.html'), 'utf8');
  return Buffer.from(page.match(/(["'])(AGFzbQ[A-Za-z0-9+/=]*)\1/)[2], 'base64');
}

// That program with a custom section `marker` added: bytes no other build
// has, the same program.
export function markedModule(marker, folder = webBuild) {
  const name = Buffer.from(marker);
  return Buffer.concat([moduleOf(folder), Buffer.from([0, name.length + 2, name.length]), name, Buffer.from([1])]);
}

const serve = fileURLToPath(new URL('../../../web/build/serve.mjs', import.meta.url));

// Resolves to the server's process and its address once it listens.
export function startServer(folder = webBuild) {
  const server = spawn(process.execPath, [serve, folder, '0'], { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let said = '';
    server.on('error', reject);
    server.on('exit', code => reject(new Error(`the server ended with ${code}: ${said}`)));
    server.stderr.on('data', chunk => {
      said += chunk;
      const url = said.match(/open (http:\S+)/)?.[1];
      if (url) resolve({ process: server, url });
    });
  });
}

export function stopServer(server) {
  server.process.removeAllListeners('exit');
  return new Promise(resolve => {
    server.process.on('exit', resolve);
    server.process.kill();
  });
}

// What the console shows: its lines as the page lays them out, the text in
// the field where the next line is typed included, the run's status line
// left out, trailing blanks and empty lines too.
function shownRows() {
  const field = document.getElementById('line');
  let text = '';
  for (const node of document.getElementById('screen').childNodes) {
    if (node.id === 'status') continue;
    text += node.nodeName === 'BR' ? '\n' : node.textContent;
  }
  if (!field.hidden) text += field.value;
  return text.split('\n').map(line => line.trimEnd()).join('\n').trimEnd();
}

export function screen(page) {
  return page.evaluate(shownRows);
}

export async function waitForScreen(page, expected) {
  const wanted = expected instanceof RegExp ? { pattern: expected.source } : { text: expected };
  try {
    await page.waitFor(`(wanted => { const text = (${shownRows})();
      return wanted.pattern ? new RegExp(wanted.pattern).test(text) : text === wanted.text; })(${JSON.stringify(wanted)})`);
  } catch (error) {
    throw new Error(`the screen shows ${JSON.stringify(await screen(page))}, not ${expected}`, { cause: error });
  }
}

// The exit status the page shows once the run has ended: a number, or
// 'interrupted' after Ctrl+C.
export async function exitStatus(page) {
  await page.waitFor(() => document.querySelector('#screen > #status[data-exit-status]') !== null);
  const status = await page.evaluate(() => document.getElementById('status').dataset.exitStatus);
  return /^\d+$/.test(status) ? Number(status) : status;
}
