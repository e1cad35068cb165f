// The trap mapping under Node's V8, beyond the trap probe: an error is known
// by its constructor and exact words as the calibration module made this
// engine throw them, so the other engines' words, or V8's own in another
// case or constructor, are no known kind; the traps of a module of the
// test's own are known, and what its calls throw without a trap is not; and
// on engines that word their traps otherwise, played by V8 with its
// modules' calls wrapped, what each kind is known by.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { callModule, faultOfTrap } = require('../../web/shared/trapFault.js');
const accessViolation = 0xc0000005;
const integerDivideByZero = 0xc0000094;
const integerOverflow = 0xc0000095;
const stackOverflow = 0xc00000fd;

test('errors as V8 words them and as it does not', () => {
  const { RuntimeError } = WebAssembly;
  const table = [
    [new RuntimeError('divide by zero'), integerDivideByZero],
    [new RuntimeError('remainder by zero'), integerDivideByZero],
    [new RuntimeError('divide result unrepresentable'), integerOverflow],
    [new RangeError('Maximum call stack size exceeded'), stackOverflow],
    [new RuntimeError('integer divide by zero'), accessViolation],
    [new RuntimeError('Division by zero'), accessViolation],
    [new RuntimeError('Divide by zero'), accessViolation],
    [new RuntimeError('divide by zero '), accessViolation],
    [new RuntimeError('integer overflow'), accessViolation],
    [new RuntimeError('Maximum call stack size exceeded'), accessViolation],
    [new RuntimeError('unreachable'), accessViolation],
    [new Error('divide by zero'), undefined],
    [new TypeError('divide by zero'), undefined],
    [new RangeError('too much recursion'), undefined],
    [new RangeError('Maximum call stack size exceeded.'), undefined],
    ['divide by zero', undefined],
    [null, undefined],
    [undefined, undefined],
  ];
  assert.deepEqual(table.map(([error]) => [String(error), faultOfTrap(error)]),
    table.map(([error, fault]) => [String(error), fault]));
});

test('callModule calls with the arguments and gives no result', () => {
  const seen = [];
  assert.equal(callModule((...args) => { seen.push(args); return 7; }, 1, 2n), undefined);
  assert.deepEqual(seen, [[1, 2n]]);
});

// A module of the test's own: d32 and d64, i32.div_s and i64.div_s of their
// two operands.
const divisionModule = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
  1, 13, 2, 0x60, 2, 0x7f, 0x7f, 1, 0x7f, 0x60, 2, 0x7e, 0x7e, 1, 0x7e,
  3, 3, 2, 0, 1,
  7, 13, 2, 3, 0x64, 0x33, 0x32, 0, 0, 3, 0x64, 0x36, 0x34, 0, 1,
  10, 17, 2, 7, 0, 0x20, 0, 0x20, 1, 0x6d, 0x0b, 7, 0, 0x20, 0, 0x20, 1, 0x7f, 0x0b,
]);

test("a module's traps are known; a call it refuses, with the other width's operands, is no trap", () => {
  const { d32, d64 } = new WebAssembly.Instance(new WebAssembly.Module(divisionModule)).exports;
  const thrown = (entry, ...args) => {
    try {
      entry(...args);
    } catch (error) {
      return error;
    }
    assert.fail(`${entry.name}(${args}) threw nothing`);
  };
  const table = [
    ['d32(1, 0)', thrown(d32, 1, 0), integerDivideByZero],
    ['d32(-2^31, -1)', thrown(d32, -(2 ** 31), -1), integerOverflow],
    ['d64(1n, 0n)', thrown(d64, 1n, 0n), integerDivideByZero],
    ['d64(-2^63, -1n)', thrown(d64, -(2n ** 63n), -1n), integerOverflow],
    ['d32(1n, 0n)', thrown(d32, 1n, 0n), undefined],
    ['d32(-2^63, -1n)', thrown(d32, -(2n ** 63n), -1n), undefined],
    ['d64(1, 0)', thrown(d64, 1, 0), undefined],
    ['d64(-2^31, -1)', thrown(d64, -(2 ** 31), -1), undefined],
    ['d64(-2^31, -1n)', thrown(d64, -(2 ** 31), -1n), undefined],
  ];
  assert.deepEqual(table.map(([call, error]) => [call, String(error), faultOfTrap(error)]),
    table.map(([call, error, fault]) => [call, String(error), fault]));
});

// faultOfTrap of a fresh trapFault.js, which calibrates on an engine whose
// every call into a module goes through call(entry, args).
function onEngine(call, use) {
  const { Instance } = WebAssembly;
  WebAssembly.Instance = function (module, imports) {
    const exports = Object.entries(new Instance(module, imports).exports)
      .map(([name, entry]) => [name, typeof entry === 'function' ? (...args) => call(entry, args) : entry]);
    return { exports: Object.fromEntries(exports) };
  };
  const file = require.resolve('../../web/shared/trapFault.js');
  delete require.cache[file];
  try {
    return use(require(file).faultOfTrap);
  } finally {
    WebAssembly.Instance = Instance;
    delete require.cache[file];
  }
}

test('on engines that word their traps otherwise', () => {
  const { RuntimeError } = WebAssembly;
  class InternalError extends Error {}
  const rewording = reword => (entry, args) => {
    try {
      return entry(...args);
    } catch (error) {
      throw reword(error, args) ?? error;
    }
  };
  const engines = [
    ['every integer trap worded alike: none of them is told apart',
      rewording(error => error instanceof RuntimeError ? new RuntimeError('integer trap') : undefined),
      [[new RuntimeError('integer trap'), accessViolation], [new RangeError('Maximum call stack size exceeded'), stackOverflow]]],
    ['i64 traps worded unlike i32 ones: each known',
      rewording((error, args) => typeof args[0] === 'bigint' ? new RuntimeError(`i64 ${error.message}`) : undefined),
      [[new RuntimeError('divide by zero'), integerDivideByZero], [new RuntimeError('i64 divide by zero'), integerDivideByZero],
        [new RuntimeError('i64 remainder by zero'), integerDivideByZero],
        [new RuntimeError('divide result unrepresentable'), integerOverflow],
        [new RuntimeError('i64 divide result unrepresentable'), integerOverflow]]],
    ['no trap for the most negative integer divided by -1: no overflow known',
      (entry, args) => (args[1] == -1 ? 0 : entry(...args)),
      [[new RuntimeError('divide by zero'), integerDivideByZero],
        [new RuntimeError('divide result unrepresentable'), accessViolation]]],
    ['a stack overflow as an error of its own kind, as SpiderMonkey gives it',
      rewording(error => error instanceof RangeError ? new InternalError('too much recursion') : undefined),
      [[new InternalError('too much recursion'), stackOverflow], [new Error('too much recursion'), undefined],
        [new RangeError('Maximum call stack size exceeded'), undefined]]],
  ];
  for (const [engine, call, table] of engines) {
    onEngine(call, faultOf => assert.deepEqual(table.map(([error]) => [String(error), faultOf(error)]),
      table.map(([error, fault]) => [String(error), fault]), engine));
  }
});
