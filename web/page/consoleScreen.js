// The console's text: the program's output and the echo of each line handed
// over, in reading order, in a polite log that serves screen readers itself:
// new text is a text node of its own, so that only it is announced.
// Each line is a span followed by a line break, so that the field where the
// next line is typed stands right after the last one, at its prompt.
import { columnAfter } from './visibleText.js';

export class ConsoleScreen {
  #element;
  #line = null;
  // The column where the last line ends, which tab stops count from.
  column = 0;

  constructor(element) {
    this.#element = element;
  }

  // The text of the last line, which the field where the next line is typed
  // follows.
  get lineText() {
    return this.#line?.textContent ?? '';
  }

  clear() {
    this.#element.replaceChildren();
    this.#line = null;
    this.column = 0;
  }

  // Text as shown; LF starts a new line, CR is the first half of CR LF.
  write(text) {
    const [first, ...rest] = text.replaceAll('\r', '').split('\n');
    this.#append(first);
    for (const line of rest) {
      this.#element.append(document.createElement('br'));
      this.#line = null;
      this.column = 0;
      this.#append(line);
    }
  }

  // A line of its own after the text, such as the run's status.
  appendLine(element) {
    if (this.#line !== null) this.#element.append(document.createElement('br'));
    this.#element.append(element);
    this.#line = null;
  }

  #append(text) {
    if (text === '') return;
    if (this.#line === null) {
      this.#line = document.createElement('span');
      this.#element.append(this.#line);
    }
    this.#line.append(text);
    this.column = columnAfter(text, this.column);
  }
}
