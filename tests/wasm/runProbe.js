'use strict';
// Runs the module named on the command line as the launcher runs the
// calculator's: node runProbe.js MODULE
const { runModule } = require('../../web/node/runModule.js');

process.exit(runModule(process.argv[2]));
