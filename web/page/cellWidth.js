// The cells a terminal gives printable text, by the table xterm.js uses by
// default (Unicode 6): two for a wide East Asian character, none for a
// combining mark or a format character, one for any other.
const wide = [
  [0x1100, 0x115f], [0x2329, 0x232a], [0x2e80, 0x303e], [0x3040, 0xa4cf], [0xac00, 0xd7a3],
  [0xf900, 0xfaff], [0xfe10, 0xfe19], [0xfe30, 0xfe6f], [0xff00, 0xff60], [0xffe0, 0xffe6],
  [0x20000, 0x2fffd], [0x30000, 0x3fffd],
];
const zeroWidth = /^[\p{Mn}\p{Me}\p{Cf}]$/u;

function cellsOfCodePoint(character) {
  const code = character.codePointAt(0);
  if (zeroWidth.test(character)) return 0;
  return wide.some(([first, last]) => code >= first && code <= last) ? 2 : 1;
}

export function cellsOf(text) {
  let cells = 0;
  for (const character of text) cells += cellsOfCodePoint(character);
  return cells;
}
