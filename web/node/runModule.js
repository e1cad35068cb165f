'use strict';
// Runs a WASI command module on this process's own standard handles with
// Node's node:wasi and gives its exit status. A trap of the module (an access
// out of bounds, the call stack exhausted, unreachable) ends the run as a
// processor fault does elsewhere: the module's reportTrap writes the error
// line and ends through proc_exit.
const fs = require('node:fs');

// Node 20 marks WASI experimental and says so on standard error as node:wasi
// loads; standard error belongs to the program.
const emitWarning = process.emitWarning;
process.emitWarning = function (warning, ...rest) {
  const type = rest[0] !== null && typeof rest[0] === 'object' ? rest[0].type : rest[0];
  if (type === 'ExperimentalWarning' && String(warning).includes('WASI')) return;
  return emitWarning.call(process, warning, ...rest);
};
const { WASI } = require('node:wasi');

const { faultOfTrap } = require('./trapFault.js');

class ProgramEnd {
  constructor(status) {
    this.status = status;
  }
}

// Calls into the module until it ends through proc_exit.
function untilProgramEnd(call) {
  try {
    call();
  } catch (error) {
    if (error instanceof ProgramEnd) return { status: error.status };
    const fault = faultOfTrap(error);
    if (fault === undefined) throw error;
    return { fault };
  }
  return { status: 0 };
}

// args is the module's argument vector, its name first.
function runModule(file, args = []) {
  const wasi = new WASI({ version: 'preview1', args });
  // Node 18 has no getImportObject; its wasiImport is the same functions.
  const host = wasi.getImportObject ? wasi.getImportObject().wasi_snapshot_preview1 : wasi.wasiImport;
  const proc_exit = (status) => {
    throw new ProgramEnd(status >>> 0);
  };
  const imports = { wasi_snapshot_preview1: { ...host, proc_exit } };
  const instance = new WebAssembly.Instance(new WebAssembly.Module(fs.readFileSync(file)), imports);
  let end = untilProgramEnd(() => wasi.start(instance));
  if (end.fault !== undefined) end = untilProgramEnd(() => instance.exports.reportTrap(end.fault));
  if (end.fault !== undefined) throw new Error('the module trapped again while reporting a trap');
  return end.status;
}

module.exports = { runModule };
