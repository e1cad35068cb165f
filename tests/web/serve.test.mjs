// `make serve`'s server (web/build/serve.mjs) on the built site
// (WEB_BUILD), as its own process on a free port: the precompressed copy the
// request accepts, 304 on a matching tag, cache headers for hashed and other
// files, the page's policy as a header, and what it refuses.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { startServer, stopServer, webBuild } from './browser/session.mjs';

const page = readFileSync(join(webBuild, 'index.html'), 'utf8');
const script = page.match(/src="(skcalc-[0-9A-Z]{8}\.js)"/)[1];
const sheet = page.match(/href="(skcalc-[0-9A-Z]{8}\.css)"/)[1];
const policy = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/)[1];
let server;

before(async () => { server = await startServer(webBuild); });
after(async () => { await stopServer(server); });

// The raw answer: status, headers and body as sent, nothing decoded.
function get(path, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const url = new URL(path, server.url);
    request(url, { method, headers }, response => {
      const chunks = [];
      response.on('data', chunk => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
}

const decoders = { br: brotliDecompressSync, gzip: gunzipSync, undefined: body => body };

test('the copy the request accepts: .br, then .gz, else the file itself', async () => {
  const table = [
    ['br, gzip', 'br'],
    ['gzip, deflate, br', 'br'],
    ['gzip', 'gzip'],
    ['br;q=0, gzip', 'gzip'],
    ['br;q=0, gzip;q=0.0', undefined],
    ['deflate', undefined],
    [undefined, undefined],
  ];
  for (const file of ['index.html', script, sheet, 'skcalc.wasm', 'LICENSE.txt']) {
    const original = readFileSync(join(webBuild, file));
    for (const [accepted, encoding] of table) {
      const answer = await get(file, accepted === undefined ? {} : { 'Accept-Encoding': accepted });
      const label = `${file} with Accept-Encoding ${accepted}`;
      assert.equal(answer.status, 200, label);
      assert.equal(answer.headers['content-encoding'], encoding, label);
      assert.equal(answer.headers.vary, 'Accept-Encoding', label);
      assert.equal(Number(answer.headers['content-length']), answer.body.length, label);
      assert.ok(decoders[encoding](answer.body).equals(original), label);
    }
  }
  assert.equal((await get('/', { 'Accept-Encoding': 'gzip' })).headers['content-encoding'], 'gzip');
});

test('304 on a matching tag, for each copy; the whole file on another', async () => {
  for (const encoding of ['br', 'gzip', 'identity']) {
    const first = await get(script, { 'Accept-Encoding': encoding });
    const tag = first.headers.etag;
    assert.match(tag, /^"[^"]+"$/);
    for (const given of [tag, `W/${tag}`, `"other", ${tag}`, '*']) {
      const again = await get(script, { 'Accept-Encoding': encoding, 'If-None-Match': given });
      assert.equal(again.status, 304, `${encoding}, If-None-Match: ${given}`);
      assert.equal(again.body.length, 0);
      assert.equal(again.headers.etag, tag);
    }
    const other = await get(script, { 'Accept-Encoding': encoding, 'If-None-Match': '"other"' });
    assert.equal(other.status, 200);
    assert.ok(other.body.length > 0);
  }
  const tags = new Set();
  for (const encoding of ['br', 'gzip', 'identity']) tags.add((await get(script, { 'Accept-Encoding': encoding })).headers.etag);
  assert.equal(tags.size, 3, 'each copy has a tag of its own');
});

test('cache headers: hashed files kept for a year, every other file revalidated', async () => {
  const table = [
    [script, 'public, max-age=31536000, immutable', 'text/javascript; charset=utf-8'],
    [sheet, 'public, max-age=31536000, immutable', 'text/css; charset=utf-8'],
    ['', 'no-cache', 'text/html; charset=utf-8'],
    ['index.html', 'no-cache', 'text/html; charset=utf-8'],
    ['skcalc.wasm', 'no-cache', 'application/wasm'],
    ['sw.js', 'no-cache', 'text/javascript; charset=utf-8'],
    ['manifest.webmanifest', 'no-cache', 'application/manifest+json'],
    ['icon-192.png', 'no-cache', 'image/png'],
    ['LICENSE.txt', 'no-cache', 'text/plain; charset=utf-8'],
  ];
  for (const [file, cache, type] of table) {
    const answer = await get(file);
    assert.deepEqual([answer.status, answer.headers['cache-control'], answer.headers['content-type'],
      answer.headers['x-content-type-options']], [200, cache, type, 'nosniff'], file);
    assert.ok(answer.headers['last-modified'], file);
  }
});

test("the page's policy as a header, with frame-ancestors 'none'; other files without", async () => {
  for (const path of ['', 'index.html']) {
    for (const encoding of ['br', 'identity']) {
      const answer = await get(path, { 'Accept-Encoding': encoding });
      assert.equal(answer.headers['content-security-policy'], `${policy}; frame-ancestors 'none'`);
    }
  }
  assert.equal((await get(script)).headers['content-security-policy'], undefined);
});

test('what is not there or not allowed', async () => {
  const table = [
    ['GET', 'no-such-file.js', 404],
    ['GET', '/..%2f..%2f..%2fetc%2fpasswd', 404],
    ['GET', '/../../../../etc/passwd', 404],
    ['POST', 'index.html', 405],
    ['PUT', 'index.html', 405],
    ['HEAD', 'index.html', 200],
  ];
  for (const [method, path, status] of table) {
    const answer = await get(path, {}, method);
    assert.equal(answer.status, status, `${method} ${path}`);
    if (method === 'HEAD') {
      assert.equal(answer.body.length, 0);
      assert.equal(Number(answer.headers['content-length']), readFileSync(join(webBuild, 'index.html')).length);
    }
  }
});
