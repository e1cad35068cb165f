// `make serve`'s server (web/build/serve.mjs) on the built site
// (WEB_BUILD), as its own process on a free port: the precompressed copy the
// request accepts, 304 on a matching tag, cache headers for hashed and other
// files, the page's policy as a header, and what it refuses. On a folder of
// the test's own, with files beside it it must never give: paths that try
// to leave it or name the folder itself, hidden names and links, the method
// before the target, encodings by name and weight, the preconditions,
// ranges, a page with only its compressed copies, and requests it cannot
// answer, after which it still serves. Every request goes as raw bytes on a
// socket, so that no client tidies its target first.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { connect } from 'node:net';
import {
  mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, truncateSync, utimesSync, writeFileSync,
} from 'node:fs';
import { networkInterfaces, tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliCompressSync, brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';
import { startServer, stopServer, webBuild } from './browser/session.mjs';

const page = readFileSync(join(webBuild, 'index.html'), 'utf8');
// The icons are named by the manifest; the page may add its links later.
const icon = readFileSync(join(webBuild, 'manifest.webmanifest'), 'utf8').match(/icon-192\.[0-9a-f]{16}\.png/)[0];
const policy = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/)[1];
let server;

before(async () => { server = await startServer(webBuild); });
after(async () => { await stopServer(server); });

// The answer to one request sent as raw bytes on a socket of its own, so
// that the target reaches the server exactly as written (`..`, `.`,
// percent-escapes, `*`, an absolute URL): status, headers by lower-case
// name, body as sent (a chunked one joined), nothing decoded. A target
// without a leading `/`, `*` or scheme is a file of the site.
function get(path, headers = {}, method = 'GET', at = server) {
  const target = /^(?:\/|\*$|[a-z][a-z\d+.-]*:\/\/)/i.test(path) ? path : `/${path}`;
  const head = [`${method} ${target} HTTP/1.1`, 'Host: 127.0.0.1', 'Connection: close',
    ...Object.entries(headers).map(([name, value]) => `${name}: ${value}`)].join('\r\n');
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(at.url);
    const socket = connect(Number(port), hostname, () => socket.write(`${head}\r\n\r\n`));
    // A server that never ends its answer fails the case, rather than hangs it.
    socket.setTimeout(10000, () => socket.destroy(new Error(`no answer to ${method} ${target} within 10 s`)));
    const chunks = [];
    socket.on('data', chunk => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('end', () => resolve(parsedAnswer(Buffer.concat(chunks))));
  });
}

