// A static host for the built site, as a real one serves it: each file with
// its type, the precompressed copy the browser accepts (.br, then .gz), an
// ETag and Last-Modified with 304 answers, files whose names carry their
// content's hash cached for a year, every other file revalidated on each use;
// a page with its content security policy as a header too (the one its meta
// element states), where it also refuses to be framed: frame-ancestors can
// only be sent so.
// A request it cannot read (a malformed escape, a NUL) gets 400, a path
// that would leave the folder 404, and any failure of its own 500; it goes on
// serving after each.
// node web/build/serve.mjs FOLDER [PORT]   (127.0.0.1; port 0 picks a free one)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};
// The icons' names carry a hash of their content (NAME.HASH.ext).
const hashed = /\.[0-9a-f]{16}\.[a-z]+$/;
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

// The file a request's target names in the root: its path taken from the
// target as sent, decoded, resolved against the root, and kept only if it
// is still inside the root (the root itself, or below it after a separator,
// so that a sibling folder whose name starts with the root's is outside).
// { status } where there is no such file to look for.
function fileInRoot(root, target) {
  const path = target.split('?')[0];
  if (!path.startsWith('/')) return { status: 400 };
  let decoded;
  try {
    decoded = decodeURIComponent(path);
  } catch {
    return { status: 400 };
  }
  if (decoded.includes('\0')) return { status: 400 };
  const file = resolve(root, `.${decoded}`);
  if (file !== root && !file.startsWith(root.endsWith(sep) ? root : root + sep)) return { status: 404 };
  return { file: decoded.endsWith('/') ? join(file, 'index.html') : file };
}

async function fileOf(file, accepted) {
  for (const [suffix, encoding] of [['.br', 'br'], ['.gz', 'gzip'], ['', null]]) {
    if (encoding && !accepted.includes(encoding)) continue;
    try {
      const info = await stat(file + suffix);
      if (info.isFile()) return { file, path: file + suffix, encoding, info };
    } catch {}
  }
  return null;
}

function answer(response, status, headers = {}) {
  response.writeHead(status, headers);
  response.end();
}

function serveSite(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    try {
      await respond(root, request, response);
    } catch (error) {
      console.error(`skcalc: ${request.method} ${request.url}: ${error.message}`);
      if (response.headersSent) response.destroy();
      else answer(response, 500);
    }
  });
  return new Promise(resolve => server.listen(port, '127.0.0.1', () =>
    resolve({ server, url: `http://127.0.0.1:${server.address().port}/` })));
}

async function respond(root, request, response) {
  const named = fileInRoot(root, request.url);
  if (named.status) return answer(response, named.status);
  if (request.method !== 'GET' && request.method !== 'HEAD') return answer(response, 405, { Allow: 'GET, HEAD' });
  const found = await fileOf(named.file, acceptedEncodings(request.headers['accept-encoding']));
  if (!found) return answer(response, 404);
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
  const body = request.method === 'HEAD' ? undefined : await readFile(found.path);
  response.writeHead(200, headers);
  response.end(body);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const { url } = await serveSite(process.argv[2], Number(process.argv[3] ?? 8000));
  console.error(`skcalc: open ${url}`);
}
