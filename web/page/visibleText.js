// How the console shows a line of typed or pasted text: one function gives
// both the field's text while the line is edited and its echo once handed
// over, so what is shown is always the text whose UTF-8 bytes the program
// reads, with what cannot be shown as itself made visible:
// 1. The text is cut into grapheme clusters, the characters a user sees.
// 2. A code point that a cluster would hide or that is no character of its
//    own (a control, a format character such as a zero-width joiner, a lone
//    surrogate, a line or paragraph separator, an unassigned code point)
//    stands alone, except a joiner between two pictures of an emoji sequence
//    and the tags of a flag.
// 3. Each piece is shown: Tab as blanks to the next tab stop, another C0
//    control in caret form (^A), any other such code point as a stand-in
//    (U+FFFD), a piece that starts with a mark after a dotted circle, so that
//    it joins no prompt or stand-in before it, and any other as itself.
// Each piece is one unit of editing: Backspace takes back one, and an edit
// that cuts into the shown form of one removes the whole of it.
import { cellsOfCluster } from './cellWidth.js';

const tabStop = 8;
const standIn = '\ufffd';
const dottedCircle = '\u25cc';
const hidden = /^[\p{Cc}\p{Cf}\p{Cs}\p{Zl}\p{Zp}\p{Cn}]$/u;
const picture = /^\p{Extended_Pictographic}$/u;
const mark = /^\p{M}/u;
const joiner = '\u200d';
const blackFlag = '\u{1f3f4}';
const tag = /^[\u{e0020}-\u{e007f}]$/u;
// Made when first needed: the segmenter's data costs time at start.
let segmenter = null;

function* clustersOf(text) {
  segmenter ??= new Intl.Segmenter(undefined, { granularity: 'grapheme' });
  for (const { segment } of segmenter.segment(text)) yield segment;
}

// Whether the code point at `index` of the cluster is drawn as part of it.
function drawnWithin(codePoints, index) {
  const character = codePoints[index];
  if (!hidden.test(character)) return true;
  if (character === joiner)
    return index > 0 && picture.test(codePoints[index + 1] ?? '') && codePoints.slice(0, index).some(c => picture.test(c));
  return tag.test(character) && codePoints[0] === blackFlag;
}

// The pieces of `text`, each { text, shown }, the first shown at `column`.
export function unitsOf(text, column = 0) {
  const units = [];
  const add = piece => {
    let shown;
    if (piece === '\t') shown = ' '.repeat(tabStop - column % tabStop);
    else if (piece.codePointAt(0) < 0x20) shown = '^' + String.fromCharCode(piece.codePointAt(0) + 0x40);
    else if (hidden.test(piece)) shown = standIn;
    else shown = mark.test(piece) ? dottedCircle + piece : piece;
    column += piece === '\t' ? shown.length : cellsOfCluster(shown);
    units.push({ text: piece, shown });
  };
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

// The column after text shown from `column`.
export function columnAfter(shown, column = 0) {
  for (const cluster of clustersOf(shown)) column += cellsOfCluster(cluster);
  return column;
}
