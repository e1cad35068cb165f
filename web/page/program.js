// The program, inlined by the build after the page's body with its bytes in
// base64 in place of the mark below (and allowed by its hash), just before
// the page's own script: nothing is fetched before the first prompt, and the
// body is read before the engine stops to compile. The module is small:
// compiled at once on the main thread, it is ready sooner than by a compile
// in the background, whose end waits for a free main thread (WebKitGTK's
// until after the first paint). The compiled module is kept for every run;
// main.js takes it from here, and makes it again with skcalcLoad after a
// failure.
// The marks of the first load, which `make bench-web` reads, are made once:
// a load after each failure adds none.
globalThis.skcalcLoad = async () => {
  const mark = name => performance.getEntriesByName(name).length === 0 && performance.mark(name);
  const text = '@MODULE@';
  const bytes = Uint8Array.fromBase64?.(text) ?? Uint8Array.from(atob(text), char => char.charCodeAt(0));
  mark('skcalc-module-fetched');
  const module = new WebAssembly.Module(bytes);
  mark('skcalc-module-compiled');
  return module;
};
globalThis.skcalcProgram = globalThis.skcalcLoad();
// Its failure is shown by the run that awaits it.
globalThis.skcalcProgram.catch(() => {});