function parsedAnswer(bytes) {
  const end = bytes.indexOf('\r\n\r\n');
  const [statusLine, ...lines] = bytes.subarray(0, end).toString('latin1').split('\r\n');
  const headers = {};
  for (const line of lines) {
    const colon = line.indexOf(':');
    const name = line.slice(0, colon).toLowerCase();
    const value = line.slice(colon + 1).trim();
    headers[name] = name in headers ? `${headers[name]}, ${value}` : value;
  }
  let body = bytes.subarray(end + 4);
  if (/chunked/i.test(headers['transfer-encoding'] ?? '')) {
    const pieces = [];
    for (let at = 0; ;) {
      const lineEnd = body.indexOf('\r\n', at);
      const size = parseInt(body.subarray(at, lineEnd).toString(), 16);
      if (!size) break;
      pieces.push(body.subarray(lineEnd + 2, lineEnd + 2 + size));
      at = lineEnd + 2 + size + 2;
    }
    body = Buffer.concat(pieces);
  }
  return { status: Number(statusLine.split(' ')[1]), headers, body };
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
      const inside = `"W/${tag.slice(1)}`;
      const unlike = await get('index.html', { 'Accept-Encoding': encoding, 'If-None-Match': inside });
      assert.equal(unlike.status, 200, `${encoding}, If-None-Match: ${inside}`);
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
// with the served folder's name, and compressed copies named as the folder
// itself would have them. Inside it: the site's mark and other hidden
// names, links that lead out of it and one that stays, a text with its
// copies at a known time, a page with only its copies, a page whose copy
// states another policy than its plain file.
describe('a folder of its own', () => {
  const text = 'abcdefghijklmnopqrstuvwxyz';
  const textCopies = { br: brotliCompressSync(text), gzip: gzipSync(text) };
  const modified = new Date('2026-01-02T03:04:05Z');
  const lastModified = modified.toUTCString();
  const second = 1000;
  const pageWith = rule =>
    `<!doctype html><meta http-equiv="Content-Security-Policy" content="${rule}"><title>site</title>`;
  let scratch;
  let site;
  let own;
  // What the server writes on standard error once it listens.
  let said = '';

  before(async () => {
    scratch = mkdtempSync(join(tmpdir(), 'skcalc-serve-'));
    site = join(scratch, 'site');
    for (const folder of ['sub', 'packed', '.hidden']) mkdirSync(join(site, folder), { recursive: true });
    writeFileSync(join(site, 'index.html'), '<!doctype html><title>site</title>');
    writeFileSync(join(site, 'sub', 'inner.txt'), 'inner');
    writeFileSync(join(scratch, 'secret.txt'), 'outside');
    mkdirSync(join(scratch, 'site-other'));
    writeFileSync(join(scratch, 'site-other', 'secret.txt'), 'sibling');
    writeFileSync(join(scratch, 'site.br'), 'outside, as br');
    writeFileSync(join(scratch, 'site.gz'), 'outside, as gzip');
    writeFileSync(join(site, '.skcalc-site'), 'the mark');
    writeFileSync(join(site, '.hidden', 'file.txt'), 'hidden');
    writeFileSync(join(site, 'sub', '.mark'), 'hidden');
    symlinkSync(join(scratch, 'secret.txt'), join(site, 'link.txt'));
    symlinkSync(join(scratch, 'site-other'), join(site, 'out'));
    symlinkSync(join('sub', 'inner.txt'), join(site, 'alias.txt'));
    // Hidden names that lead to files that are not.
    symlinkSync(join('sub', 'inner.txt'), join(site, '.alias.txt'));
    symlinkSync('sub', join(site, '.inner'));
    writeFileSync(join(site, 'text.txt'), text);
    writeFileSync(join(site, 'text.txt.br'), textCopies.br);
    writeFileSync(join(site, 'text.txt.gz'), textCopies.gzip);
    for (const file of ['text.txt', 'text.txt.br', 'text.txt.gz']) utimesSync(join(site, file), modified, modified);
    writeFileSync(join(site, 'packed', 'index.html.br'), brotliCompressSync(pageWith("default-src 'none'")));
    writeFileSync(join(site, 'packed', 'index.html.gz'), gzipSync(pageWith("default-src 'none'")));
    writeFileSync(join(site, 'mixed.html'), pageWith("default-src 'self'"));
    writeFileSync(join(site, 'mixed.html.br'), brotliCompressSync(pageWith("default-src 'none'")));
    for (const file of ['style.css', 'program.wasm', 'data.bin', 'notes', 'copy.0123456789abcdef.png.bak']) {
      writeFileSync(join(site, file), file);
    }
    // Copies of one size and time as the file itself: only their codings tell their tags apart.
    for (const file of ['same.txt', 'same.txt.br', 'same.txt.gz']) {
      writeFileSync(join(site, file), 'same');
      utimesSync(join(site, file), modified, modified);
    }
    writeFileSync(join(site, 'empty.txt'), '');
    // A text that holds a page's policy element is no page: no policy header.
    writeFileSync(join(site, 'policy.txt'), pageWith("default-src 'none'"));
    // Bigger than a file read in one piece can be; sparse, so it takes no room.
    writeFileSync(join(site, 'huge.txt'), '');
    truncateSync(join(site, 'huge.txt'), 3 * 1024 ** 3);
    // A zone far from UTC, so that a date read as local time shows.
    const zone = process.env.TZ;
    process.env.TZ = 'Pacific/Kiritimati';
    try {
      own = await startServer(site);
      own.process.stderr.on('data', chunk => { said += chunk; });
    } finally {
      if (zone === undefined) delete process.env.TZ;
      else process.env.TZ = zone;
    }
  });

  after(async () => {
    if (own) await stopServer(own);
    rmSync(scratch, { recursive: true, force: true });
  });

  const ownGet = (path, headers = {}, method = 'GET') => get(path, headers, method, own);

  const ipv6Loopback = Object.values(networkInterfaces()).flat().some(({ address }) => address === '::1');
  const skip = !ipv6Loopback && 'no ::1 here';
  test('it listens on 127.0.0.1 alone: not on the IPv6 loopback', { skip }, async () => {
    const { port } = new URL(own.url);
    const error = await new Promise(resolve => {
      const socket = connect(Number(port), '::1', () => { socket.destroy(); resolve(null); });
      socket.on('error', resolve);
    });
    assert.equal(error?.code, 'ECONNREFUSED');
  });

  test('each file with the type of its extension', async () => {
    const table = [
      ['/style.css', 'text/css; charset=utf-8'], ['/program.wasm', 'application/wasm'],
      ['/data.bin', 'application/octet-stream'], ['/notes', 'application/octet-stream'],
      ['/copy.0123456789abcdef.png.bak', 'application/octet-stream'],
      ['/text.txt', 'text/plain; charset=utf-8'], ['/mixed.html', 'text/html; charset=utf-8'],
    ];
    for (const [path, type] of table) {
      const answer = await ownGet(path);
      assert.deepEqual([answer.status, answer.headers['content-type'], answer.headers['cache-control']],
        [200, type, 'no-cache'], path);
    }
  });

  test('paths that leave the folder give nothing from outside it', async () => {
    const escapes = [
      '/../secret.txt', '/../../secret.txt', '/sub/../../secret.txt', '/./../secret.txt',
      '/%2e%2e/secret.txt', '/%2E%2E/secret.txt', '/.%2e/secret.txt', '/sub/%2e%2e/%2e%2e/secret.txt',
      '/..%2fsecret.txt', '/%2e%2e%2fsecret.txt', '/sub%2f..%2f..%2fsecret.txt', '/..%5csecret.txt',
      '/../site-other/secret.txt', '/%2e%2e%2fsite-other%2fsecret.txt', '/..%2fsite-other/secret.txt',
      '/../site.br', '/../site', '/..', '/../',
      `/${'../'.repeat(12)}${scratch.slice(1)}/secret.txt`,
      `/${'%2e%2e%2f'.repeat(12)}${scratch.slice(1)}/secret.txt`,
    ];
    for (const path of escapes) {
      for (const encoding of [undefined, 'br', 'gzip']) {
        const answer = await ownGet(path, encoding ? { 'Accept-Encoding': encoding } : {});
        assert.ok(answer.status >= 400 && answer.status < 500, `${path}, ${encoding}: ${answer.status}`);
        assert.doesNotMatch(answer.body.toString(), /outside|sibling/, `${path}, ${encoding}`);
      }
    }
  });

  test('the folder itself is no file: 404, its compressed namesakes never sent', async () => {
    const selves = ['/.', '/%2e', '/%2E', '/./.', '/.%2f.', '/sub/..', '/sub/%2e%2e', '/sub/../.', '/%2e/%2e'];
    for (const path of selves) {
      for (const encoding of [undefined, 'br', 'gzip', 'BR', 'br, gzip']) {
        const answer = await ownGet(path, encoding ? { 'Accept-Encoding': encoding } : {});
        assert.equal(answer.status, 404, `${path}, ${encoding}`);
        assert.doesNotMatch(answer.body.toString(), /outside/, `${path}, ${encoding}`);
      }
    }
  });

  test("the site's mark and other hidden names: 404", async () => {
    const hidden = ['/.skcalc-site', '/%2eskcalc-site', '/sub/../.skcalc-site', '/./.skcalc-site', '/.hidden/file.txt',
      '/%2ehidden/file.txt', '/sub/.mark', '/.hidden/', '/.alias.txt', '/.inner/inner.txt'];
    for (const path of hidden) {
      for (const encoding of [undefined, 'br']) {
        const answer = await ownGet(path, encoding ? { 'Accept-Encoding': encoding } : {});
        assert.equal(answer.status, 404, `${path}, ${encoding}`);
        assert.doesNotMatch(answer.body.toString(), /mark|hidden/, `${path}, ${encoding}`);
      }
    }
  });

  test('links that lead out of the folder: 404; one that stays in it is served', async () => {
    const table = [['/link.txt', 404, /^$/], ['/out/secret.txt', 404, /^$/], ['/alias.txt', 200, /^inner$/]];
    for (const [path, status, body] of table) {
      const answer = await ownGet(path);
      assert.equal(answer.status, status, path);
      assert.match(answer.body.toString(), body, path);
    }
  });

  test('paths that stay inside it are served', async () => {
    const inside = [
      ['/sub/inner.txt', 'inner'], ['/sub/../sub/inner.txt', 'inner'], ['/sub%2finner.txt', 'inner'],
      ['/%73ub/inner.txt', 'inner'], ['/sub/./inner.txt', 'inner'], ['/sub/inner.txt?x=1', 'inner'],
      ['/./', '<!doctype html><title>site</title>'], ['/sub/../', '<!doctype html><title>site</title>'],
      ['http://127.0.0.1/sub/inner.txt', 'inner'], ['https://127.0.0.1/sub/inner.txt', 'inner'],
    ];
    for (const [path, text] of inside) {
      const answer = await ownGet(path);
      assert.deepEqual([answer.status, answer.body.toString()], [200, text], path);
    }
  });

  test('the method before anything else: 405 with Allow, whatever the target', async () => {
    const table = [
      ['POST', '/%zz'], ['POST', '/a%00b'], ['PUT', '/.'], ['DELETE', '/../secret.txt'], ['OPTIONS', '*'],
      ['PATCH', '/.skcalc-site'], ['POST', '/sub/inner.txt'], ['POST', '/no-such-file'],
    ];
    for (const [method, path] of table) {
      const answer = await ownGet(path, { 'If-Modified-Since': lastModified }, method);
      assert.deepEqual([answer.status, answer.headers.allow], [405, 'GET, HEAD'], `${method} ${path}`);
    }
  });

  test('encodings by name in any case and by weight; a weight of 0 refuses', async () => {
    const table = [
      ['br', 'br'], ['BR', 'br'], ['Br', 'br'], ['GZIP', 'gzip'], ['gzip;Q=1', 'gzip'], ['gzip, br', 'br'],
      ['br;q=0.5, gzip', 'gzip'], ['gzip;q=0.5, br;q=0.4', 'gzip'], ['br;q=1.0, gzip;q=0.9', 'br'],
      ['br;q=0.001', 'br'], ['BR;Q=0, gzip', 'gzip'], ['br ; q=0 , gzip', 'gzip'], ['br;q=0, gzip;q=0', 'identity'],
      ['*', 'br'], ['*;q=0.5, br;q=0', 'gzip'], ['identity;q=0, gzip', 'gzip'], ['*;q=0, identity', 'identity'],
      ['br;q=2', 'identity'], ['br;q=0.5000', 'identity'], ['', 'identity'], ['identity', 'identity'],
      ['deflate', 'identity'], ['identity;q=0', 406], ['*;q=0', 406], ['IDENTITY;Q=0, deflate', 406],
      ['br;q=1.00, gzip;q=0.9', 'br'], ['br;q=1.000, gzip;q=0.9', 'br'], ['gzip;level=1', 'gzip'],
      ['br;aq=0', 'br'], ['br;qx=0', 'br'], ['gzip;level=1;q=0, br;q=0', 'identity'],
      ['br;q=0.5, br;q=1, gzip;q=0.6', 'gzip'], [', br', 'br'],
    ];
    const original = Buffer.from(text);
    for (const [accepted, expected] of table) {
      const answer = await ownGet('/text.txt', { 'Accept-Encoding': accepted });
      const label = `Accept-Encoding: ${accepted}`;
      assert.equal(answer.headers.vary, 'Accept-Encoding', label);
      if (typeof expected === 'number') {
        assert.equal(answer.status, expected, label);
        continue;
      }
      assert.equal(answer.status, 200, label);
      assert.equal(answer.headers['content-encoding'] ?? 'identity', expected, label);
      assert.ok(decoders[answer.headers['content-encoding']](answer.body).equals(original), label);
    }
  });

  test('each copy its own tag, even of the same size and time as the file', async () => {
    const tags = new Set();
    for (const encoding of ['br', 'gzip', 'identity']) {
      const answer = await ownGet('/same.txt', { 'Accept-Encoding': encoding });
      assert.equal(answer.headers['content-encoding'] ?? 'identity', encoding);
      // An entity tag's characters: no blank, no quote, no control inside.
      assert.match(answer.headers.etag, /^"[\x21\x23-\x7e]+"$/, encoding);
      tags.add(answer.headers.etag);
    }
    assert.equal(tags.size, 3, [...tags].join(' '));
  });

  test('If-Modified-Since and the other preconditions, in their order', async () => {
    const tag = (await ownGet('/text.txt')).headers.etag;
    const earlier = new Date(modified - second).toUTCString();
    const later = new Date(modified.getTime() + second).toUTCString();
    const table = [
      [{ 'If-Modified-Since': lastModified }, 304],
      [{ 'If-Modified-Since': later }, 304],
      [{ 'If-Modified-Since': 'Fri Jan  2 03:04:05 2026' }, 304],
      [{ 'If-Modified-Since': 'Friday, 02-Jan-26 03:04:05 GMT' }, 304],
      [{ 'If-Modified-Since': earlier }, 200],
      [{ 'If-Modified-Since': 'not a date' }, 200],
      [{ 'If-Modified-Since': '2030-01-01' }, 200],
      [{ 'If-Modified-Since': lastModified, 'If-None-Match': '"other"' }, 200],
      [{ 'If-Modified-Since': earlier, 'If-None-Match': tag }, 304],
      [{ 'If-Match': '"other"' }, 412],
      [{ 'If-Match': `W/${tag}` }, 412],
      [{ 'If-Match': tag }, 200],
      [{ 'If-Match': `"other", ${tag}` }, 200],
      [{ 'If-Match': '*' }, 200],
      [{ 'If-Unmodified-Since': earlier }, 412],
      [{ 'If-Unmodified-Since': lastModified }, 200],
      [{ 'If-Match': tag, 'If-Unmodified-Since': earlier }, 200],
      [{ 'If-Match': '"other"', 'If-None-Match': tag }, 412],
    ];
    for (const method of ['GET', 'HEAD']) {
      for (const [headers, status] of table) {
        const answer = await ownGet('/text.txt', headers, method);
        const label = `${method} ${JSON.stringify(headers)}`;
        assert.equal(answer.status, status, label);
        if (status === 304) {
          assert.deepEqual([answer.headers.etag, answer.headers['last-modified'], answer.body.length],
            [tag, lastModified, 0], label);
        }
        if (status === 200 && method === 'GET') assert.equal(answer.body.toString(), text, label);
        if (status === 412) assert.equal(answer.headers['content-length'], '0', label);
      }
    }
  });

  test("a date in none of HTTP's three forms is no date: the precondition is left out", async () => {
    // A day after the text's time for If-Modified-Since, a day before it for
    // If-Unmodified-Since: each would change the answer if taken as a date,
    // and JavaScript's own parser takes every one of them.
    const forms = day => [
      [`xS${day.imf.slice(1)}`, 'a character before'], [`${day.imf}+0100`, 'a zone after'],
      [day.imf.toLowerCase(), 'in lower case'], [day.imf.replace(/^(...),/, '$1'), 'no comma'],
      [day.imf.replace(/^.../, day.imf.slice(0, 2)), 'a short day name'], [day.imf.replace(/ 0(\d) /, ' $1 '), 'a one-digit day'],
      [day.imf.replace(/ (\d{4}) /, ' 0$1 '), 'a five-digit year'], [day.imf.replace(/ 03:/, ' 3:'), 'a one-digit hour'],
      [day.imf.replace(/:04:/, ':4:'), 'a one-digit minute'], [day.imf.replace(/:05 /, ':5 '), 'a one-digit second'],
      [day.imf.replace(/GMT$/, 'UTC'), 'UTC'], [day.imf.replace(/ (...) /, ' $1uary '), 'the month in full'],
      [day.imf.replace(/ (\w{3}) (\d{4})/, '-$1-$2'), 'dashes in the IMF form'],
      [day.rfc850.toLowerCase(), "RFC 850's in lower case"], [day.rfc850.replace(/-(\d\d) /, '-20$1 '), "RFC 850's with four digits"],
      [day.rfc850.replace(/, 0/, ', '), "RFC 850's one-digit day"], [`x${day.rfc850}`, "RFC 850's after a character"],
      [day.rfc850.replace(/-/g, ' '), "RFC 850's without dashes"], [day.rfc850.replace(/^\w+/, 'Satur'), "RFC 850's short day name"],
      [day.asctime.toLowerCase(), "asctime's in lower case"], [day.asctime.replace('  ', ' '), "asctime's day unpadded"],
      [day.asctime.replace(/\d{4}$/, '26'), "asctime's two-digit year"], [`${day.asctime} GMT`, "asctime's with a zone"],
      [`x${day.asctime}`, "asctime's after a character"], [day.asctime.replace(/ 03:/, ' 3:'), "asctime's one-digit hour"],
      [day.asctime.replace('  ', '   '), "asctime's day after three blanks"], [`${day.rfc850}+0100`, "RFC 850's with a zone after"],
    ];
    const later = { imf: 'Sat, 03 Jan 2026 03:04:05 GMT', rfc850: 'Saturday, 03-Jan-26 03:04:05 GMT', asctime: 'Sat Jan  3 03:04:05 2026' };
    const earlier = { imf: 'Thu, 01 Jan 2026 03:04:05 GMT', rfc850: 'Thursday, 01-Jan-26 03:04:05 GMT', asctime: 'Thu Jan  1 03:04:05 2026' };
    for (const [date, form] of forms(later)) {
      assert.ok(Date.parse(date) > modified.getTime(), date);
      const answer = await ownGet('/text.txt', { 'If-Modified-Since': date });
      assert.equal(answer.status, 200, `If-Modified-Since, ${form}: ${date}`);
    }
    for (const [date, form] of forms(earlier)) {
      const answer = await ownGet('/text.txt', { 'If-Unmodified-Since': date });
      assert.equal(answer.status, 200, `If-Unmodified-Since, ${form}: ${date}`);
    }
    for (const [date, form] of [['Fri, 02 Jan 2026 03:04:05 GMT', 'IMF'], ['Friday, 02-Jan-26 03:04:05 GMT', 'RFC 850'],
      ['Fri Jan  2 03:04:05 2026', 'asctime'], ['Mon Jan 12 03:04:05 2026', 'asctime, a two-digit day'],
      [' Fri, 02 Jan 2026 03:04:05 GMT ', 'IMF between blanks']]) {
      const answer = await ownGet('/text.txt', { 'If-Modified-Since': date });
      assert.equal(answer.status, 304, `If-Modified-Since, ${form}: ${date}`);
    }
  });

  test('a Range of the representation sent: 206, 416, or the whole body where it does not apply', async () => {
    const plain = await ownGet('/text.txt');
    const tag = plain.headers.etag;
    assert.equal(plain.headers['accept-ranges'], 'bytes');
    const whole = [200, text, undefined];
    const table = [
      [{ Range: 'bytes=0-4' }, [206, 'abcde', 'bytes 0-4/26']],
      [{ Range: 'bytes=5-' }, [206, text.slice(5), 'bytes 5-25/26']],
      [{ Range: 'bytes=-3' }, [206, 'xyz', 'bytes 23-25/26']],
      [{ Range: 'bytes=20-100' }, [206, 'uvwxyz', 'bytes 20-25/26']],
      [{ Range: 'bytes=-100' }, [206, text, 'bytes 0-25/26']],
      [{ Range: 'bytes=25-25' }, [206, 'z', 'bytes 25-25/26']],
      [{ Range: 'BYTES=0-0' }, [206, 'a', 'bytes 0-0/26']],
      [{ Range: 'bytes=26-' }, [416, '', 'bytes */26']],
      [{ Range: 'bytes=1000-2000' }, [416, '', 'bytes */26']],
      [{ Range: 'bytes=-0' }, [416, '', 'bytes */26']],
      [{ Range: 'bytes=5-2' }, whole],
      [{ Range: 'bytes=-' }, whole],
      [{ Range: 'bytes=a-b' }, whole],
      [{ Range: 'items=0-4' }, whole],
      [{ Range: 'xbytes=0-4' }, whole],
      [{ Range: 'bytes=0-1,4-5' }, whole],
      [{ Range: 'bytes=0-4', 'If-Range': tag }, [206, 'abcde', 'bytes 0-4/26']],
      [{ Range: 'bytes=0-4', 'If-Range': lastModified }, [206, 'abcde', 'bytes 0-4/26']],
      [{ Range: 'bytes=0-4', 'If-Range': '"other"' }, whole],
      [{ Range: 'bytes=0-4', 'If-Range': `W/${tag}` }, whole],
      [{ Range: 'bytes=0-4', 'If-Range': new Date(modified - second).toUTCString() }, whole],
      [{ Range: 'bytes=0-4', 'If-None-Match': tag }, [304, '', undefined]],
      [{ Range: 'bytes=26-', 'If-Modified-Since': lastModified }, [304, '', undefined]],
    ];
    for (const [headers, [status, body, range]] of table) {
      const answer = await ownGet('/text.txt', headers);
      const label = JSON.stringify(headers);
      assert.deepEqual([answer.status, answer.body.toString(), answer.headers['content-range']],
        [status, body, range], label);
      if (status !== 304) assert.equal(Number(answer.headers['content-length']), answer.body.length, label);
    }
    // An empty body has no range to give: the whole of it.
    for (const range of ['bytes=0-4', 'bytes=0-', 'bytes=-1']) {
      const empty = await ownGet('/empty.txt', { Range: range });
      assert.deepEqual([empty.status, empty.headers['content-length'], empty.headers['content-range']],
        [200, '0', undefined], `an empty file, Range: ${range}`);
    }
    const head = await ownGet('/text.txt', { Range: 'bytes=0-4' }, 'HEAD');
    assert.deepEqual([head.status, head.headers['content-length'], head.body.length], [200, '26', 0],
      'HEAD with a Range');
    for (const encoding of ['br', 'gzip']) {
      const copy = textCopies[encoding];
      const answer = await ownGet('/text.txt', { 'Accept-Encoding': encoding, Range: 'bytes=0-9' });
      assert.deepEqual([answer.status, answer.headers['content-encoding'], answer.headers['content-range']],
        [206, encoding, `bytes 0-9/${copy.length}`], encoding);
      assert.ok(answer.body.equals(copy.subarray(0, 10)), encoding);
    }
  });

  test("a page's policy from the copy sent, with only compressed copies there", async () => {
    const packed = pageWith("default-src 'none'");
    const table = [
      ['/packed/', 'br', "default-src 'none'", packed],
      ['/packed/', 'gzip', "default-src 'none'", packed],
      ['/packed/index.html', 'identity', "default-src 'none'", packed],
      ['/packed/', undefined, "default-src 'none'", packed],
      ['/mixed.html', 'br', "default-src 'none'", pageWith("default-src 'none'")],
      ['/mixed.html', 'gzip', "default-src 'self'", pageWith("default-src 'self'")],
    ];
    const text = await ownGet('/policy.txt');
    assert.deepEqual([text.status, text.headers['content-security-policy']], [200, undefined],
      'a .txt with the element');
    for (const [path, encoding, rule, page] of table) {
      const answer = await ownGet(path, encoding ? { 'Accept-Encoding': encoding } : {});
      const label = `${path}, ${encoding}`;
      assert.equal(answer.status, 200, label);
      assert.equal(answer.headers['content-security-policy'], `${rule}; frame-ancestors 'none'`, label);
      assert.equal(decoders[answer.headers['content-encoding']](answer.body).toString(), page, label);
      assert.equal(Number(answer.headers['content-length']), answer.body.length, label);
    }
    const part = await ownGet('/packed/', { Range: 'bytes=0-14' });
    assert.deepEqual([part.status, part.body.toString(), part.headers['content-range']],
      [206, packed.slice(0, 15), `bytes 0-14/${packed.length}`]);
  });

  test('400 to a malformed request, 500 to a failure, and still serving', async () => {
    const table = [
      ['/%E0%A4%A', 400], ['/%', 400], ['/%zz', 400], ['/%C0%AE%C0%AE/secret.txt', 400], ['/a%00b', 400],
      ['*', 400], ['http://127.0.0.1', 400], ['/a://b/sub/inner.txt', 404],
      ['/huge.txt', 500],
    ];
    for (const [path, status] of table) {
      const answer = await ownGet(path);
      assert.equal(answer.status, status, path);
      const next = await ownGet('/sub/inner.txt');
      assert.deepEqual([next.status, next.body.toString()], [200, 'inner'], `after ${path}`);
    }
    // HEAD reads no body: its length is the file's, however big.
    const head = await ownGet('/huge.txt', {}, 'HEAD');
    assert.deepEqual([head.status, head.headers['content-length']], [200, String(3 * 1024 ** 3)], 'HEAD /huge.txt');
    // The failure, and only it, in one line naming the request and the error.
    assert.match(said, /^skcalc: GET \/huge\.txt: [^\n]*\w[^\n]*\n$/);
  });
});
