// The line editing of the console, on the field where the line is typed
// (fieldLine.js). Keys as a console has them: Enter hands the line over
// with CR LF; Tab is typed (Escape then Tab leaves the field); Ctrl and a
// letter types that control character, but Ctrl+V and Ctrl+X paste and
// cut, and Ctrl+C copies while text is selected; otherwise Ctrl+C
// interrupts the run. Ctrl+Z hands the line over with the byte 26 that ends
// the input, shown ^Z; Ctrl+D hands over the text typed so far, with no
// line end, or on an empty line ends the input. Pasted text goes in as
// typed, with each line break an Enter: the paste event brings it, and the
// field's own insertion, which would drop the line breaks, is cancelled
// (the paste itself is never refused); dropped text alike. Cut, copy and
// drag take the line's own text, not its shown form. The letter of a
// control key is the one the layout gives it, or on a layout without Latin
// letters the one of its place on the keyboard (Ctrl+C on a Russian
// layout interrupts too).
//
// Lines ended wait until the program asks for one, even those typed before
// its first read: only then is each handed over and echoed on the screen,
// after the prompt, so pasted lines appear one by one as they are read.
//
// A key that reaches the page while no field has the focus (output selected
// with the mouse, a click beside the console, the start before the field is
// focused) is typed into the field, which takes the focus with it.
import { FieldLine } from './fieldLine.js';
import { visibleText } from './visibleText.js';

const encoder = new TextEncoder();
const lineBreak = /\r\n|\r|\n/;

// The letter of a control key: the one the layout gives it, or on a layout
// without Latin letters the one of its place on the keyboard.
function letterOf(event) {
  if (/^[a-z]$/i.test(event.key)) return event.key.toLowerCase();
  return /^Key[A-Z]$/.test(event.code ?? '') ? event.code.slice(3).toLowerCase() : null;
}

export class LineEditor {
  #field;
  #screen;
  #input;
  #line;
  #waiting = [];
  #escaped = false;
  // The program waits for a line and none has been handed over since.
  #asked = false;
  // Called for Ctrl+C.
  onInterrupt = () => {};

  constructor(field, screen, input) {
    this.#field = field;
    this.#screen = screen;
    this.#input = input;
    this.#line = new FieldLine(field, () => screen.column);
    input.onWait = () => {
      this.#asked = true;
      this.#handOver();
    };
  }

  // The field's events, until the run ends: the listeners are passed on
  // to the editor of the next run.
  // Escape leaves the console only with the key right after it: a click, a
  // composition or an on-screen keyboard's input in between cancels it.
  handle(event) {
    if (event.type === 'keydown') return this.#key(event);
    this.#escaped = false;
    if (event.type === 'beforeinput') this.#beforeInput(event);
    else if (event.type === 'input' && !event.isComposing) this.#line.readEdit();
    else if (event.type === 'compositionend') this.#line.readEdit();
    else if (event.type === 'paste') this.paste(event.clipboardData.getData('text/plain'));
    else if (event.type === 'drop') this.#drop(event);
    else if (event.type === 'copy' || event.type === 'cut' || event.type === 'dragstart') this.#give(event);
  }

  // The program's output moved the prompt: Tab's blanks change.
  refresh() {
    this.#line.refresh();
  }

  // The line shown again, for a page the browser put back from its cache.
  show() {
    this.#line.show();
  }

  // A key that reached the page with no field focused. Keys that move about
  // the page or leave it (Tab, Escape, arrows, Alt or Meta with a key), and
  // Ctrl+C while text is selected (a copy), are the browser's; a key that
  // starts a composition only moves the focus, so that the composition takes
  // place in the field. Ctrl+V, Ctrl+X and Shift+Insert move it too, and the
  // browser pastes or cuts there.
  keyElsewhere(event) {
    if (event.defaultPrevented || event.metaKey || (event.altKey && !event.ctrlKey)) return;
    const focusOnly = event.isComposing || event.keyCode === 229 || event.key === 'Dead'
      || (event.key === 'Insert' && event.shiftKey);
    const typed = [...event.key].length === 1;
    const control = event.ctrlKey && !event.altKey;
    if (!typed && !focusOnly && event.key !== 'Enter' && event.key !== 'Backspace') return;
    if (control && letterOf(event) === 'c' && getSelection().toString() !== '') return;
    this.#field.focus();
    if (focusOnly) return;
    if (control || event.key === 'Enter') {
      this.#key(event);
      return;
    }
    event.preventDefault();
    this.#escaped = false;
    if (event.key === 'Backspace') this.#line.takeBack();
    else this.#line.insert(event.key);
  }

