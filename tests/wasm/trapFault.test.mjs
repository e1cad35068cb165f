// The trap mapping under Node's V8, beyond the trap probe: an error is known
// by its constructor and exact words as the calibration module made this
// engine throw them, so the other engines' words, or V8's own in another
// case or constructor, are no known kind.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const { callModule, faultOfTrap } = createRequire(import.meta.url)('../../web/shared/trapFault.js');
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
