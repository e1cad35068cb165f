// `make serve`'s server (web/build/serve.mjs) on the built site
// (WEB_BUILD), as its own process on a free port: the precompressed copy the
// request accepts, 304 on a matching tag, cache headers for hashed and other
// files, the page's policy as a header, and what it refuses. On a folder of
// the test's own: paths that try to leave it, sent as they are written, and
// requests it cannot answer, after which it still serves.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { startServer, stopServer, webBuild } from './browser/session.mjs';

const page = readFileSync(join(webBuild, 'index.html'), 'utf8');
// The icons are named by the manifest; the page may add its links later.
const icon = readFileSync(join(webBuild, 'manifest.webmanifest'), 'utf8').match(/icon-192\.[0-9a-f]{16}\.png/)[0];
const policy = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/)[1];
let server;

before(async () => { server = await startServer(webBuild); });
after(async () => { await stopServer(server); });

// The raw answer: status, headers and body as sent, nothing decoded. The
// path goes on the request line as it is written, so that `..` and
// percent-escapes reach the server unchanged.
function get(path, headers = {}, method = 'GET', at = server) {
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(at.url);
    const raw = path.startsWith('/') ? path : `/${path}`;
    request({ hostname, port, path: raw, method, headers }, response => {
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
  for (const file of ['index.html', 'sw.js', 'manifest.webmanifest', 'LICENSE.txt']) {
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
    const first = await get('index.html', { 'Accept-Encoding': encoding });
    const tag = first.headers.etag;
    assert.match(tag, /^"[^"]+"$/);
    for (const given of [tag, `W/${tag}`, `"other", ${tag}`, '*']) {
      const again = await get('index.html', { 'Accept-Encoding': encoding, 'If-None-Match': given });
      assert.equal(again.status, 304, `${encoding}, If-None-Match: ${given}`);
      assert.equal(again.body.length, 0);
      assert.equal(again.headers.etag, tag);
    }
    const other = await get('index.html', { 'Accept-Encoding': encoding, 'If-None-Match': '"other"' });
    assert.equal(other.status, 200);
    assert.ok(other.body.length > 0);
  }
  const tags = new Set();
  for (const encoding of ['br', 'gzip', 'identity']) tags.add((await get('index.html', { 'Accept-Encoding': encoding })).headers.etag);
  assert.equal(tags.size, 3, 'each copy has a tag of its own');
});

test('cache headers: hashed files kept for a year, every other file revalidated', async () => {
  const table = [
    ['', 'no-cache', 'text/html; charset=utf-8'],
    ['index.html', 'no-cache', 'text/html; charset=utf-8'],
    [icon, 'public, max-age=31536000, immutable', 'image/png'],
    ['sw.js', 'no-cache', 'text/javascript; charset=utf-8'],
    ['manifest.webmanifest', 'no-cache', 'application/manifest+json'],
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
  for (const file of [icon, 'sw.js']) assert.equal((await get(file)).headers['content-security-policy'], undefined, file);
});

test('what is not there or not allowed', async () => {
  const table = [
    ['GET', 'no-such-file.js', 404],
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

// The server on a folder of the test's own, beside which lie files it must
// never give: one outside it, one in a sibling folder whose name starts
// with the served folder's name.
describe('a folder of its own', () => {
  let scratch;
  let site;
  let own;

  before(async () => {
    scratch = mkdtempSync(join(tmpdir(), 'skcalc-serve-'));
    site = join(scratch, 'site');
    mkdirSync(join(site, 'sub'), { recursive: true });
    writeFileSync(join(site, 'index.html'), '<!doctype html><title>site</title>');
    writeFileSync(join(site, 'sub', 'inner.txt'), 'inner');
    writeFileSync(join(scratch, 'secret.txt'), 'outside');
    mkdirSync(join(scratch, 'site-other'));
    writeFileSync(join(scratch, 'site-other', 'secret.txt'), 'sibling');
    // Bigger than a file read in one piece can be; sparse, so it takes no room.
    writeFileSync(join(site, 'huge.txt'), '');
    truncateSync(join(site, 'huge.txt'), 3 * 1024 ** 3);
    own = await startServer(site);
  });

  after(async () => {
    if (own) await stopServer(own);
    rmSync(scratch, { recursive: true, force: true });
  });

  test('paths that leave the folder give nothing from outside it', async () => {
    const escapes = [
      '/../secret.txt', '/../../secret.txt', '/sub/../../secret.txt', '/./../secret.txt',
      '/%2e%2e/secret.txt', '/%2E%2E/secret.txt', '/.%2e/secret.txt', '/sub/%2e%2e/%2e%2e/secret.txt',
      '/..%2fsecret.txt', '/%2e%2e%2fsecret.txt', '/sub%2f..%2f..%2fsecret.txt', '/..%5csecret.txt',
      '/../site-other/secret.txt', '/%2e%2e%2fsite-other%2fsecret.txt', '/..%2fsite-other/secret.txt',
      `/${'../'.repeat(12)}${scratch.slice(1)}/secret.txt`,
      `/${'%2e%2e%2f'.repeat(12)}${scratch.slice(1)}/secret.txt`,
    ];
    for (const path of escapes) {
      const answer = await get(path, {}, 'GET', own);
      assert.ok(answer.status >= 400 && answer.status < 500, `${path}: ${answer.status}`);
      assert.doesNotMatch(answer.body.toString(), /outside|sibling/, path);
    }
  });

  test('paths that stay inside it are served', async () => {
    const inside = [
      ['/sub/inner.txt', 'inner'], ['/sub/../sub/inner.txt', 'inner'], ['/sub%2finner.txt', 'inner'],
      ['/%73ub/inner.txt', 'inner'], ['/sub/./inner.txt', 'inner'], ['/sub/inner.txt?x=1', 'inner'],
    ];
    for (const [path, text] of inside) {
      const answer = await get(path, {}, 'GET', own);
      assert.deepEqual([answer.status, answer.body.toString()], [200, text], path);
    }
  });

  test('400 to a malformed request, 500 to a failure, and still serving', async () => {
    const table = [
      ['/%E0%A4%A', 400], ['/%', 400], ['/%zz', 400], ['/%C0%AE%C0%AE/secret.txt', 400], ['/a%00b', 400],
      ['/huge.txt', 500],
    ];
    for (const [path, status] of table) {
      const answer = await get(path, {}, 'GET', own);
      assert.equal(answer.status, status, path);
      const next = await get('/sub/inner.txt', {}, 'GET', own);
      assert.deepEqual([next.status, next.body.toString()], [200, 'inner'], `after ${path}`);
    }
  });
});
