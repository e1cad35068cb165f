// node --test with the arguments given, ended at its first failing test:
// for a mutant's run (`make mutants-page-tests`), where one failure decides,
// and a mutant that breaks the page would otherwise have every later test
// wait out its time-out. The run gets SIGTERM, on which puppeteer closes the
// browsers it started (they are in process groups of their own), and
// SIGKILL if it has not ended 10 s later. Ends with 1 after a failure, else
// with node --test's own status; the TAP output goes on to stdout.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const run = spawn(process.execPath, ['--test', ...process.argv.slice(2)],
  { stdio: ['ignore', 'pipe', 'inherit'], detached: true });
let failed = false;
createInterface({ input: run.stdout }).on('line', line => {
  console.log(line);
  if (failed || !/^\s*not ok /.test(line)) return;
  failed = true;
  const signal = name => {
    try {
      process.kill(-run.pid, name);
    } catch {}
  };
  signal('SIGTERM');
  setTimeout(signal, 10000, 'SIGKILL').unref();
});
run.on('exit', code => process.exit(failed ? 1 : code ?? 1));
