// A static host for the built site, as a real one serves it: each file with
// its type, the precompressed copy the browser accepts (.br, then .gz), an
// ETag and Last-Modified with 304 answers, files whose names carry their
// content's hash cached for a year, every other file revalidated on each use.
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
const hashed = /-[0-9A-Z]{8}\.(?:js|css)$/;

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
    const accepted = (request.headers['accept-encoding'] ?? '').split(',').map(part => part.trim().split(';')[0]);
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
    if (request.headers['if-none-match'] === tag) {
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
