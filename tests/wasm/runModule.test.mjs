// The launcher's runModule.js as the npm package installs it (RUN_MODULE):
// loading it holds back only the warning Node gives as node:wasi loads,
// WASI's experimental one, in either form process.emitWarning takes; every
// other warning of the process still reaches standard error.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';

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
