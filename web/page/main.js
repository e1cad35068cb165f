// The page: a terminal, the program running on it, the dialogue as text for
// a screen reader, and after the end of a run its exit status and a button
// for the next run. The compiled module is kept, so a new run starts at once.
import { Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';
import { runProgram } from './wasiHost.js';
import { ConsoleInput } from './consoleInput.js';
import { LineEditor } from './lineEditor.js';
import { Transcript } from './transcript.js';

const program = compileProgram('skcalc.wasm');
const statusLine = document.getElementById('status');
const again = document.getElementById('again');
const screen = document.getElementById('terminal');
const transcript = new Transcript(document.getElementById('transcript'));
const decoder = new TextDecoder();

const terminal = new Terminal({ cursorBlink: true, fontSize: 16, scrollback: 1000 });
const fit = new FitAddon();
terminal.loadAddon(fit);
terminal.open(screen);
fit.fit();
new ResizeObserver(() => fit.fit()).observe(screen);
// A tap on the screen focuses the terminal's text field, which opens a
// phone's on-screen keyboard.
screen.addEventListener('click', () => terminal.focus());
leaveWithEscapeTab(terminal);
// The moment the first prompt is on the screen, which `make bench-web` reads.
// Only then is the service worker registered: its install fetches every file
// again, which would compete with the page's start.
const firstPrompt = terminal.onRender(() => {
  if (!terminal.buffer.active.getLine(0)?.translateToString().startsWith('S=')) return;
  performance.mark('skcalc-first-prompt');
  firstPrompt.dispose();
  navigator.serviceWorker?.register('sw.js').catch(() => {});
});
let editor = null;
terminal.onData(text => editor?.feed(text));
listenToSoftKeyboard(terminal.textarea, text => editor?.feed(text));
again.addEventListener('click', startRun);
startRun();

// The module is small: compiled from its bytes it is ready sooner than
// through a streaming compile (Chromium's waits for its background threads,
// up to 0.8 s more here), and any server's type for the file will do.
async function compileProgram(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return WebAssembly.compile(await response.arrayBuffer());
}

async function startRun() {
  again.hidden = true;
  statusLine.hidden = true;
  statusLine.removeAttribute('data-exit-status');
  terminal.reset();
  transcript.clear();
  // Backspace at the start of a row goes back to the end of the row above,
  // where a long line wrapped; pasted text comes bracketed, so that its
  // escape characters are text, not keys.
  terminal.write('\x1b[?45h\x1b[?2004h');
  terminal.focus();
  const input = new ConsoleInput();
  editor = new LineEditor(text => terminal.write(text), input, () => terminal.cols);
  editor.onLine = text => transcript.write(text);
  const output = bytes => {
    editor.noteOutput(bytes);
    terminal.write(bytes);
    transcript.write(decoder.decode(bytes));
  };
  try {
    const status = await runProgram(await program, input, output);
    statusLine.textContent = `Exit status ${status}`;
    statusLine.dataset.exitStatus = status;
  } catch (error) {
    statusLine.textContent = `The program could not run: ${error.message}`;
  }
  editor = null;
  // The cursor goes, and the status appears once the terminal shows the
  // run's last text.
  await new Promise(resolve => terminal.write('\x1b[?25l', resolve));
  await new Promise(requestAnimationFrame);
  transcript.write(`\n${statusLine.textContent}`);
  statusLine.hidden = false;
  again.hidden = false;
}

// The terminal takes Tab as a character; Escape and then Tab leave it, as
// the page's description says, so the keyboard alone reaches the rest.
// Escape itself edits nothing and is not typed.
function leaveWithEscapeTab(terminal) {
  let escaped = false;
  terminal.attachCustomKeyEventHandler(event => {
    if (event.key === 'Escape') {
      if (event.type === 'keydown') escaped = true;
      return false;
    }
    if (event.key === 'Tab' && escaped) {
      if (event.type === 'keyup') escaped = false;
      return false;
    }
    if (event.type === 'keydown') escaped = false;
    return true;
  });
}

// The terminal reads typed text and composed words from input events; an
// on-screen keyboard also sends Enter and Backspace as input events without
// a key press, which the terminal would not see. The terminal hands over a
// finished composition after a turn of the event loop, so a key that follows
// at once waits for that turn too and arrives after the word.
function listenToSoftKeyboard(field, feed) {
  const keys = { insertLineBreak: '\r', insertParagraph: '\r', deleteContentBackward: '\x7f' };
  let compositionEnding = false;
  field.addEventListener('compositionend', () => {
    compositionEnding = true;
    setTimeout(() => { compositionEnding = false; });
  });
  field.addEventListener('beforeinput', event => {
    const text = keys[event.inputType] ?? (event.inputType === 'insertText' && /[\r\n]/.test(event.data) ? event.data : null);
    if (text === null) return;
    event.preventDefault();
    if (compositionEnding) setTimeout(() => feed(text));
    else feed(text);
  });
}
