// Stryker's mutant schemata pick the active mutant from the environment
// (__STRYKER_ACTIVE_MUTANT__), which a browser never sees. Loaded into every
// node of a mutant's run (NODE_OPTIONS=--import=... by `make
// mutants-page-tests`), this puts the mutant's id into each script the page
// runs, ahead of its code: esbuild's bundles get it as their banner (the
// page's main bundle, the host tests' own), the scripts the site's build
// reads as text (boot.js, program.js, sw.js) get it at their head. The build
// hashes the scripts as they are written, so the page's policy allows them.
// Without an active mutant (Stryker's dry run) it changes nothing.
import fs from 'node:fs';
import { register, syncBuiltinESMExports } from 'node:module';
import { fileURLToPath } from 'node:url';

const active = process.env.__STRYKER_ACTIVE_MUTANT__;
if (active !== undefined) {
  const line = `(globalThis.__stryker__??={}).activeMutant=${JSON.stringify(active)};\n`;
  process.env.SKCALC_MUTANT_BANNER = line;
  const page = fileURLToPath(new URL('../../../web/page/', import.meta.url));
  const { readFileSync } = fs;
  fs.readFileSync = function (file, options) {
    const text = readFileSync.call(this, file, options);
    const script = typeof file === 'string' && file.startsWith(page) && file.endsWith('.js');
    return script && typeof text === 'string' ? line + text : text;
  };
  syncBuiltinESMExports();
  // Every import of esbuild but the wrapper's own is the wrapper.
  const wrapper = new URL('./mutantEsbuild.mjs', import.meta.url).href;
  register(`data:text/javascript,${encodeURIComponent(`export function resolve(specifier, context, next) {
    if (specifier === 'esbuild' && context.parentURL !== ${JSON.stringify(wrapper)}) {
      return { url: ${JSON.stringify(wrapper)}, shortCircuit: true };
    }
    return next(specifier, context);
  }`)}`);
}
