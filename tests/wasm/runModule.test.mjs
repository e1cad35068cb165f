// The launcher's runModule.js as the npm package installs it (RUN_MODULE):
// loading it holds back only the warning Node gives as node:wasi loads,
// WASI's experimental one, in either form process.emitWarning takes; every
// other warning of the process still reaches standard error, and a call
// Node refuses is refused as Node refuses it. On modules of the test's own:
// the arguments it is given, none unless some are given; a _start that
// returns ends the run with 0; WASI's refusal to start a module without
// memory is thrown as it is; a trap goes to the module's reportTrap with its
// fault, and the run gives the status the module exits with as WASI's
// unsigned number; a module that traps again while reporting is an error of
// the launcher.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const runModule = process.env.RUN_MODULE;

// Standard error of a Node that loads runModule.js, then gives the warning.
function warned(warning) {
  const script = `require(${JSON.stringify(runModule)}); process.emitWarning(${warning});`;
  return spawnSync(process.execPath, ['-e', script], { encoding: 'utf8' }).stderr;
}

test('only the experimental warning of WASI is held back', { skip: !runModule && 'RUN_MODULE names no runModule.js' }, () => {
  const wasi = "'WASI is an experimental feature and might change at any time'";
  const table = [
    [`${wasi}, 'ExperimentalWarning'`, ''],
    [`${wasi}, { type: 'ExperimentalWarning' }`, ''],
    [`${wasi}, { type: 'ExperimentalWarning', code: 'X1' }`, ''],
    [`${wasi}, 'DeprecationWarning'`, /DeprecationWarning: WASI is an experimental feature/],
    [`${wasi}, { type: 'DeprecationWarning' }`, /DeprecationWarning: WASI is an experimental feature/],
    [`${wasi}`, /Warning: WASI is an experimental feature/],
    [`${wasi}, null`, /TypeError \[ERR_INVALID_ARG_TYPE\]: The "type" argument must be of type string/],
    ["'Fetch is an experimental feature', 'ExperimentalWarning'", /ExperimentalWarning: Fetch is an experimental/],
    ["'Fetch is an experimental feature', { type: 'ExperimentalWarning' }", /ExperimentalWarning: Fetch is an/],
    ["'a buffer', 'DeprecationWarning', 'DEP0005'", /\[DEP0005\] DeprecationWarning: a buffer/],
    ["'a buffer', { type: 'DeprecationWarning', code: 'DEP0005' }", /\[DEP0005\] DeprecationWarning: a buffer/],
    ["new Error('of its own')", /Error: of its own/],
  ];
  for (const [warning, expected] of table) {
    const stderr = warned(warning);
    if (expected === '') assert.equal(stderr, '', warning);
    else assert.match(stderr, expected, warning);
  }
});

// A module importing proc_exit (function 0) and args_sizes_get (1), with its
// memory (unless told otherwise), _start (2) and reportTrap(fault) (3) of
// these bodies.
function moduleOf(start, report, { memory = true } = {}) {
  const name = text => [text.length, ...Buffer.from(text)];
  const section = (id, bytes) => [id, bytes.length, ...bytes];
  const i32 = 0x7f;
  const end = 0x0b;
  const body = code => [code.length + 2, 0, ...code, end];
  return new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
    ...section(1, [3, 0x60, 0, 0, 0x60, 1, i32, 0, 0x60, 2, i32, i32, 1, i32]),
    ...section(2, [2, ...name('wasi_snapshot_preview1'), ...name('proc_exit'), 0x00, 1,
      ...name('wasi_snapshot_preview1'), ...name('args_sizes_get'), 0x00, 2]),
    ...section(3, [2, 0, 1]),
    ...(memory ? section(5, [1, 0, 1]) : []),
    ...section(7, [memory ? 3 : 2, ...(memory ? [...name('memory'), 2, 0] : []), ...name('_start'), 0, 2,
      ...name('reportTrap'), 0, 3]),
    ...section(10, [2, ...body(start), ...body(report)]),
  ]);
}
const unreachable = 0x00;
const localGet = 0x20;
const call = 0x10;
const i32Const = 0x41;
// proc_exit(the number of arguments), from args_sizes_get(0, 4).
const exitWithArgumentCount = [i32Const, 0, i32Const, 4, call, 1, 0x1a, i32Const, 0, 0x28, 2, 0, call, 0];

test("a module's arguments; a trap reaches reportTrap with its fault; a trap there is the launcher's error",
  { skip: !runModule && 'RUN_MODULE names no runModule.js' }, () => {
    const scratch = mkdtempSync(join(tmpdir(), 'skcalc-run-module-'));
    try {
      const run = createRequire(import.meta.url)(runModule).runModule;
      const file = join(scratch, 'module.wasm');
      writeFileSync(file, moduleOf(exitWithArgumentCount, [unreachable]));
      assert.equal(run(file), 0, 'no arguments');
      assert.equal(run(file, ['name', 'a', 'b']), 3);
      writeFileSync(file, moduleOf([], [unreachable]));
      assert.equal(run(file), 0, '_start returns');
      writeFileSync(file, moduleOf([], [unreachable], { memory: false }));
      assert.throws(() => run(file), { name: 'TypeError', code: 'ERR_INVALID_ARG_TYPE' }, 'no memory');
      // reportTrap exits with the fault it is given: unreachable, an access violation.
      writeFileSync(file, moduleOf([unreachable], [localGet, 0, call, 0]));
      assert.equal(run(file), 0xc0000005);
      writeFileSync(file, moduleOf([unreachable], [unreachable]));
      assert.throws(() => run(file), { message: 'the module trapped again while reporting a trap' });
    } finally {
      rmSync(scratch, { recursive: true, force: true });
    }
  });
