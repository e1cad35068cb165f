// The line being typed, in the browser's own text field: its caret,
// selection, composition (IME) and on-screen keyboards work as in any field.
// The field holds the shown form of the line (visibleText.js) while the
// editor holds the line itself, the text whose bytes the program will read;
// the shown form is always made from that text again. Each edit the browser
// makes is read back as the difference between the field's text before and
// after it: the units of the line it cut into are removed whole, the text it
// inserted is taken as typed. So Backspace takes back one user-perceived
// character, and a deleted part of a caret form or of a Tab's blanks takes
// back that control character, whatever the engine deletes itself.
//
// Keys as a console has them: Enter hands the line over with CR LF; Tab is
// typed (Escape then Tab leaves the field); Ctrl and a letter types that
// control character, but Ctrl+V and Ctrl+X paste and cut, and Ctrl+C copies
// while text is selected; otherwise Ctrl+C interrupts the run. Ctrl+Z hands
// the line over with the byte 26 that ends the input, shown ^Z; Ctrl+D hands
// over the text typed so far, with no line end, or on an empty line ends the
// input. Pasted text goes in as typed, with each line break an Enter: the
// paste event brings it, and the field's own insertion, which would drop the
// line breaks, is cancelled (the paste itself is never refused).
//
// Lines handed over wait until the program asks for one: only then are they
// echoed on the screen, so pasted lines appear one by one as they are read.
import { columnAfter, unitsOf, visibleText } from './visibleText.js';

const encoder = new TextEncoder();
const lineBreak = /\r\n|\r|\n/;

export class LineEditor {
  #field;
  #screen;
  #input;
  #text = '';
  #units = [];
  #shown = '';
  #waiting = [];
  #escaped = false;
  // Called for Ctrl+C.
  onInterrupt = () => {};

  constructor(field, screen, input) {
    this.#field = field;
    this.#screen = screen;
    this.#input = input;
    input.onWait = () => this.#handOver();
    field.value = '';
    this.#render(0);
  }

  // The field's events, until the run ends: the listeners are passed on
  // to the editor of the next run.
  handle(event) {
    if (event.type === 'keydown') this.#key(event);
    else if (event.type === 'beforeinput') this.#beforeInput(event);
    else if (event.type === 'input' && !event.isComposing) this.#readEdit();
    else if (event.type === 'compositionend') this.#readEdit();
    else if (event.type === 'paste') this.paste(event.clipboardData.getData('text/plain'));
  }

  // The program's output moved the prompt: Tab's blanks change.
  refresh() {
    this.#render(this.#textOffset(this.#field.selectionEnd, true));
  }

  paste(text) {
    const [first, ...lines] = text.split(lineBreak);
    this.#insert(first);
    for (const line of lines) {
      this.#enter('\r\n');
      this.#insert(line);
    }
  }

  #key(event) {
    if (event.isComposing) return;
    const tabKey = event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (event.key === 'Escape') {
      this.#escaped = true;
      return;
    }
    const leaving = tabKey && this.#escaped;
    this.#escaped = false;
    if (leaving) return;
    if (tabKey && !event.shiftKey) {
      event.preventDefault();
      this.#insert('\t');
    } else if (event.key === 'Enter') {
      event.preventDefault();
      this.#enter('\r\n');
    } else if (event.ctrlKey && !event.altKey && !event.metaKey && /^[a-z]$/i.test(event.key)) {
      this.#controlKey(event);
    }
  }

  #controlKey(event) {
    const letter = event.key.toLowerCase();
    if (letter === 'v' || letter === 'x') return;
    if (letter === 'c' && (getSelection().toString() !== '' || this.#field.selectionStart !== this.#field.selectionEnd)) return;
    event.preventDefault();
    if (letter === 'c') this.#interrupt();
    else if (letter === 'z') this.#enter('\x1a');
    else if (letter === 'd') this.#enter(this.#text === '' ? null : '');
    else if (letter === 'h') this.#takeBack();
    else if (letter === 'i') this.#insert('\t');
    else if (letter === 'j' || letter === 'm') this.#enter('\r\n');
    else this.#insert(String.fromCharCode(letter.charCodeAt(0) - 0x60));
  }

  // The line typed so far stays on the screen with ^C after it, as a
  // terminal shows it; none of it is handed over.
  #interrupt() {
    this.#screen.write(visibleText(this.#text, this.#screen.column) + '^C');
    this.#text = '';
    this.#render(0);
    this.onInterrupt();
  }

  // An on-screen keyboard sends Enter and Backspace as input events with no
  // key; a line break inserted as text is an Enter too.
  #beforeInput(event) {
    const type = event.inputType;
    if (type === 'insertLineBreak' || type === 'insertParagraph') {
      event.preventDefault();
      this.#enter('\r\n');
    } else if (type === 'deleteContentBackward' && event.cancelable && !event.isComposing
      && this.#field.selectionStart === this.#field.selectionEnd) {
      event.preventDefault();
      this.#takeBack();
    } else if (type === 'insertFromPaste' || type === 'insertFromPasteAsQuotation') {
      // The paste event put the text in already, line breaks as Enter; the
      // field's own insertion would drop them.
      event.preventDefault();
    } else if (type === 'insertText' && lineBreak.test(event.data ?? '')) {
      event.preventDefault();
      this.paste(event.data);
    }
  }

  // The line with `inserted` in place of the selection.
  #insert(inserted) {
    const start = this.#textOffset(this.#field.selectionStart, false);
    const end = Math.max(start, this.#textOffset(this.#field.selectionEnd, true));
    this.#text = this.#text.slice(0, start) + inserted + this.#text.slice(end);
    this.#render(start + inserted.length);
  }

  #takeBack() {
    const caret = this.#textOffset(this.#field.selectionEnd, true);
    const unit = this.#unitEndingAt(caret);
    if (unit === null) return;
    this.#text = this.#text.slice(0, unit.start) + this.#text.slice(caret);
    this.#render(unit.start);
  }

  // The edit the browser made, from the field's text before and after it:
  // the text between their common start and common end (which the caret
  // bounds) replaced the units it cut into.
  #readEdit() {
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
    this.#units = unitsOf(this.#text, this.#screen.column);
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

  // Ends the line: `ending` is handed over after it (null: the end of the
  // input), and the field is empty again.
  #enter(ending) {
    this.#waiting.push({ text: this.#text, ending });
    this.#text = '';
    this.#render(0);
    this.#handOver();
  }

  // The lines that waited, while the program can take one, with their echo.
  #handOver() {
    while (this.#waiting.length > 0 && !this.#input.full) {
      const { text, ending } = this.#waiting.shift();
      if (ending === null) {
        this.#input.end();
        continue;
      }
      const line = ending === '\r\n' ? text : text + ending;
      this.#screen.write(visibleText(line, this.#screen.column) + (ending === '\r\n' ? '\n' : ''));
      this.#input.hand(encoder.encode(text + ending));
    }
    this.refresh();
  }
}
