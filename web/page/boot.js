// The page's first script, inlined into its head: small, so that the engine
// reads on at once. A script of the page that fails to run before the
// program starts leaves a message in the console in place of a blank box.
addEventListener('error', event => {
  if (globalThis.skcalcStarted || !(event instanceof ErrorEvent)) return;
  const show = () => {
    document.getElementById('screen').textContent =
      'The page could not start: its script did not run. Reload the page to try again.';
  };
  if (document.readyState === 'loading') addEventListener('DOMContentLoaded', show);
  else show();
}, true);
