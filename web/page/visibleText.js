// How the console shows a line of typed or pasted text: one function gives
// both the field's text while the line is edited and its echo once handed
// over, so what is shown is always the text whose UTF-8 bytes the program
// reads, with what cannot be shown as itself made visible:
// 1. The text is cut into grapheme clusters, the characters a user sees.
// 2. A code point that a cluster would hide or that is no character of its
//    own (a control, a format character such as a zero-width joiner, a lone
//    surrogate, a line or paragraph separator, an unassigned code point)
//    stands alone, except a joiner between two pictures of an emoji sequence,
//    the tags of a flag, and a joiner or non-joiner after a letter or mark of
//    a script whose letters it joins or parts (the Persian non-joiner, an
//    Indic half form): there it changes how the text is drawn, so it is seen.
// 3. Each piece is shown: Tab as blanks to the next tab stop, another C0
//    control and DEL in caret form (^A, ^?), as a terminal echoes them, any
//    other such code point as a stand-in (U+FFFD), a piece that starts with a
//    mark after a dotted circle, so that it joins no prompt or stand-in
//    before it, and any other as itself.
// Each piece is one unit of editing: Backspace takes back one, and an edit
// that cuts into the shown form of one removes the whole of it.
import { cellsOfCluster } from './cellWidth.js';

const tabStop = 8;
const standIn = '\ufffd';
const dottedCircle = '\u25cc';
const joiner = '\u200d';
const nonJoiner = '\u200c';
const blackFlag = '\u{1f3f4}';
// ASCII alone, which is most of what is typed: each character a piece of
// its own, in one cell or shown in caret form, with no segmenter and no
// Unicode property tables, which cost time to make.
const ascii = /^[\0-\x7f]*$/;
// Made when first needed, for text that is not ASCII alone.
let unicode = null;

function unicodeTables() {
  unicode ??= {
    segmenter: new Intl.Segmenter(undefined, { granularity: 'grapheme' }),
    hidden: /^[\p{Cc}\p{Cf}\p{Cs}\p{Zl}\p{Zp}\p{Cn}]$/u,
    picture: /^\p{Extended_Pictographic}$/u,
    mark: /^\p{M}/u,
    tag: /^[\u{e0020}-\u{e007f}]$/u,
    // The cursive scripts, whose letters join their neighbours, and the
    // Brahmic ones, whose consonants form conjuncts and half forms.
    shaped: new RegExp(String.raw`^(?=[\p{L}\p{M}])[\p{scx=Arab}\p{scx=Syrc}\p{scx=Nkoo}\p{scx=Mong}\p{scx=Mand}`
      + String.raw`\p{scx=Adlm}\p{scx=Rohg}\p{scx=Thaa}\p{scx=Deva}\p{scx=Beng}\p{scx=Guru}\p{scx=Gujr}`
      + String.raw`\p{scx=Orya}\p{scx=Taml}\p{scx=Telu}\p{scx=Knda}\p{scx=Mlym}\p{scx=Sinh}\p{scx=Mymr}`
      + String.raw`\p{scx=Khmr}\p{scx=Tibt}]$`, 'u'),
  };
  return unicode;
}

function* clustersOf(text) {
  for (const { segment } of unicodeTables().segmenter.segment(text)) yield segment;
}

// Whether the code point at `index` of the cluster is drawn as part of it.
function drawnWithin(codePoints, index) {
  const { hidden, picture, tag, shaped } = unicodeTables();
  const character = codePoints[index];
  if (!hidden.test(character)) return true;
  if ((character === joiner || character === nonJoiner) && index > 0 && shaped.test(codePoints[index - 1])) return true;
  if (character === joiner)
    return index > 0 && picture.test(codePoints[index + 1] ?? '') && codePoints.slice(0, index).some(c => picture.test(c));
  return tag.test(character) && codePoints[0] === blackFlag;
}

// How a piece of the text is shown from `column`.
function shownForm(piece, column) {
  if (piece === '\t') return ' '.repeat(tabStop - column % tabStop);
  const code = piece.codePointAt(0);
  if (code < 0x20) return '^' + String.fromCharCode(code + 0x40);
  if (code < 0x7f) return piece;
  if (code === 0x7f) return '^?';
  const { hidden, mark } = unicodeTables();
  if (hidden.test(piece)) return standIn;
  return mark.test(piece) ? dottedCircle + piece : piece;
}

// The pieces of `text`, each { text, shown }, the first shown at `column`.
export function unitsOf(text, column = 0) {
  const units = [];
  const add = piece => {
    const shown = shownForm(piece, column);
    column = shown === standIn ? column + 1 : columnAfter(shown, column);
    units.push({ text: piece, shown });
  };
  if (ascii.test(text)) {
    for (const character of text) add(character);
    return units;
  }
  for (const cluster of clustersOf(text)) {
    const codePoints = [...cluster];
    let piece = '';
    codePoints.forEach((character, index) => {
      if (drawnWithin(codePoints, index)) {
        piece += character;
        return;
      }
      if (piece) add(piece);
      add(character);
      piece = '';
    });
    if (piece) add(piece);
  }
  return units;
}

export function visibleText(text, column = 0) {
  return unitsOf(text, column).map(unit => unit.shown).join('');
}

// The column after text shown from `column`: shown ASCII is one cell a
// character.
export function columnAfter(shown, column = 0) {
  if (ascii.test(shown)) return column + shown.length;
  for (const cluster of clustersOf(shown)) column += cellsOfCluster(cluster);
  return column;
}
