#!/usr/bin/env node
'use strict';
// The calculator under Node: its WebAssembly module, beside this file, on
// this process's standard input, output and error; the program's exit status.
const path = require('node:path');
const { runModule } = require('./runModule.js');

process.exit(runModule(path.join(__dirname, 'skcalc.wasm')));
