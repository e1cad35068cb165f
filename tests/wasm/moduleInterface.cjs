'use strict';
// The module as its hosts rely on it: only these WASI imports, these
// exports, and at most 64 KiB to load.
// usage: node moduleInterface.cjs MODULE
const fs = require('node:fs');

const allowedImports = ['args_get', 'args_sizes_get', 'fd_close', 'fd_fdstat_get', 'fd_read', 'fd_write', 'poll_oneoff', 'proc_exit'];
const neededExports = ['memory', '_start', 'reportTrap', 'asyncifyBufferAddress', 'asyncifyBufferSize',
  'asyncify_start_unwind', 'asyncify_stop_unwind', 'asyncify_start_rewind', 'asyncify_stop_rewind',
  'asyncify_get_state'];
const sizeLimit = 64 * 1024;

const bytes = fs.readFileSync(process.argv[2]);
const compiled = new WebAssembly.Module(bytes);
const faults = [];
for (const { module: from, name } of WebAssembly.Module.imports(compiled)) {
  if (from !== 'wasi_snapshot_preview1' || !allowedImports.includes(name)) faults.push(`imports ${from}.${name}`);
}
const exported = WebAssembly.Module.exports(compiled).map((entry) => entry.name);
for (const name of neededExports) {
  if (!exported.includes(name)) faults.push(`does not export ${name}`);
}
if (bytes.length > sizeLimit) faults.push(`takes ${bytes.length} bytes, more than ${sizeLimit}`);
for (const fault of faults) console.log(`FAIL: the module ${fault}`);
console.log(`module interface: ${bytes.length} bytes, ${faults.length} faults`);
process.exit(faults.length === 0 ? 0 : 1);
