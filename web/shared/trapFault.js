'use strict';
// The processor fault a trap of the module stands for, for the page and the
// Node launcher alike. Engines word their errors differently, so nothing
// here reads a message for its words: the first time a run ends by an error,
// a calibration module, assembled below, makes this engine throw its own
// errors for each kind of trap, and an error is then known by its
// constructor and exact message. An integer division or remainder by zero is
// a division by zero, the most negative integer divided by -1 an integer
// overflow, an exhausted call stack a stack overflow; any other
// WebAssembly.RuntimeError is an access violation, and an error that is no
// trap has no fault. JavaScriptCore words a trap after the call expression
// that entered the module ("Division by zero (evaluating 'e(...t)')"), so a
// host enters its module through callModule, as the calibration does, and
// the words agree. A CommonJS module, which Node requires and the page's
// bundler takes in.
const faultAccessViolation = 0xc0000005;
const faultIntegerDivideByZero = 0xc0000094;
const faultIntegerOverflow = 0xc0000095;
const faultStackOverflow = 0xc00000fd;

// The calibration module's functions: each integer division and remainder,
// (a, b) => a op b, by its opcode, and one that calls itself for ever.
// An export's name need only differ from the others', which one made "" still does.
// Stryker disable StringLiteral: any name unlike the others' calls the same function
const divisions = [
  { name: 'i32.div_s', opcode: 0x6d, type: 0, signed: true },
  { name: 'i32.div_u', opcode: 0x6e, type: 0 },
  { name: 'i32.rem_s', opcode: 0x6f, type: 0 },
  { name: 'i32.rem_u', opcode: 0x70, type: 0 },
  { name: 'i64.div_s', opcode: 0x7f, type: 1, signed: true },
  { name: 'i64.div_u', opcode: 0x80, type: 1 },
  { name: 'i64.rem_s', opcode: 0x81, type: 1 },
  { name: 'i64.rem_u', opcode: 0x82, type: 1 },
];
const recursion = { name: 'recurse', type: 2 };
// Stryker restore StringLiteral

// Every count and size of the calibration module is below 0x80 (the largest,
// its exports, is 107 bytes): only [value] is written, so true and <= write
// the same and the longer form is never reached; false, >= and [] break
// every trap, and are caught.
// Stryker disable next-line ConditionalExpression,EqualityOperator,ArrayDeclaration,BitwiseOperator: one byte each
const unsignedLeb128 = value => value < 0x80 ? [value] : [(value & 0x7f) | 0x80, ...unsignedLeb128(value >>> 7)];
const vector = items => [...unsignedLeb128(items.length), ...items.flat()];
const section = (id, bytes) => [id, ...unsignedLeb128(bytes.length), ...bytes];
const nameBytes = text => vector([...text].map(character => character.charCodeAt(0)));

// The module's bytes, in the binary format's order of sections.
function calibrationModule() {
  const functions = [...divisions, recursion];
  const i32 = 0x7f;
  const i64 = 0x7e;
  const types = [[0x60, 2, i32, i32, 1, i32], [0x60, 2, i64, i64, 1, i64], [0x60, 0, 0]];
  const localGet = 0x20;
  const call = 0x10;
  const end = 0x0b;
  const bodies = functions.map((entry, index) => vector([]).concat(entry === recursion ?
    [call, index, end] : [localGet, 0, localGet, 1, entry.opcode, end]));
  return new Uint8Array([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,
    ...section(1, vector(types)),
    ...section(3, vector(functions.map(entry => [entry.type]))),
    ...section(7, vector(functions.map((entry, index) => [...nameBytes(entry.name), 0x00, index]))),
    ...section(10, vector(bodies.map(body => [...unsignedLeb128(body.length), ...body]))),
  ]);
}

// Calls an export of a module for what it does (the exports called so give
// no result): the one call expression through which the page enters its
// module and the calibration its own. It is no tail call, whose frame
// JavaScriptCore would drop, naming the caller's expression instead.
function callModule(entry, ...args) {
  entry(...args);
}

function errorOf(entry, ...args) {
  try {
    callModule(entry, ...args);
  } catch (error) {
    return error;
  }
  return undefined;
}

// This engine's errors, each with the fault it stands for: constructor ->
// message -> fault. Small enough to compile and instantiate synchronously,
// even on a browser's main thread.
function calibrate() {
  const calls = new WebAssembly.Instance(new WebAssembly.Module(calibrationModule())).exports;
  const thrown = [];
  for (const { name, type, signed } of divisions) {
    const number = type === 1 ? BigInt : Number;
    thrown.push([errorOf(calls[name], number(1), number(0)), faultIntegerDivideByZero]);
    // div_u, rem_s and rem_u do not trap on the most negative integer by -1
    // (rem_s gives 0): true adds calls that throw nothing, and no row; false
    // loses the overflow, and is caught.
    // Stryker disable next-line ConditionalExpression: the other divisions do not trap there
    if (signed) {
      // +(2 ** 31) as an i32 operand wraps to -(2 ** 31); + on the BigInt
      // throws, and is caught.
      // Stryker disable next-line UnaryOperator: 2 ** 31 is -(2 ** 31) as an i32
      const mostNegative = type === 1 ? -(2n ** 63n) : -(2 ** 31);
      thrown.push([errorOf(calls[name], mostNegative, number(-1)), faultIntegerOverflow]);
    }
  }
  thrown.push([errorOf(calls[recursion.name]), faultStackOverflow]);
  const known = new Map();
  for (const [error, fault] of thrown) {
    if (error === undefined) continue;
    if (!known.has(error.constructor)) known.set(error.constructor, new Map());
    const messages = known.get(error.constructor);
    // An engine that words two kinds alike cannot have them told apart:
    // such an error counts as no known kind.
    messages.set(error.message, messages.has(error.message) && messages.get(error.message) !== fault ?
      undefined : fault);
  }
  return known;
}

let known;

function faultOfTrap(error) {
  known ??= calibrate();
  const fault = error === null || error === undefined ? undefined : known.get(error.constructor)?.get(error.message);
  if (fault !== undefined) return fault;
  return error instanceof WebAssembly.RuntimeError ? faultAccessViolation : undefined;
}

module.exports = { callModule, faultOfTrap };
