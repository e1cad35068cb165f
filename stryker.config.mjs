// Mutation testing of web/ under Stryker (`make mutants-web`): every mutant
// of a folder's scripts is run by that folder's own test command, in a
// sandbox copy of the tree under the temporary folder, so the checkout is
// only read. MUTANTS_WEB picks the folder: `node` (web/node and web/shared
// under `make test-node`, the default), `page` (web/page in Chromium under
// `make test-browser`) or `build` (web/build under `make test-serve`).
// MUTANTS_WEB_FILES names files (or Stryker's `file:line-line` ranges) instead
// of the whole folder. The sandbox's builds are shared by every run in it, so
// the mutants run one at a time.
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
  page: { mutate: ['web/page/**/*.js'], command: 'make test-browser WEB_ENGINES=chromium' },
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
  concurrency: 1,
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
  symlinkNodeModules: false,
  cleanTempDir: true,
};
