#!/usr/bin/env node
'use strict';
// The calculator under Node: its WebAssembly module, beside this file, on
// this process's standard input, output and error, with this command's
// arguments; the program's exit status. A Node that cannot run it gets one
// line saying so, never a stack trace: a line older than 18 is refused before
// anything else is parsed (this file is written so that any Node parses it),
// and from Node 18 on what decides is whether node:wasi loads, which it does
// without a flag from the release `engines` names on.
var lowestNode = '18.17';

function refuse() {
  process.stderr.write('skcalc: Node.js ' + process.versions.node + ' cannot run this program; it needs Node.js ' +
    lowestNode + ' or later\n');
  process.exit(1);
}

if (Number(process.versions.node.split('.')[0]) < 18) refuse();

var runModule;
try {
  runModule = require('./runModule.js').runModule;
} catch (error) {
  // What runModule.js loads that a Node may lack is node:wasi.
  if (error && error.code === 'ERR_UNKNOWN_BUILTIN_MODULE') refuse();
  throw error;
}

var path = require('path');
// The module reads how many arguments it has and the one after its name
// (platform/wasi/arguments.cpp), never its name itself.
// Stryker disable next-line StringLiteral: the module never reads its own name
var args = ['skcalc'].concat(process.argv.slice(2));
process.exit(runModule(path.join(__dirname, 'skcalc.wasm'), args));
