// The page's first script, inlined into its head by the build (and allowed
// by its hash): it fetches and compiles the module while the page's own
// script and style are still on their way. The compiled module is kept for
// every run; main.js takes it from here. The module is small: compiled from
// its bytes it is ready sooner than through a streaming compile (Chromium's
// waits for its background threads), and any server's type for it will do.
globalThis.skcalcProgram = (async () => {
  const response = await fetch('skcalc.wasm');
  if (!response.ok) throw new Error(`skcalc.wasm: ${response.status} ${response.statusText}`);
  const bytes = await response.arrayBuffer();
  performance.mark('skcalc-module-fetched');
  const module = await WebAssembly.compile(bytes);
  performance.mark('skcalc-module-compiled');
  return module;
})();
// Its failure is shown by the run that awaits it.
globalThis.skcalcProgram.catch(() => {});
