// The page: a console of its own, the program running on it, and after the
// end of a run its status as the console's last line and a button for the
// next run. The module is compiled first (program.js, from the bytes the
// page holds), and kept, so a new run starts at once; after a failure to load
// it, the next run loads it again.
import { runProgram } from './wasiHost.js';
import { ConsoleInput } from './consoleInput.js';
import { ConsoleScreen } from './consoleScreen.js';
import { LineEditor } from './lineEditor.js';

// Compiled by the program's script, just before this one.
let program = globalThis.skcalcProgram;
globalThis.skcalcStarted = true;
const again = document.getElementById('again');
const view = document.getElementById('console');
const field = document.getElementById('line');
const screen = new ConsoleScreen(document.getElementById('screen'));
let editor = null;
let run = 0;

for (const type of ['keydown', 'beforeinput', 'input', 'compositionend', 'paste', 'drop', 'copy', 'cut', 'dragstart'])
  field.addEventListener(type, event => editor?.handle(event));
view.addEventListener('pointerdown', event => editor?.handle(event));
// A click or tap on the console that selects nothing puts the caret in the
// field, which opens a phone's on-screen keyboard.
view.addEventListener('click', () => {
  if (!field.hidden && getSelection().isCollapsed) field.focus();
});
// Keys typed while no field has the focus go to the console, which takes
// the focus: after output is selected with the mouse, and in the start,
// between the program's first output and the frame the field is focused in.
document.addEventListener('keydown', event => {
  const focused = document.activeElement;
  if (editor && !field.hidden && (!focused || focused === document.body || focused === document.documentElement))
    editor.keyElsewhere(event);
});
// A page put back from the browser's cache (back, forward) runs on where it
// left off. WebKitGTK empties a field that takes no autocompletion in a task
// it queues then, after this event, with no event of its own: the line the
// editor holds is shown again after it.
addEventListener('pageshow', event => {
  if (event.persisted) setTimeout(() => editor?.show());
});
again.addEventListener('click', startRun);
markFirstPrompt();
startRun();

// The moment the first prompt is painted, which `make bench-web` reads: the
// frame after the one whose change first shows text, which the program
// writes (what is typed before it reads is echoed after its prompt). Only
// then are the icons named and the service worker registered, whatever the
// screen shows: its install fetches every file again, which would compete
// with the start.
function markFirstPrompt() {
  const shown = document.getElementById('screen');
  const observer = new MutationObserver(() => {
    if (shown.textContent === '') return;
    observer.disconnect();
    requestAnimationFrame(() => {
      performance.mark('skcalc-first-prompt');
      addIcons();
      navigator.serviceWorker?.register('sw.js').catch(() => {});
    });
  });
  observer.observe(shown, { childList: true, subtree: true, characterData: true });
}

// The tab's and the home screen's icon, fetched once the prompt shows: the
// page names an empty one until then, so that no browser asks for
// /favicon.ico meanwhile.
function addIcons() {
  document.querySelector('link[rel=icon]').href = 'icon-192.png';
  const touch = document.createElement('link');
  touch.rel = 'apple-touch-icon';
  touch.href = 'icon-192.png';
  document.head.append(touch);
}

async function startRun() {
  const thisRun = ++run;
  again.hidden = true;
  screen.clear();
  const input = new ConsoleInput();
  editor = new LineEditor(field, screen, input);
  editor.onInterrupt = () => input.interrupt();
  field.hidden = false;
  // Keys typed before the console was there, in the page's first run.
  for (const event of globalThis.skcalcEarlyKeys?.() ?? []) editor.keyElsewhere(event);
  // Focus and scrolling make the engine lay the page out at once. The
  // scroll waits for the next frame, once for all that is written by then.
  // The focus waits for the program's first output, and in the page's first
  // run for the frame that shows it: nothing is there to type at before it,
  // and the first frame is then laid out once. A later run focuses at its
  // first output, so that keys typed at once after "New run" reach the field.
  let focused = false;
  let scrolling = false;
  // A character may come in two writes.
  const decoder = new TextDecoder();
  const output = bytes => {
    if (thisRun === 1 && performance.getEntriesByName('skcalc-first-output').length === 0)
      performance.mark('skcalc-first-output');
    screen.write(decoder.decode(bytes, { stream: true }));
    editor.refresh();
    // The field is named after the prompt it answers, the text before it.
    const prompt = screen.lineText;
    field.setAttribute('aria-label', prompt === '' ? 'Your answer' : `Answer to ${prompt}`);
    if (!focused) {
      focused = true;
      if (thisRun === 1) requestAnimationFrame(() => field.focus());
      else field.focus();
    }
    if (!scrolling) {
      scrolling = true;
      requestAnimationFrame(() => {
        scrolling = false;
        if (!field.hidden) field.scrollIntoView({ block: 'nearest' });
      });
    }
  };
  const status = document.createElement('span');
  status.id = 'status';
  try {
    const code = await runProgram(await loaded(), input, output);
    if (code === null) {
      status.textContent = 'Interrupted by Ctrl+C';
      status.dataset.exitStatus = 'interrupted';
    } else {
      status.textContent = `Exit status ${code}`;
      status.dataset.exitStatus = code;
    }
  } catch (error) {
    status.textContent = `The program could not run: ${error.message}`;
  }
  screen.write(decoder.decode());
  editor = null;
  const hadFocus = document.activeElement === field;
  field.hidden = true;
  screen.appendLine(status);
  again.hidden = false;
  if (hadFocus) again.focus();
  again.scrollIntoView({ block: 'nearest' });
}

// The compiled module; after a failure to load it, the next run loads it
// again.
async function loaded() {
  program ??= globalThis.skcalcLoad();
  try {
    return await program;
  } catch (error) {
    program = null;
    throw error;
  }
}
