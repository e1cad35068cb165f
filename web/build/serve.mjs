// A static host for the built site, as a real one serves it: each file with
// its type, the representation the request's Accept-Encoding prefers among
// the precompressed copies and the file itself (a copy decoded where only
// copies are there; 406 where it refuses them all), an ETag and Last-Modified
// with their conditional answers (304, 412), one byte range of the chosen
// representation (206, 416), files whose names carry their content's hash
// cached for a year, every other file revalidated on each use; a page with
// its content security policy as a header too (the one its meta element
// states, in the bytes sent), where it also refuses to be framed:
// frame-ancestors can only be sent so.
// Only files strictly below the folder are served: never the folder itself
// or anything beside it, no hidden name (the build's mark, .skcalc-site), no
// link that leads out. A method other than GET and HEAD gets 405 whatever its
// target, a request it cannot read (a malformed escape, a NUL) 400, and any
// failure of its own 500; it goes on serving after each.
// node web/build/serve.mjs FOLDER [PORT]   (127.0.0.1; port 0 picks a free one)
import { createServer } from 'node:http';
import { realpathSync } from 'node:fs';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, isAbsolute, join, relative, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};
// The icons' names carry a hash of their content (NAME.HASH.ext).
const hashed = /\.[0-9a-f]{16}\.[a-z]+$/;
const policyElement = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/;
// The copies beside a file, in the order preferred among equal weights.
const copies = [['br', '.br', brotliDecompressSync], ['gzip', '.gz', gunzipSync]];
const qvalue = /^(?:0(?:\.\d{0,3})?|1(?:\.0{0,3})?)$/;
// The three forms of an HTTP date: IMF-fixdate, RFC 850's, asctime's.
const httpDates = [
  /^[A-Z][a-z]{2}, \d{2} [A-Z][a-z]{2} \d{4} \d{2}:\d{2}:\d{2} GMT$/,
  /^[A-Z][a-z]{5,8}, \d{2}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2} GMT$/,
  /^[A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d \d{2}:\d{2}:\d{2} \d{4}$/,
];

// An HTTP date in whole seconds, or undefined for anything else (a JS date
// parser takes "1" as a year; asctime's form is GMT without saying so).
// Node's parser hands a header's value over without blanks around it, and
// V8 reads a second GMT after a date as the same zone: the trims, and GMT
// added to every form, change nothing (GMT left off asctime's form does).
function secondsOf(text) {
  // Stryker disable next-line MethodExpression,StringLiteral: the value has no blanks around it; "" is no date either
  const form = httpDates.findIndex(pattern => pattern.test(text?.trim() ?? ''));
  if (form < 0) return undefined;
  // Stryker disable next-line MethodExpression,ConditionalExpression: no blanks to trim; V8 takes "GMT GMT" as GMT
  const time = Date.parse(form === 2 ? `${text.trim()} GMT` : text);
  return Number.isNaN(time) ? undefined : Math.floor(time / 1000);
}

// The weight of each coding named in an Accept-Encoding header, by lower-case
// name; a member whose weight is no qvalue is left out.
// Stryker disable next-line StringLiteral: a header of a name no coding has weighs the same as none
function weightsOf(header = '') {
  const weights = new Map();
  for (const member of header.split(',')) {
    const [name, ...parameters] = member.split(';').map(text => text.trim().toLowerCase());
    const q = parameters.map(parameter => parameter.match(/^q\s*=\s*(.*)/)?.[1]).find(value => value !== undefined);
    if (!name || weights.has(name) || (q !== undefined && !qvalue.test(q))) continue;
    weights.set(name, q === undefined ? 1 : Number(q));
  }
  return weights;
}

// A coding not named takes the weight of `*`; identity, named by neither, is
// acceptable but below any coding named.
function weightOf(weights, coding) {
  return weights.get(coding) ?? weights.get('*') ?? (coding === 'identity' ? Number.MIN_VALUE : 0);
}

