// The page's first script, inlined into its head by the build (and allowed
// by its hash): it fetches and compiles the module while the page's own
// script and style are still on their way. The module is small: compiled
// at once on the main thread as soon as its bytes are in, it is ready
// sooner than by a compile in the background, whose end waits for a free
// main thread (WebKitGTK's until after the first paint, so that the first
// prompt came a frame later). The compiled module is kept for every run;
// main.js takes it from here, and loads it again with skcalcLoad after a
// failure. A script of the page that fails to load or to run leaves a
// message in the console.
globalThis.skcalcLoad = async () => {
  const response = await fetch('skcalc.wasm');
  if (!response.ok) throw new Error(`skcalc.wasm: ${response.status} ${response.statusText}`);
  const bytes = await response.arrayBuffer();
  performance.mark('skcalc-module-fetched');
  const module = new WebAssembly.Module(bytes);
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
