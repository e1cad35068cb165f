#!/usr/bin/env node
'use strict';
// The calculator under Node: its WebAssembly module, beside this file, on
// this process's standard input, output and error, with this command's
// arguments; the program's exit status. The whole file is written so that
// any Node parses it and reaches the check of its line, which comes first:
// what runs the module needs Node 18.
var lowestNodeLine = 18;
if (Number(process.versions.node.split('.')[0]) < lowestNodeLine) {
  process.stderr.write('skcalc: needs Node.js ' + lowestNodeLine + ' or later, this is Node.js ' +
    process.versions.node + '\n');
  process.exit(1);
}

var path = require('path');
var runModule = require('./runModule.js').runModule;

process.exit(runModule(path.join(__dirname, 'skcalc.wasm'), ['skcalc'].concat(process.argv.slice(2))));
