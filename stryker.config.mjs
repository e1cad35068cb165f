// Mutation testing of web/ under Stryker (`make mutants-web`): every mutant
// of a folder's scripts is run by that folder's own test command, in a
// sandbox copy of the tree under the temporary folder, so the checkout is
// only read. MUTANTS_WEB picks the folder: `node` (web/node and web/shared
// under `make test-node`, the default), `page` (web/page in Chromium under
// `make test-browser`) or `build` (web/build under `make test-serve`).
// MUTANTS_WEB_FILES names files (or Stryker's `file:line-line` ranges) instead
// of the whole folder. The node and build folders' runs share the sandbox's
// builds, so their mutants run one at a time; the page's run in
// MUTANTS_WEB_JOBS workers (3 unless given), each with a site of its own
// (`make mutants-page-tests`), a seeded sample of each file's mutants
// (MUTANTS_WEB_SAMPLE, 50 unless given, seed MUTANTS_WEB_SEED, 1 unless given:
// tests/web/browser/mutantSample.mjs; a mutant out of the sample is not run
// and is left out of the table that script prints).
import os from 'node:os';
import path from 'node:path';

const folders = {
  // test-node runs five Node lines, 47 s a mutant: the Node tests on the node
  // on PATH (test-node's own first steps, 14 s) go first, and only a mutant
  // they pass goes on to the whole of test-node, whose verdict alone lets a
  // mutant survive.
  node: {
    mutate: ['web/node/**/*.js', 'web/shared/**/*.js'],
    command: 'make npm && cmake --build build-wasm --target trapProbe && node --test tests/wasm/trapFault.test.mjs && ' +
      'tests/wasm/runNodeTests build-wasm && make test-node',
  },
  page: {
    // sw.js is no script until the build puts the list of files in place of
    // its @FILES@: Stryker cannot parse it.
    mutate: ['web/page/**/*.js', '!web/page/sw.js'],
    command: `make --no-print-directory mutants-page-tests MUTANTS_WASM=${path.resolve('build-wasm')}`,
    concurrency: Number(process.env.MUTANTS_WEB_JOBS || 3),
    symlinkNodeModules: true,
    // The dry run takes the three engines through every test: minutes.
    dryRunTimeoutMinutes: 30,
  },
  // test-serve builds a dozen sites in its build tests, 9 s a mutant: the
  // server's tests on the site make web builds (2 s) go first, and only a
  // mutant they pass goes on to the whole of test-serve.
  build: {
    mutate: ['web/build/**/*.mjs'],
    command: 'make web && node --test tests/web/serve.test.mjs && make test-serve',
  },
};
const folder = process.env.MUTANTS_WEB || 'node';
const chosen = folders[folder];
if (!chosen) throw new Error(`MUTANTS_WEB=${folder}: one of ${Object.keys(folders).join(', ')}`);
const files = (process.env.MUTANTS_WEB_FILES || '').split(/\s+/).filter(Boolean);
const report = `build/mutants-web/${folder}`;

export default {
  mutate: files.length ? files : chosen.mutate,
  testRunner: 'command',
  commandRunner: { command: chosen.command },
  coverageAnalysis: 'off',
  concurrency: chosen.concurrency ?? 1,
  dryRunTimeoutMinutes: chosen.dryRunTimeoutMinutes ?? 5,
  // Stryker would put its `// @ts-nocheck` into every script, those of
  // index.html too, which the build fills with the page's scripts: their
  // hashes in the page's policy then no longer match them. No type checker
  // reads these scripts.
  disableTypeChecks: false,
  // A mutant that hangs a browser or a Node run is a mutant caught.
  timeoutMS: 300000,
  tempDirName: path.join(os.tmpdir(), `skcalc-stryker-${folder}`),
  // The build folders are made again in the sandbox by the command itself.
  ignorePatterns: ['/build*', '/dist', '/node_modules', '/.stryker-tmp'],
  reporters: ['clear-text', 'progress', 'html', 'json'],
  htmlReporter: { fileName: `${report}/mutants.html` },
  jsonReporter: { fileName: `${report}/mutants.json` },
  // Stryker would link every node_modules folder it finds into the sandbox,
  // build-wasm/nodeLines' too, and test-node's npm ci there would then empty
  // the checkout's own: the sandbox installs its packages itself.
  // The page's run installs nothing and links the checkout's packages.
  symlinkNodeModules: chosen.symlinkNodeModules ?? false,
  cleanTempDir: true,
};
