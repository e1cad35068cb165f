// The dialogue as text for a screen reader, beside the terminal, whose rows
// are hidden from it: the program's output, each line as it was echoed once
// handed over, and the end of the run, in a log whose additions are read out
// politely. Each line of the screen is a paragraph of its own.
export class Transcript {
  #element;
  #line = null;

  constructor(element) {
    this.#element = element;
  }

  clear() {
    this.#element.replaceChildren();
    this.#line = null;
  }

  // Text as the screen shows it; a line break starts the next paragraph.
  write(text) {
    const [first, ...rest] = text.split(/\r?\n/);
    this.#append(first);
    for (const line of rest) {
      this.#line = null;
      this.#append(line);
    }
  }

  #append(text) {
    if (text === '') return;
    if (this.#line === null) {
      this.#line = document.createElement('p');
      this.#element.append(this.#line);
    }
    this.#line.textContent += text;
  }
}
