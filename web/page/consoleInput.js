// The typed lines waiting for the program, as a console holds them: a read
// takes at most one line, or the part of it that fits, and the rest of that
// line waits for the next read. After the end of the input every read gets
// no bytes. `onWait` runs when the program waits with nothing left to read.
// An interrupt (Ctrl+C) wakes a waiting program's host to end the run.
export class ConsoleInput {
  #lines = [];
  #ended = false;
  interrupted = false;
  #wake = null;
  onWait = () => {};

  hand(bytes) {
    if (this.#ended) return;
    this.#lines.push(bytes);
    this.#notify();
  }

  end() {
    this.#ended = true;
    this.#notify();
  }

  interrupt() {
    this.interrupted = true;
    this.#notify();
  }

  // True while a line waits for the program, or the input has ended.
  get full() {
    return this.#lines.length > 0 || this.#ended;
  }

  // Up to `room` bytes, no bytes at the end of the input, or undefined while
  // nothing has been typed.
  take(room) {
    const line = this.#lines[0];
    if (line === undefined) return this.#ended ? new Uint8Array(0) : undefined;
    if (line.length <= room) {
      this.#lines.shift();
      return line;
    }
    this.#lines[0] = line.subarray(room);
    return line.subarray(0, room);
  }

  wait() {
    if (this.full || this.interrupted) return Promise.resolve();
    const woken = new Promise(resolve => { this.#wake = resolve; });
    this.onWait();
    return woken;
  }

  #notify() {
    const wake = this.#wake;
    this.#wake = null;
    if (wake) wake();
  }
}
