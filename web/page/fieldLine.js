// The line being typed, in the browser's own text field: its caret,
// selection, composition (IME) and on-screen keyboards work as in any field.
// The field holds the shown form of the line (visibleText.js) while this
// holds the line itself, the text whose bytes the program will read, cut into
// its units of editing. Each edit the browser makes is read back as the
// difference between the field's text before and after it: the units of the
// line it cut into are removed whole, the text it inserted is taken as typed.
// So Backspace takes back one user-perceived character, and a deleted part of
// a caret form or of a Tab's blanks takes back that control character,
// whatever the engine deletes itself. A field the browser filled or emptied
// on its own, with no event (a page restored from its cache, a form restored
// on reload), is read back the same way before the line is used: what the
// field shows is what the program reads.
//
// An edit cuts only the grapheme clusters around it again, so that a key
// costs as much in a line of 10,000 characters as in a short one:
// 1. The window starts at the cluster before the edit, which text inserted
//    may join (a combining mark after a letter), or at the one before that
//    where the edit completes a code point of two halves. A cluster boundary
//    before the edit stays one, since whether a boundary falls between two
//    code points depends on the text before it and the code point after it.
// 2. It ends at a cluster boundary after the edit that is still one with the
//    cluster after it read too (a letter inserted before a lone mark joins
//    it); else it takes in that cluster and tries again.
// 3. Only a Tab's blanks depend on the column; a Tab ends at a tab stop, so
//    after the first Tab behind the edit every unit is shown as before.
import { columnAfter, unitsOf } from './visibleText.js';

const ascii = /^[\0-\x7f]*$/;
const sizesItself = globalThis.CSS?.supports('field-sizing', 'content') ?? false;
// Made when first needed, for text that is not ASCII alone.
let segmenter = null;

// The grapheme clusters of a text. In ASCII each character is one: the line
// holds no CR LF, which Enter hands over.
function clustersOf(text) {
  if (ascii.test(text)) return [...text];
  segmenter ??= new Intl.Segmenter(undefined, { granularity: 'grapheme' });
  return Array.from(segmenter.segment(text), ({ segment }) => segment);
}

// The units of `clusters` shown from `column`, each { text, shown, cells,
// first }, `first` on the first unit of a cluster.
function unitsFrom(clusters, column) {
  const units = [];
  for (const cluster of clusters) {
    unitsOf(cluster, column).forEach((unit, index) => {
      const cells = columnAfter(unit.shown);
      units.push({ text: unit.text, shown: unit.shown, cells, first: index === 0 });
      column += cells;
    });
  }
  return units;
}

export class FieldLine {
  #field;
  #column;
  // The column the line starts at, where the prompt ends.
  #start = 0;
  #text = '';
  #units = [];
  #shown = '';

  // `column()` gives the column of the prompt the field follows.
  constructor(field, column) {
    this.#field = field;
    this.#column = column;
    field.value = '';
    this.#start = column();
    this.#render(0);
  }

  get text() {
    this.readEdit();
    return this.#text;
  }

  // The line so far, and the field empty again.
  take() {
    this.readEdit();
    const text = this.#text;
    this.#text = '';
    this.#units = [];
    this.#shown = '';
    this.#start = this.#column();
    this.#render(0);
    return text;
  }

