// Runs one instance of a WASI command module on a console: descriptors 0, 1
// and 2 are character devices, writes go to the screen as they come, and a
// read with no typed line waiting suspends the module through asyncify until
// one arrives, so the page never blocks. The end of the run, proc_exit, is a
// thrown status caught around every call into the module; a trap ends it
// through the module's reportTrap, with the fault the trap stands for.
import { callModule, faultOfTrap } from '../shared/trapFault.js';

const errnoSuccess = 0;
const errnoBadf = 8;
const errnoNosys = 52;
const filetypeCharacterDevice = 2;
const asyncifyUnwinding = 1;
const asyncifyRewinding = 2;

// What the module exports for the host: its memory and start, the report of
// a trap, and asyncify's functions with the buffer they save the stack in.
const required = ['memory', '_start', 'reportTrap', 'asyncifyBufferAddress', 'asyncifyBufferSize',
  'asyncify_get_state', 'asyncify_start_unwind', 'asyncify_stop_unwind', 'asyncify_start_rewind',
  'asyncify_stop_rewind'];

class ExitStatus {
  constructor(code) { this.code = code; }
}

// Resolves to the exit status, or to null when the input was interrupted
// while the program waited for it: the run ends there, as a console program
// ends on Ctrl+C, with no error line. `input` gives bytes (take) or a promise
// of them (wait); `output(bytes)` shows what the program writes.
export async function runProgram(module, input, output) {
  let exports;
  let suspended = false;
  const view = () => new DataView(exports.memory.buffer);
  const bytes = (address, length) => new Uint8Array(exports.memory.buffer, address, length);

  // Before an unwind: the saved stack fills the buffer from its start; a
  // rewind reads it back from where the unwind left off.
  function asyncifyHeader() {
    const address = exports.asyncifyBufferAddress();
    const memory = view();
    memory.setUint32(address, address + 8, true);
    memory.setUint32(address + 4, address + exports.asyncifyBufferSize(), true);
    return address;
  }

  const wasi = {
    fd_read(fd, iovs, iovsLength, readOut) {
      if (exports.asyncify_get_state() === asyncifyRewinding) exports.asyncify_stop_rewind();
      if (fd !== 0) return errnoBadf;
      let room = 0;
      for (let i = 0; i < iovsLength; i++) room += view().getUint32(iovs + i * 8 + 4, true);
      const chunk = input.take(room);
      if (chunk === undefined) {
        exports.asyncify_start_unwind(asyncifyHeader());
        suspended = true;
        return errnoSuccess;
      }
      let done = 0;
      for (let i = 0; i < iovsLength && done < chunk.length; i++) {
        const base = view().getUint32(iovs + i * 8, true);
        const length = Math.min(view().getUint32(iovs + i * 8 + 4, true), chunk.length - done);
        bytes(base, length).set(chunk.subarray(done, done + length));
        done += length;
      }
      view().setUint32(readOut, done, true);
      return errnoSuccess;
    },
    fd_write(fd, iovs, iovsLength, writtenOut) {
      if (fd !== 1 && fd !== 2) return errnoBadf;
      let written = 0;
      for (let i = 0; i < iovsLength; i++) {
        const base = view().getUint32(iovs + i * 8, true);
        const length = view().getUint32(iovs + i * 8 + 4, true);
        output(bytes(base, length).slice());
        written += length;
      }
      view().setUint32(writtenOut, written, true);
      return errnoSuccess;
    },
    fd_fdstat_get(fd, statOut) {
      if (fd >>> 0 > 2) return errnoBadf;
      bytes(statOut, 24).fill(0);
      const memory = view();
      memory.setUint8(statOut, filetypeCharacterDevice);
      memory.setBigUint64(statOut + 8, 0xFFFFFFFFFFFFFFFFn, true);
      memory.setBigUint64(statOut + 16, 0xFFFFFFFFFFFFFFFFn, true);
      return errnoSuccess;
    },
    proc_exit(code) { throw new ExitStatus(code >>> 0); },
  };
  const exported = new Set(WebAssembly.Module.exports(module).map(entry => entry.name));
  const missing = required.filter(name => !exported.has(name));
  if (missing.length > 0)
    throw new Error(`the module cannot wait for input on this page: it lacks ${missing.join(', ')}`);
  // Any other WASI function the module imports answers that it is not there.
  const imports = { wasi_snapshot_preview1: {} };
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    if (from === 'wasi_snapshot_preview1' && kind === 'function')
      imports[from][name] = wasi[name] ?? (() => errnoNosys);
  }
  exports = new WebAssembly.Instance(module, imports).exports;
  // The first run's, which `make bench-web` reads: one mark, not one a run.
  if (performance.getEntriesByName('skcalc-module-instantiated').length === 0)
    performance.mark('skcalc-module-instantiated');

  // The export running now: the program, or the report of its trap. A
  // rewind resumes the one that suspended.
  let fault;
  const report = () => callModule(exports.reportTrap, fault);
  let running = () => callModule(exports._start);
  for (;;) {
    try {
      running();
    } catch (error) {
      if (error instanceof ExitStatus) return error.code;
      // A trap while the trap is reported, or an error that is no trap,
      // means the program could not run.
      fault = running === report ? undefined : faultOfTrap(error);
      if (fault === undefined) throw error;
      suspended = false;
      leaveAsyncify(exports);
      running = report;
      continue;
    }
    if (!suspended) return 0;
    exports.asyncify_stop_unwind();
    suspended = false;
    await input.wait();
    if (input.interrupted) return null;
    exports.asyncify_start_rewind(exports.asyncifyBufferAddress());
  }
}

// A trap can strike while the stack is being saved or restored; the report
// must then run as ordinary code.
function leaveAsyncify(exports) {
  const state = exports.asyncify_get_state();
  if (state === asyncifyUnwinding) exports.asyncify_stop_unwind();
  if (state === asyncifyRewinding) exports.asyncify_stop_rewind();
}