  paste(text) {
    const [first, ...lines] = text.split(lineBreak);
    this.#line.insert(first);
    for (const line of lines) {
      this.#enter('\r\n');
      this.#line.insert(line);
    }
  }

  // Dropped text goes in as pasted, at the caret, line breaks as Enter.
  #drop(event) {
    const text = event.dataTransfer?.getData('text/plain');
    if (!text) return;
    event.preventDefault();
    this.#field.focus();
    this.paste(text);
  }

  // The selected part of the line, as its own text; with none, a copy takes
  // the text selected on the screen (Firefox would copy the field's empty
  // selection, where the caret stays).
  #give(event) {
    const data = event.clipboardData ?? event.dataTransfer;
    let text = this.#line.selected();
    if (text === '' && event.type === 'copy') text = getSelection().toString();
    if (!data || text === '') return;
    data.setData('text/plain', text);
    if (event.type === 'dragstart') return;
    event.preventDefault();
    if (event.type === 'cut') this.#line.insert('');
  }

  // The Enter that ends a composition (keyCode 229 where the engine does
  // not say it is composing) belongs to the composition.
  #key(event) {
    if (event.isComposing || event.keyCode === 229) return;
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
      this.#line.insert('\t');
    } else if (event.key === 'Enter') {
      event.preventDefault();
      this.#enter('\r\n');
    } else if (event.ctrlKey && !event.altKey && !event.metaKey) {
      const letter = letterOf(event);
      if (letter) this.#controlKey(event, letter);
    }
  }

  #controlKey(event, letter) {
    if (letter === 'v' || letter === 'x') return;
    if (letter === 'c' && (getSelection().toString() !== '' || this.#field.selectionStart !== this.#field.selectionEnd)) return;
    event.preventDefault();
    if (letter === 'c') this.#interrupt();
    else if (letter === 'z') this.#enter('\x1a');
    else if (letter === 'd') this.#enter(this.#line.text === '' ? null : '');
    else if (letter === 'h') this.#line.takeBack();
    else if (letter === 'i') this.#line.insert('\t');
    else if (letter === 'j' || letter === 'm') this.#enter('\r\n');
    else this.#line.insert(String.fromCharCode(letter.charCodeAt(0) - 0x60));
  }

  // The line typed so far stays on the screen with ^C after it, as a
  // terminal shows it; none of it is handed over.
  #interrupt() {
    this.#screen.write(visibleText(this.#line.take(), this.#screen.column) + '^C');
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
      this.#line.takeBack();
    } else if (type === 'insertFromPaste' || type === 'insertFromPasteAsQuotation') {
      // The paste event put the text in already, line breaks as Enter; the
      // field's own insertion would drop them.
      event.preventDefault();
    } else if (type === 'insertText' && lineBreak.test(event.data ?? '')) {
      event.preventDefault();
      this.paste(event.data);
    }
  }

  // Ends the line: `ending` is handed over after it (null: the end of the
  // input), and the field is empty again.
  #enter(ending) {
    this.#waiting.push({ text: this.#line.take(), ending });
    this.#handOver();
  }

  // The first line that waited, once the program asks for one, with its echo.
  #handOver() {
    if (this.#asked && this.#waiting.length > 0 && !this.#input.full) {
      this.#asked = false;
      const { text, ending } = this.#waiting.shift();
      if (ending === null) {
        this.#input.end();
      } else {
        const line = ending === '\r\n' ? text : text + ending;
        this.#screen.write(visibleText(line, this.#screen.column) + (ending === '\r\n' ? '\n' : ''));
        this.#input.hand(encoder.encode(text + ending));
      }
    }
    this.#line.refresh();
  }
}
