// The line being typed, in the browser's own text field: its caret,
// selection, composition (IME) and on-screen keyboards work as in any field.
// The field holds the shown form of the line (visibleText.js) while this
// holds the line itself, the text whose bytes the program will read; the
// shown form is always made from that text again. Each edit the browser
// makes is read back as the difference between the field's text before and
// after it: the units of the line it cut into are removed whole, the text it
// inserted is taken as typed. So Backspace takes back one user-perceived
// character, and a deleted part of a caret form or of a Tab's blanks takes
// back that control character, whatever the engine deletes itself.
import { columnAfter, unitsOf } from './visibleText.js';

export class FieldLine {
  #field;
  #column;
  #text = '';
  #units = [];
  #shown = '';

  // `column()` gives the column of the prompt the field follows.
  constructor(field, column) {
    this.#field = field;
    this.#column = column;
    field.value = '';
    this.#render(0);
  }

  get text() {
    return this.#text;
  }

  // The line so far, and the field empty again.
  take() {
    const text = this.#text;
    this.#text = '';
    this.#render(0);
    return text;
  }

  // The prompt moved: Tab's blanks change.
  refresh() {
    this.#render(this.#textOffset(this.#field.selectionEnd, true));
  }

  // The line with `inserted` in place of the selection.
  insert(inserted) {
    const start = this.#textOffset(this.#field.selectionStart, false);
    const end = Math.max(start, this.#textOffset(this.#field.selectionEnd, true));
    this.#text = this.#text.slice(0, start) + inserted + this.#text.slice(end);
    this.#render(start + inserted.length);
  }

  // The part of the line the selection covers, each unit it cuts into whole.
  selected() {
    const start = this.#textOffset(this.#field.selectionStart, false);
    const end = Math.max(start, this.#textOffset(this.#field.selectionEnd, true));
    return this.#text.slice(start, end);
  }

  takeBack() {
    const caret = this.#textOffset(this.#field.selectionEnd, true);
    const unit = this.#unitEndingAt(caret);
    if (unit === null) return;
    this.#text = this.#text.slice(0, unit.start) + this.#text.slice(caret);
    this.#render(unit.start);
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
    this.#text = this.#text.slice(0, start) + inserted + this.#text.slice(end);
    this.#render(start + inserted.length);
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

  #unitEndingAt(offset) {
    let start = 0;
    for (const unit of this.#units) {
      const end = start + unit.text.length;
      if (end === offset) return { start };
      start = end;
    }
    return null;
  }

  // Shows the line in the field, the caret after `caret` characters of it.
  #render(caret) {
    this.#units = unitsOf(this.#text, this.#column());
    this.#shown = this.#units.map(unit => unit.shown).join('');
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
    field.style.width = `${columnAfter(this.#shown) + 2}ch`;
  }
}
