// The page's first script, inlined into its head by the build (and allowed
// by its hash): it fetches and compiles the module while the page's own
// script and style are still on their way, compiling as the bytes come in.
// The compiled module is kept for every run; main.js takes it from here,
// and loads it again with skcalcLoad after a failure. A script of the page
// that fails to load or to run leaves a message in the console.
globalThis.skcalcLoad = async () => {
  const response = await fetch('skcalc.wasm');
  if (!response.ok) throw new Error(`skcalc.wasm: ${response.status} ${response.statusText}`);
  const module = await WebAssembly.compileStreaming(response);
  performance.mark('skcalc-module-compiled');
  return module;
};
globalThis.skcalcProgram = globalThis.skcalcLoad();
// Its failure is shown by the run that awaits it.
globalThis.skcalcProgram.catch(() => {});
addEventListener('error', event => {
  if (globalThis.skcalcStarted || !(event.target instanceof HTMLScriptElement || event instanceof ErrorEvent)) return;
  const show = () => {
    document.getElementById('screen').textContent =
      'The page could not start: its script did not load or run. Reload the page to try again.';
  };
  if (document.readyState === 'loading') addEventListener('DOMContentLoaded', show);
  else show();
}, true);
