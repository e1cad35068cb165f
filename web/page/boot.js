// The page's first script, inlined into its head by the build with the
// program itself, whose bytes it holds in base64 in place of the mark below
// (and allowed by its hash): nothing is fetched before the first prompt.
// The module is small: compiled at once on the main thread, it is ready
// sooner than by a compile in the background, whose end waits for a free
// main thread (WebKitGTK's until after the first paint, so that the first
// prompt came a frame later). The compiled module is kept for every run;
// main.js takes it from here, and makes it again with skcalcLoad after a
// failure. A script of the page that fails to run leaves a message in the
// console.
globalThis.skcalcLoad = async () => {
  const text = '@MODULE@';
  const bytes = Uint8Array.fromBase64?.(text) ?? Uint8Array.from(atob(text), char => char.charCodeAt(0));
  performance.mark('skcalc-module-fetched');
  const module = new WebAssembly.Module(bytes);
  performance.mark('skcalc-module-compiled');
  return module;
};
globalThis.skcalcProgram = globalThis.skcalcLoad();
// Its failure is shown by the run that awaits it.
globalThis.skcalcProgram.catch(() => {});
addEventListener('error', event => {
  if (globalThis.skcalcStarted || !(event instanceof ErrorEvent)) return;
  const show = () => {
    document.getElementById('screen').textContent =
      'The page could not start: its script did not run. Reload the page to try again.';
  };
  if (document.readyState === 'loading') addEventListener('DOMContentLoaded', show);
  else show();
}, true);
