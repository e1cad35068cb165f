// The line editing of a console. Text arrives as the terminal sends it, keys
// and pasted text alike, and waits until the program asks for a line: only
// then is it echoed and edited, one line at a time, so pasted lines appear one
// by one as the program reads them. Enter (CR, LF or CR LF) echoes a line
// break and hands the line over with CR LF; Backspace takes back the last
// character with its combining marks and erases the cells it took; Ctrl+Z
// echoes ^Z and hands the line over with the byte 26 that ends the input;
// Ctrl+D hands over the text typed so far and ends the input. Every other
// character reaches the program as its UTF-8 bytes, and the screen shows it
// the way a console does: Tab as blanks to the next tab stop, another control
// character in caret form (^A), and any other code point the terminal would
// obey or draw nowhere as a visible stand-in, never raw.
import { cellsOf } from './cellWidth.js';

const enter = '\r';
const lineFeed = '\n';
const backspace = '\x7f';
const controlH = '\b';
const controlZ = '\x1a';
const controlD = '\x04';
const tab = '\t';
const escape = '\x1b';
const tabStop = 8;
const standIn = '\ufffd';
const dottedCircle = '\u25cc';
const encoder = new TextEncoder();
// Made when first needed: loading the segmenter's data costs time at start.
let graphemes = null;
const graphemesOf = text =>
  (graphemes ??= new Intl.Segmenter(undefined, { granularity: 'grapheme' })).segment(text);
// A key such as an arrow arrives as ESC [ or ESC O, parameters and a final
// byte; it edits nothing here and is dropped. A lone ESC is a character, and
// so is every ESC of pasted text, which the terminal brackets (mode 2004).
const keySequence = /^\x1b(?:\[[\x30-\x3f]*[\x20-\x2f]*[\x40-\x7e]|O[\x40-\x7e])/;
// Code points a terminal takes as commands or draws with no cell of its own.
const nonPrinting = /^[\p{Cc}\p{Cf}\p{Cs}\p{Zl}\p{Zp}\p{Cn}]$/u;
const pasteStart = '\x1b[200~';
const pasteEnd = '\x1b[201~';
const mark = /^\p{M}/u;
const control = /^\p{Cc}$/u;

export class LineEditor {
  // The characters of the line: { text, its echo, the cells that took, drawn as itself }.
  #line = [];
  #pending = [];
  #afterCarriageReturn = false;
  #pasting = false;
  // The cursor's column as the echo and the program's output leave it.
  #column = 0;

  // `echo(text)` writes to the screen, `columns()` gives its width; `onLine`
  // gets the echo of each line handed over, its ending as shown.
  onLine = () => {};

  constructor(echo, input, columns = () => 80) {
    this.echo = echo;
    this.input = input;
    this.columns = columns;
    input.onWait = () => this.#edit();
  }

  // The program's own output moves the cursor too (its text is ASCII).
  noteOutput(bytes) {
    for (const byte of bytes) this.#column = byte === 13 || byte === 10 ? 0 : this.#column + 1;
  }

  feed(text) {
    for (let i = 0; i < text.length;) {
      const key = text[i] === escape && text.slice(i).match(keySequence);
      if (key && (!this.#pasting || key[0] === pasteEnd)) {
        if (key[0] === pasteStart) this.#pasting = true;
        if (key[0] === pasteEnd) this.#pasting = false;
        i += key[0].length;
        continue;
      }
      const character = String.fromCodePoint(text.codePointAt(i));
      i += character.length;
      const crLf = this.#afterCarriageReturn && character === lineFeed;
      this.#afterCarriageReturn = character === enter;
      if (!crLf) this.#pending.push(character);
    }
    this.#edit();
  }

  #edit() {
    while (this.#pending.length > 0 && !this.input.full) this.#key(this.#pending.shift());
  }

  #key(character) {
    switch (character) {
      case enter:
      case lineFeed:
        this.#show('\r\n');
        this.#handOver('\r\n', '\n');
        return;
      case backspace:
      case controlH:
        this.#takeBack();
        return;
      case controlZ:
        this.#show('^Z');
        this.#handOver(controlZ, '^Z');
        return;
      case controlD:
        if (this.#line.length > 0) this.#handOver('', '');
        this.input.end();
        return;
    }
    const last = this.#line.at(-1);
    // A combining mark or joiner that continues a character shown as itself
    // belongs to it, on the screen and for Backspace.
    if (last?.drawn && !control.test(character) && [...graphemesOf(last.text + character)].length === 1) {
      last.text += character;
      last.shown += character;
      this.echo(character);
      return;
    }
    const shown = this.#echoOf(character);
    const drawn = shown === character || shown === dottedCircle + character;
    this.#line.push({ text: character, shown, cells: this.#show(shown), drawn });
  }

  #echoOf(character) {
    if (character === tab) {
      const at = this.#column % this.columns();
      return ' '.repeat(Math.max(1, Math.min(tabStop - at % tabStop, this.columns() - at)));
    }
    const code = character.codePointAt(0);
    if (code < 0x20) return '^' + String.fromCharCode(code + 0x40);
    if (nonPrinting.test(character)) return standIn;
    // A mark with no character before it would join the prompt.
    if (mark.test(character)) return dottedCircle + character;
    return character;
  }

  // Writes the echo and gives the cells it took.
  #show(text) {
    if (text === '\r\n') {
      this.#column = 0;
      this.echo(text);
      return 0;
    }
    const cells = cellsOf(text);
    this.#column += cells;
    this.echo(text);
    return cells;
  }

  #takeBack() {
    const last = this.#line.pop();
    if (last === undefined) return;
    this.#column -= last.cells;
    const back = '\b'.repeat(last.cells);
    this.echo(back + ' '.repeat(last.cells) + back);
  }

  #handOver(ending, endingShown) {
    this.input.hand(encoder.encode(this.#line.map(character => character.text).join('') + ending));
    this.onLine(this.#line.map(character => character.shown).join('') + endingShown);
    this.#line = [];
  }
}
