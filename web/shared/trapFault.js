'use strict';
// The processor fault a trap of the module stands for, in every engine, for
// the page and the Node launcher alike: an integer division or remainder by
// zero is a division by zero, an exhausted call stack a stack overflow (a
// RangeError in V8 and JavaScriptCore, an InternalError in SpiderMonkey), any
// other WebAssembly.RuntimeError an access violation. The engines name the
// division differently ("divide by zero", "remainder by zero", "integer divide
// by zero", "Division by zero"). An error that is no trap has no fault.
// A CommonJS module, which Node requires and the page's bundler takes in.
const faultAccessViolation = 0xc0000005;
const faultIntegerDivideByZero = 0xc0000094;
const faultStackOverflow = 0xc00000fd;

const divisionByZero = /\b(?:divide|division|remainder) by zero\b/i;
const stackExhausted = {
  RangeError: /call stack/i,
  InternalError: /too much recursion/i,
};

function faultOfTrap(error) {
  if (error instanceof WebAssembly.RuntimeError)
    return divisionByZero.test(error.message) ? faultIntegerDivideByZero : faultAccessViolation;
  if (error instanceof Error && Object.hasOwn(stackExhausted, error.name) && stackExhausted[error.name].test(error.message))
    return faultStackOverflow;
  return undefined;
}

module.exports = { faultOfTrap };
