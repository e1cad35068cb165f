// A static host for the built site, as a real one serves it: each file with
// its type, the precompressed copy the browser accepts (.br, then .gz), an
// ETag and Last-Modified with 304 answers, files whose names carry their
// content's hash cached for a year, every other file revalidated on each use;
// a page with its content security policy as a header too (the one its meta
// element states), where it also refuses to be framed: frame-ancestors can
// only be sent so.
// node web/build/serve.mjs FOLDER [PORT]   (127.0.0.1; port 0 picks a free one)
// `serveSite` also takes extra pages by path, for the benchmark.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};
const hashed = /-[0-9A-Z]{8}\.[a-z]+$/;
const policyElement = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/;

// The encodings the request accepts, those with q=0 left out.
function acceptedEncodings(header = '') {
  return header.split(',').flatMap(part => {
    const [name, ...parameters] = part.split(';').map(text => text.trim());
    return parameters.some(parameter => /^q=0(?:\.0*)?$/.test(parameter)) ? [] : [name];
  });
}

// Whether an If-None-Match header names the tag (a weak match, as for GET).
function matchesTag(header, tag) {
  return header !== undefined &&
    header.split(',').some(part => part.trim() === '*' || part.trim().replace(/^W\//, '') === tag);
}

async function fileOf(folder, path, accepted) {
  const file = join(folder, normalize(path === '/' ? '/index.html' : path));
  if (!file.startsWith(folder)) return null;
  for (const [suffix, encoding] of [['.br', 'br'], ['.gz', 'gzip'], ['', null]]) {
    if (encoding && !accepted.includes(encoding)) continue;
    try {
      const info = await stat(file + suffix);
      if (info.isFile()) return { file, path: file + suffix, encoding, info };
    } catch {}
  }
  return null;
}

export function serveSite(folder, port = 0, extra = {}) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (extra[path] !== undefined) {
      response.writeHead(200, { 'Content-Type': types['.html'], 'Cache-Control': 'no-store' });
      response.end(extra[path]);
      return;
    }
    const accepted = acceptedEncodings(request.headers['accept-encoding']);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' });
      response.end();
      return;
    }
    const found = await fileOf(root, path, accepted);
    if (!found) {
      response.writeHead(404);
      response.end();
      return;
    }
    const tag = `"${found.info.size.toString(36)}-${Math.floor(found.info.mtimeMs).toString(36)}${found.encoding ? `-${found.encoding}` : ''}"`;
    const headers = {
      'Content-Type': types[extname(found.file)] ?? 'application/octet-stream',
      'Cache-Control': hashed.test(found.file) ? 'public, max-age=31536000, immutable' : 'no-cache',
      ETag: tag,
      'Last-Modified': found.info.mtime.toUTCString(),
      Vary: 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    if (found.encoding) headers['Content-Encoding'] = found.encoding;
    const policy = extname(found.file) === '.html' && (await readFile(found.file, 'utf8')).match(policyElement);
    if (policy) headers['Content-Security-Policy'] = `${policy[1]}; frame-ancestors 'none'`;
    if (matchesTag(request.headers['if-none-match'], tag)) {
      response.writeHead(304, headers);
      response.end();
      return;
    }
    headers['Content-Length'] = found.info.size;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : await readFile(found.path));
  });
  return new Promise(resolve => server.listen(port, '127.0.0.1', () =>
    resolve({ server, url: `http://127.0.0.1:${server.address().port}/` })));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const { url } = await serveSite(process.argv[2], Number(process.argv[3] ?? 8000));
  console.error(`skcalc: open ${url}`);
}
