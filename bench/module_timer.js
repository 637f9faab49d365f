// Times the WebAssembly checker's call under node for the page's benchmark: each line on standard
// input is "FILE<TAB>NAME"; the file's bytes are checked as NAME in the JSON form, with the
// picture, as the page checks them, and one line with the call's time in milliseconds answers.
//   node module_timer.js BUILD/checker/page/corvane-check-module.js CHECKER/page/check_call.js
const fs = require('fs');
const readline = require('readline');
const createCorvaneCheck = require(process.argv[2]);
const {corvaneCheck} = require(process.argv[3]);
const wasmBinary = fs.readFileSync(process.argv[2].replace(/\.js$/, '.wasm'));

createCorvaneCheck({wasmBinary}).then((module) => {
  const lines = readline.createInterface({input: process.stdin});
  lines.on('line', (line) => {
    const [file, name] = line.split('\t');
    const bytes = fs.readFileSync(file);
    const start = process.hrtime.bigint();
    const answer = corvaneCheck(module, bytes, name, null, null, 'json');
    const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
    process.stdout.write(elapsed + ' ' + answer.status + ' ' + answer.report.length + '\n');
  });
});