// Whether a list of entity tags names the tag: `*` or the tag itself, weakly
// (W/ ignored) as If-None-Match compares, else strongly as If-Match does.
function namesTag(header, tag, weak) {
  return header.split(',').map(part => part.trim())
    .some(part => part === '*' || part === tag || (weak && part.replace(/^W\//, '') === tag));
}

// The file a request's target names: its path taken from the target as sent
// (an absolute URL's path too), decoded, resolved against the root, kept only
// if it is strictly below the root and no name on the way is hidden.
// { status } where there is no such file to look for.
function fileInRoot(root, target) {
  // Node's parser answers 400 itself to an absolute target of any scheme but
  // http and https, so a scheme of other characters never arrives; the
  // pattern unanchored is caught.
  // Stryker disable next-line Regex: only http and https targets arrive
  const path = target.replace(/^[a-z][a-z\d+.-]*:\/\/[^/?]*/i, '').split('?')[0];
  if (!path.startsWith('/')) return { status: 400 };
  let decoded;
  try {
    decoded = decodeURIComponent(path);
  } catch {
    return { status: 400 };
  }
  if (decoded.includes('\0')) return { status: 400 };
  const named = resolve(root, `.${decoded}`);
  const file = decoded.endsWith('/') ? join(named, 'index.html') : named;
  // Without a status the request goes on to a file named "undefined" in the
  // working folder, never below the root: 404 as well.
  // Stryker disable next-line ObjectLiteral: a 404 either way
  if (!strictlyBelow(root, file)) return { status: 404 };
  return { file };
}

// `..` is a hidden name too, so one rule keeps a path below the root and away
// from the site's own marks.
// The root itself ('') is a folder, no file, and a relative path is absolute
// only between Windows drives: both tests hold what the last one and fileAt
// hold here too.
function strictlyBelow(root, file) {
  const inside = relative(root, file);
  // Stryker disable next-line ConditionalExpression,LogicalOperator,StringLiteral: the root is a folder; no drives here
  const apart = inside !== '' && !isAbsolute(inside);
  return apart && !inside.split(sep).some(name => name.startsWith('.'));
}

// A regular file at `path` whose real path, links followed, is strictly below
// the real root; null for anything else.
async function fileAt(realRoot, path) {
  // Every caller takes undefined as it takes null; the comment's range holds
  // the try block too, without which nothing is ever served.
  // Stryker disable BlockStatement: the catch's null is as falsy as undefined
  try {
    const real = await realpath(path);
    if (!strictlyBelow(realRoot, real)) return null;
    const info = await stat(real);
    return info.isFile() ? { path: real, info } : null;
  } catch {
    return null;
  }
  // Stryker restore BlockStatement
}

// The representation of `file` the request prefers: the highest weight,
// ties going to br, gzip, then the file itself; where the file is missing,
// its copy decoded stands for it. { status } when there is none (404) or
// the request refuses every one there is (406).
async function representationOf(realRoot, file, header) {
  const weights = weightsOf(header);
  const found = [];
  for (const [encoding, suffix, decode] of copies) {
    const copy = await fileAt(realRoot, file + suffix);
    if (copy) found.push({ encoding, decode, weight: weightOf(weights, encoding), ...copy });
  }
  const plain = await fileAt(realRoot, file);
  if (plain || found.length)
    found.push({ ...(plain ?? found[0]), encoding: null, weight: weightOf(weights, 'identity') });
  if (!found.length) return { status: 404 };
  const chosen = found.reduce((best, next) => (next.weight > best.weight ? next : best));
  if (chosen.weight <= 0) return { status: 406 };
  return { ...chosen, decode: chosen.encoding === null && !plain ? chosen.decode : null };
}

// The one byte range a GET asks of a body of `size` bytes, as [first, last];
// 'unsatisfiable'; or null where the whole body is sent: no Range, a unit
// other than bytes, a malformed or several ranges (a server may ignore
// those, and no page of the site asks for them), an If-Range the
// representation does not match, an empty body.
function rangeOf(request, size, tag, modified) {
  const header = request.headers.range;
  if (request.method !== 'GET' || header === undefined || size === 0) return null;
  // Stryker disable next-line MethodExpression: Node hands the value over without blanks around it
  const ifRange = request.headers['if-range']?.trim();
  const ifRangeHolds = ifRange === undefined || ifRange === tag ||
    // Stryker disable next-line MethodExpression: no date starts or ends with a quote, so either test reads the same
    (!ifRange.startsWith('"') && secondsOf(ifRange) === modified);
  if (!ifRangeHolds) return null;
  // Stryker disable next-line MethodExpression,ArrayDeclaration: no blanks to trim; the match's index 0 is skipped
  const [, first, last] = header.trim().match(/^bytes=(\d*)-(\d*)$/i) ?? [];
  if (first === undefined || (first === '' && last === '')) return null;
  if (first === '') return Number(last) === 0 ? 'unsatisfiable' : [Math.max(0, size - Number(last)), size - 1];
  if (last !== '' && Number(last) < Number(first)) return null;
  if (Number(first) >= size) return 'unsatisfiable';
  return [Number(first), last === '' ? size - 1 : Math.min(Number(last), size - 1)];
}

// 412 or 304 where a precondition says so, in RFC 9110's order: If-Match
// (else If-Unmodified-Since), then If-None-Match (else If-Modified-Since).
function preconditionStatus(headers, tag, modified) {
  if (headers['if-match'] !== undefined) {
    if (!namesTag(headers['if-match'], tag, false)) return 412;
  } else if (modified > (secondsOf(headers['if-unmodified-since']) ?? Infinity)) return 412;
  if (headers['if-none-match'] !== undefined) return namesTag(headers['if-none-match'], tag, true) ? 304 : null;
  return modified <= (secondsOf(headers['if-modified-since']) ?? -Infinity) ? 304 : null;
}

function answer(response, status, headers = {}) {
  response.writeHead(status, headers);
  response.end();
}

function serveSite(folder, port = 0) {
  const root = resolve(folder);
  const realRoot = realpathSync(root);
  const server = createServer(async (request, response) => {
    try {
      await respond(root, realRoot, request, response);
    } catch (error) {
      console.error(`skcalc: ${request.method} ${request.url}: ${error.message}`);
      // Stryker disable next-line ConditionalExpression,CallExpression: nothing can fail after writeHead
      if (response.headersSent) response.destroy();
      else answer(response, 500);
    }
  });
  return new Promise(resolve => server.listen(port, '127.0.0.1', () =>
    resolve({ server, url: `http://127.0.0.1:${server.address().port}/` })));
}

async function respond(root, realRoot, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') return answer(response, 405, { Allow: 'GET, HEAD' });
  const named = fileInRoot(root, request.url);
  if (named.status) return answer(response, named.status);
  const chosen = await representationOf(realRoot, named.file, request.headers['accept-encoding']);
  if (chosen.status) return answer(response, chosen.status, { Vary: 'Accept-Encoding' });
  // A page is read whole, for its policy; a decoded copy, for its length.
  const page = extname(named.file) === '.html';
  let body = page || chosen.decode ? await readFile(chosen.path) : undefined;
  if (chosen.decode) body = chosen.decode(body);
  const size = body?.length ?? chosen.info.size;
  const modified = Math.floor(chosen.info.mtimeMs / 1000);
  const coding = chosen.encoding ? `-${chosen.encoding}` : '';
  const tag = `"${size.toString(36)}-${Math.floor(chosen.info.mtimeMs).toString(36)}${coding}"`;
  const headers = {
    'Content-Type': types[extname(named.file)] ?? 'application/octet-stream',
    'Cache-Control': hashed.test(named.file) ? 'public, max-age=31536000, immutable' : 'no-cache',
    ETag: tag,
    'Last-Modified': chosen.info.mtime.toUTCString(),
    Vary: 'Accept-Encoding',
    'Accept-Ranges': 'bytes',
    'X-Content-Type-Options': 'nosniff',
  };
  if (chosen.encoding) headers['Content-Encoding'] = chosen.encoding;
  const text = page && (chosen.encoding ? copies.find(([name]) => name === chosen.encoding)[2](body) : body).toString();
  const policy = page && text.match(policyElement);
  if (policy) headers['Content-Security-Policy'] = `${policy[1]}; frame-ancestors 'none'`;
  const precondition = preconditionStatus(request.headers, tag, modified);
  if (precondition === 412) return answer(response, 412, { 'Content-Length': 0 });
  if (precondition === 304) return answer(response, 304, headers);
  const range = rangeOf(request, size, tag, modified);
  if (range === 'unsatisfiable')
    return answer(response, 416, { ...headers, 'Content-Range': `bytes */${size}`, 'Content-Length': 0 });
  if (request.method === 'GET') body ??= await readFile(chosen.path);
  if (range) {
    headers['Content-Range'] = `bytes ${range[0]}-${range[1]}/${size}`;
    headers['Content-Length'] = range[1] - range[0] + 1;
    response.writeHead(206, headers);
    response.end(body.subarray(range[0], range[1] + 1));
    return;
  }
  headers['Content-Length'] = size;
  response.writeHead(200, headers);
  // Stryker disable next-line ConditionalExpression,StringLiteral: Node drops any body given to HEAD's answer
  response.end(request.method === 'HEAD' ? undefined : body);
}

// Stryker disable next-line ConditionalExpression: nothing imports serve.mjs, it is only ever run
if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const { url } = await serveSite(process.argv[2], Number(process.argv[3] ?? 8000));
  console.error(`skcalc: open ${url}`);
}
