'use strict';
// Runs a module as the launcher runs the calculator's, through the launcher's
// own runModule: node runProbe.cjs RUNMODULE MODULE
const { runModule } = require(process.argv[2]);

process.exit(runModule(process.argv[3]));
