// The page's first script, inlined into its head: small, so that the engine
// reads on at once. A script of the page that fails to run before the
// program starts leaves a message in the console in place of a blank box.
addEventListener('error', event => {
  if (globalThis.skcalcStarted || !(event instanceof ErrorEvent)) return;
  const show = () => {
    document.getElementById('screen').textContent =
      'The page could not start: its script did not run. Reload the page to try again.';
  };
  // Stryker disable next-line ConditionalExpression: a script that can fail comes after the body and its screen
  if (document.readyState === 'loading') addEventListener('DOMContentLoaded', show);
  else show();
}, true);
// Keys typed before the page's script has made its console, with no field
// to take them, are kept for the console to replay: a console loses no key.
// A key in a field goes in as the field takes it, and is read from there.
{
  const earlyKeys = [];
  const keepKey = event => {
    if (!(event.target instanceof HTMLTextAreaElement || event.target instanceof HTMLInputElement)) earlyKeys.push(event);
  };
  addEventListener('keydown', keepKey, true);
  globalThis.skcalcEarlyKeys = () => {
    removeEventListener('keydown', keepKey, true);
    return earlyKeys.splice(0);
  };
}