  // The prompt moved: Tab's blanks change.
  refresh() {
    const start = this.#column();
    if (start === this.#start) return;
    const caret = this.#textOffset(this.#field.selectionEnd, true);
    this.#retab(0, start, this.#start);
    this.#start = start;
    this.#render(caret);
  }

  // The line shown in the field again, as it stands, the caret at its end: a
  // browser that puts a page back from its cache may have emptied the field.
  show() {
    this.#render(this.#text.length);
  }

  // The line with `inserted` in place of the selection.
  insert(inserted) {
    this.readEdit();
    const start = this.#textOffset(this.#field.selectionStart, false);
    const end = Math.max(start, this.#textOffset(this.#field.selectionEnd, true));
    this.#replace(start, end, inserted);
  }

  // The part of the line the selection covers, each unit it cuts into whole.
  selected() {
    this.readEdit();
    const start = this.#textOffset(this.#field.selectionStart, false);
    const end = Math.max(start, this.#textOffset(this.#field.selectionEnd, true));
    return this.#text.slice(start, end);
  }

  takeBack() {
    this.readEdit();
    const caret = this.#textOffset(this.#field.selectionEnd, true);
    const start = this.#unitEndingAt(caret);
    if (start !== null) this.#replace(start, caret, '');
  }

  // The edit the browser made, from the field's text before and after it:
  // the text between their common start and common end (which the caret
  // bounds) replaced the units it cut into.
  readEdit() {
    const before = this.#shown;
    const after = this.#field.value;
    if (after === before) return;
    let suffix = 0;
    const longest = Math.min(before.length, after.length);
    while (suffix < longest && before[before.length - 1 - suffix] === after[after.length - 1 - suffix]) suffix++;
    suffix = Math.min(suffix, after.length - this.#field.selectionEnd);
    let prefix = 0;
    while (prefix < longest - suffix && before[prefix] === after[prefix]) prefix++;
    // Neither may end within a code point: WebKitGTK puts the caret after a
    // flag completed before it, where the common start ends between halves.
    if (prefix > 0 && /[\ud800-\udbff]/.test(after[prefix - 1])) prefix--;
    if (suffix > 0 && /[\udc00-\udfff]/.test(after[after.length - suffix])) suffix--;
    const inserted = after.slice(prefix, after.length - suffix);
    const removedEnd = before.length - suffix;
    let start;
    let end;
    if (prefix < removedEnd) {
      start = this.#textOffset(prefix, false);
      end = this.#textOffset(removedEnd, true);
    } else {
      start = end = this.#textOffset(prefix, true);
    }
    this.#replace(start, end, inserted);
  }

  // The line with its text from `start` to `end` (unit boundaries) replaced
  // by `inserted`, the caret after it; the steps are the file's comment.
  #replace(start, end, inserted) {
    const units = this.#units;
    const text = this.#text;
    // Where the edit's units begin and end: each an index, with the text
    // offset, shown offset and column there.
    const at = { index: 0, offset: 0, shown: 0, column: this.#start };
    const step = (place, index) => {
      place.offset += units[index].text.length;
      place.shown += units[index].shown.length;
      place.column += units[index].cells;
      place.index = index + 1;
    };
    while (at.offset < start) step(at, at.index);
    // 1. Back to the start of the cluster before the edit, or of the one
    // before that when the edit completes a code point: Firefox's driver
    // types a character beyond U+FFFF as two halves, a lone one first.
    const head = { ...at };
    const back = () => {
      const unit = units[--head.index];
      head.offset -= unit.text.length;
      head.shown -= unit.shown.length;
      head.column -= unit.cells;
    };
    const halves = /[\ud800-\udbff]/.test(text[start - 1] ?? '') ? 2 : 1;
    for (let cluster = 0; cluster < halves; cluster++) {
      if (head.index > 0) back();
      while (head.index > 0 && !units[head.index].first) back();
    }
    while (at.offset < end) step(at, at.index);
    const tail = at;
    // 2. On to a cluster boundary after it that holds.
    while (tail.index < units.length && !units[tail.index].first) step(tail, tail.index);
    let clusters;
    for (;;) {
      const next = { ...tail };
      if (next.index < units.length) step(next, next.index);
      while (next.index < units.length && !units[next.index].first) step(next, next.index);
      const kept = text.slice(head.offset, start) + inserted + text.slice(end, tail.offset);
      clusters = clustersOf(kept + text.slice(tail.offset, next.offset));
      let length = 0;
      let count = 0;
      while (count < clusters.length && length < kept.length) length += clusters[count++].length;
      if (length === kept.length) {
        clusters = clusters.slice(0, count);
        break;
      }
      Object.assign(tail, next);
    }
    // The window's units in place of the old ones.
    const added = unitsFrom(clusters, head.column);
    const addedCells = added.reduce((sum, unit) => sum + unit.cells, 0);
    units.splice(head.index, tail.index - head.index, ...added);
    this.#text = text.slice(0, start) + inserted + text.slice(end);
    this.#shown = this.#shown.slice(0, head.shown) + added.map(unit => unit.shown).join('') + this.#shown.slice(tail.shown);
    // 3. The first Tab behind the edit, if the column there moved.
    this.#retab(head.index + added.length, head.column + addedCells, tail.column);
    this.#render(start + inserted.length);
  }

  // The first Tab from unit `index` on shown from `column`, where it was
  // shown from `before`.
  #retab(index, column, before) {
    if (column === before) return;
    const units = this.#units;
    let shown = 0;
    for (let i = 0; i < index; i++) shown += units[i].shown.length;
    for (; index < units.length; index++) {
      const unit = units[index];
      if (unit.text === '\t') {
        const [{ shown: blanks }] = unitsOf('\t', column);
        this.#shown = this.#shown.slice(0, shown) + blanks + this.#shown.slice(shown + unit.shown.length);
        unit.shown = blanks;
        unit.cells = blanks.length;
        return;
      }
      shown += unit.shown.length;
      column += unit.cells;
    }
  }

  // The offset in the line of the unit boundary at a position of the field,
  // the one before or after it when the position falls within a unit.
  #textOffset(position, roundUp) {
    let shown = 0;
    let text = 0;
    for (const unit of this.#units) {
      if (shown >= position) break;
      const next = shown + unit.shown.length;
      if (next > position && !roundUp) break;
      shown = next;
      text += unit.text.length;
    }
    return text;
  }

  // The start of the unit that ends at `offset`, or null.
  #unitEndingAt(offset) {
    let start = 0;
    for (const unit of this.#units) {
      const end = start + unit.text.length;
      if (end === offset) return start;
      start = end;
    }
    return null;
  }

  // Shows the line in the field, the caret after `caret` characters of it.
  #render(caret) {
    let position = 0;
    let offset = 0;
    for (const unit of this.#units) {
      if (offset >= caret) break;
      offset += unit.text.length;
      position += unit.shown.length;
    }
    const field = this.#field;
    if (field.value !== this.#shown) field.value = this.#shown;
    if (document.activeElement === field && (field.selectionStart !== position || field.selectionEnd !== position))
      field.setSelectionRange(position, position);
    // The field's first row starts at the prompt's column (page.css); an
    // engine whose fields do not grow to their text is given its rows' height.
    field.style.setProperty('--column', this.#start);
    if (!sizesItself && (this.#shown !== '' || field.style.height !== '')) {
      field.style.height = '';
      field.style.height = `${field.scrollHeight}px`;
    }
  }
}
