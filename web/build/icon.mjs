// The app's icon as a PNG of any size: a prompt (a chevron and a cursor
// block) in light grey on the page's dark background.
import { deflateSync } from 'node:zlib';

const background = [0x10, 0x10, 0x10];
const foreground = [0xe0, 0xe0, 0xe0];

// Distance from (x, y) to the segment from a to b, all in units of the side.
function distance(x, y, [ax, ay], [bx, by]) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(x - ax - t * dx, y - ay - t * dy);
}

function lit(x, y) {
  const chevron = Math.min(distance(x, y, [0.22, 0.3], [0.46, 0.5]), distance(x, y, [0.46, 0.5], [0.22, 0.7]));
  // No pixel's centre lies on an edge of the shapes at the sides built, 192
  // and 512: each comparison made strict gives the same icons, byte for byte.
  // Stryker disable next-line EqualityOperator: no pixel centre lies on the cursor's edges
  const cursor = x >= 0.54 && x <= 0.8 && y >= 0.64 && y <= 0.72;
  // Stryker disable next-line EqualityOperator: no pixel centre lies at the chevron's edge
  return chevron <= 0.045 || cursor;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  // A signed entry holds the same 32 bits, and crc32 ends with >>> 0 itself.
  // Stryker disable next-line BitwiseOperator: the same bits either way
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  // Stryker disable next-line StringLiteral: a chunk's type is four ASCII letters, the same bytes in UTF-8
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const check = Buffer.alloc(4);
  check.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, check]);
}

export function iconPng(side) {
  const rows = Buffer.alloc(side * (1 + side * 3));
  for (let y = 0; y < side; y++) {
    const row = y * (1 + side * 3);
    for (let x = 0; x < side; x++) {
      const colour = lit((x + 0.5) / side, (y + 0.5) / side) ? foreground : background;
      rows.set(colour, row + 1 + x * 3);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header.set([8, 2, 0, 0, 0], 8);  // 8 bits a channel, RGB, no interlace
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}
