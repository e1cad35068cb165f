// The cells a monospaced console gives a character as the user sees it (a
// grapheme cluster): two for a wide East Asian character or an emoji drawn
// as a picture, none for a cluster of marks and format characters alone, one
// for any other. Tab stops are counted in these cells.
const wide = [
  [0x1100, 0x115f], [0x2329, 0x232a], [0x2e80, 0x303e], [0x3040, 0xa4cf], [0xac00, 0xd7a3],
  [0xf900, 0xfaff], [0xfe10, 0xfe19], [0xfe30, 0xfe6f], [0xff00, 0xff60], [0xffe0, 0xffe6],
  [0x1f1e6, 0x1f1ff], [0x20000, 0x2fffd], [0x30000, 0x3fffd],
];
// Made when first needed: ASCII needs no Unicode property tables.
let zeroWidth = null;
let picture = null;

export function cellsOfCluster(cluster) {
  zeroWidth ??= /^[\p{Mn}\p{Me}\p{Cf}]+$/u;
  picture ??= /\p{Emoji_Presentation}|\p{Extended_Pictographic}\ufe0f/u;
  if (zeroWidth.test(cluster)) return 0;
  if (picture.test(cluster)) return 2;
  const code = cluster.codePointAt(0);
  return wide.some(([first, last]) => code >= first && code <= last) ? 2 : 1;
}
