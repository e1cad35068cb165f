// The line editing of a console: typed characters are echoed and gathered,
// Backspace takes back the last one, Enter echoes a line break and hands the
// line over with CR LF, Ctrl+Z hands it over with the byte 26 that ends the
// input, Ctrl+D ends the input. Text arrives as a terminal sends it, keys and
// pasted text alike; it is edited only while the program waits for a line,
// so pasted lines are echoed one by one as the program asks for them.
const enter = '\r';
const lineFeed = '\n';
const backspace = '\x7f';
const controlH = '\b';
const controlZ = '\x1a';
const controlD = '\x04';
const escape = '\x1b';
const encoder = new TextEncoder();
// A key such as an arrow arrives as ESC [ or ESC O, parameters, and a final byte.
const escapeSequence = /^\x1b[[O][\x20-\x3f]*[\x40-\x7e]?|^\x1b/;

export class LineEditor {
  #line = [];
  #pending = [];
  #afterCarriageReturn = false;

  constructor(echo, input) {
    this.echo = echo;
    this.input = input;
    input.onWait = () => this.#edit();
  }

  feed(text) {
    for (let i = 0; i < text.length;) {
      if (text[i] === escape) {
        i += text.slice(i).match(escapeSequence)[0].length;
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
        this.echo('\r\n');
        this.#handOver('\r\n');
        return;
      case backspace:
      case controlH:
        if (this.#line.pop() !== undefined) this.echo('\b \b');
        return;
      case controlZ:
        this.echo('^Z');
        this.#handOver(controlZ);
        return;
      case controlD:
        if (this.#line.length > 0) this.#handOver('');
        this.input.end();
        return;
    }
    if (character < ' ') return;
    this.#line.push(character);
    this.echo(character);
  }

  #handOver(ending) {
    this.input.hand(encoder.encode(this.#line.join('') + ending));
    this.#line = [];
  }
}
