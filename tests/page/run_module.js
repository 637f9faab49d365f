// Runs the WebAssembly checker under node on a batch of lists: reads a JSON array of
// {list (base64), name, slots, appid, form} on standard input and writes a JSON array of
// {status, report, errors, picture} (each base64) on standard output.
//   node run_module.js BUILD/checker/page/corvane-check-module.js CHECKER/page/check_call.js
// The module's bytes are handed to its loader, as the page hands them.
const fs = require('fs');
const createCorvaneCheck = require(process.argv[2]);
const {corvaneCheck, corvaneVersion} = require(process.argv[3]);
const wasmBinary = fs.readFileSync(process.argv[2].replace(/\.js$/, '.wasm'));

createCorvaneCheck({wasmBinary}).then((module) => {
  const jobs = JSON.parse(fs.readFileSync(0, 'utf8'));
  const base64 = (bytes) => Buffer.from(bytes).toString('base64');
  const answers = jobs.map((job) => {
    if (job.version) return {version: corvaneVersion(module)};
    const answer = corvaneCheck(module, Buffer.from(job.list, 'base64'), job.name,
                                job.slots ?? null, job.appid ?? null, job.form ?? 'text');
    return {status: answer.status, report: base64(answer.report), errors: base64(answer.errors),
            picture: base64(answer.picture)};
  });
  fs.writeSync(1, JSON.stringify(answers));
});
