// The seeded sample of each file's mutants in a Stryker run of the page
// (MUTANTS_WEB=page): a file's mutants ordered by the SHA-256 of
// "SEED:FILE:ID", the first COUNT of them (all when it has fewer).
//   node mutantSample.mjs SEED COUNT ID
// in Stryker's sandbox, where each mutant's id stands in the instrumented file
// that holds it, ends with 0 when the mutant ID is in its file's sample, 1
// when not (`make mutants-page-tests` then runs nothing for it).
//   node mutantSample.mjs SEED COUNT --table REPORT.json EQUIVALENT.tsv
// prints the table of the sample from Stryker's JSON report: per file its
// mutants, the sample's, and how the sampled ended (one Stryker reports as
// ignored, marked beside its code as equivalent, or a survivor listed in
// EQUIVALENT.tsv by file, line and mutant, counted as equivalent), then the
// sampled survivors.
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

const [seed, countText, ...rest] = process.argv.slice(2);
const count = Number(countText);
const order = (file, id) => createHash('sha256').update(`${seed}:${file}:${id}`).digest('hex');
const sampleOf = (file, ids) => new Set([...ids].sort((a, b) => order(file, a).localeCompare(order(file, b)))
  .slice(0, count));

if (rest[0] !== '--table') {
  const [id] = rest;
  const folder = 'web/page';
  for (const name of readdirSync(folder).filter(name => name.endsWith('.js'))) {
    const file = `${folder}/${name}`;
    const ids = new Set([...readFileSync(file, 'utf8').matchAll(/stryMutAct_9fa48\("(\d+)"\)/g)]
      .map(match => match[1]));
    if (ids.has(id)) process.exit(sampleOf(file, ids).has(id) ? 0 : 1);
  }
  console.error(`mutantSample: no file holds mutant ${id}`);
  process.exit(2);
}

const report = JSON.parse(readFileSync(rest[1], 'utf8'));
const equivalent = new Set(readFileSync(rest[2], 'utf8').split('\n').filter(line => line && !line.startsWith('#'))
  .map(line => line.split('\t').slice(0, 3).join('\t')));
const describe = mutant => `${mutant.mutatorName}: ${mutant.replacement ?? ''}`.replace(/\s+/g, ' ').slice(0, 80);
const rows = [['file', 'mutants', 'sampled', 'killed', 'survived', 'timeout', 'equivalent', 'other']];
const left = [];
for (const [file, { mutants }] of Object.entries(report.files).sort()) {
  const sample = sampleOf(file, mutants.map(mutant => mutant.id));
  const tally = { Killed: 0, Survived: 0, Timeout: 0, equivalent: 0, other: 0 };
  for (const mutant of mutants.filter(mutant => sample.has(mutant.id))) {
    const key = `${file}\t${mutant.location.start.line}\t${describe(mutant)}`;
    if (mutant.status === 'Ignored' || (mutant.status === 'Survived' && equivalent.has(key))) tally.equivalent++;
    else if (mutant.status in tally) tally[mutant.status]++;
    else tally.other++;
    if (mutant.status === 'Survived' && !equivalent.has(key)) left.push(key);
  }
  rows.push([file, mutants.length, sample.size, tally.Killed, tally.Survived, tally.Timeout, tally.equivalent,
    tally.other]);
}
console.log(`seed ${seed}, at most ${count} mutants a file`);
for (const row of rows) console.log(row.map(String).join('\t'));
for (const key of left) console.log(`survived\t${key}`);
