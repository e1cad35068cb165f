// esbuild with the active mutant's line (mutantActive.mjs) as the banner of
// every bundle it builds.
import * as esbuild from 'esbuild';

export * from 'esbuild';

export function build(options) {
  const banner = { ...options.banner, js: process.env.SKCALC_MUTANT_BANNER + (options.banner?.js ?? '') };
  return esbuild.build({ ...options, banner });
}

export default { ...esbuild, build };
