// The page around the checker: it moves the list's bytes to the module and shows what the module
// answers. Every reading, rule and report is the checker's own (module.cc).
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  // The longest link that every current browser keeps whole, in characters.
  const LINK_LIMIT = 65536;
  // The most bytes the box shows; a larger file is still checked whole.
  const SHOW_LIMIT = 4 * 1024 * 1024;
  const decoder = new TextDecoder();

  const wasmBinary = new Response(
      new Blob([Uint8Array.from(atob(CORVANE_MODULE), (c) => c.charCodeAt(0))]).stream()
          .pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
  let module = null;
  let moduleMade = null;
  // What is checked: the bytes, the name the report gives them, and where they came from
  // ('typed', 'file', 'link', or 'edited' once a file's or a link's text was changed).
  let checked = {bytes: new Uint8Array(0), name: '-', from: 'typed'};
  let last = null;
  let scheduled = false;
  let pictureUrl = null;
  let checks = 0;

  // One module for every check, made once, and again after one stopped.
  async function loadModule() {
    if (!moduleMade) {
      moduleMade = wasmBinary.then((binary) => createCorvaneCheck(
          {wasmBinary: binary, print: () => {}, printErr: () => {}}));
    }
    module = await moduleMade;
    return module;
  }

  function run(form) {
    const appId = $('appid').value;
    try {
      return corvaneCheck(module, checked.bytes, checked.name, $('slots').value || null,
                          appId === '' ? null : appId, form);
    } catch (error) {
      // A module that stopped cannot be trusted again; the next check gets a new one.
      module = null;
      moduleMade = null;
      throw error;
    }
  }

  function schedule() {
    if (scheduled) return;
    scheduled = true;
    setTimeout(async () => {
      scheduled = false;
      await check();
    }, 0);
  }

  async function check() {
    await loadModule();
    let json = null;
    let report = null;
    let text = null;
    try {
      json = run('json');
      report = readReport(json);
      if (report) text = run('text');
    } catch (error) {
      showStopped(error);
      return;
    }
    last = json;
    show(json, report, text);
    // For the benchmark: the time from navigation to each result shown.
    performance.mark('corvane-check-shown');
    document.body.dataset.checks = String(++checks);
  }

  function showStopped(error) {
    $('summary').textContent = 'The checker stopped (' + String(error) + '). ' +
        'The next check starts it again.';
    $('problems').replaceChildren();
    $('committed').textContent = '';
    document.body.dataset.checks = String(++checks);
  }

  // The one list's report in the JSON answer, or null when there is none or the list could not be
  // read (an entry that gives only its error, such as memory running out).
  function readReport(json) {
    if (!json.report.length) return null;
    const report = JSON.parse(decoder.decode(json.report)).files[0];
    return report.error === undefined ? report : null;
  }

  function show(json, report, text) {
    const errors = decoder.decode(json.errors).trim();
    setPicture(json.picture);
    $('problems').replaceChildren();
    if (!report) {
      $('summary').textContent = errors + ' (exit status ' + json.status + ')';
      $('committed').textContent = '';
      return;
    }
    for (const problem of report.problems) $('problems').append(problemItem(problem));
    const textReport = decoder.decode(text.report);
    const lines = textReport.trimEnd().split('\n');
    $('summary').textContent = lines[lines.length - 1] + ' (exit status ' + json.status + ')' +
        (errors ? ': ' + errors : '');
    $('committed').textContent = textReport;
  }

  function problemItem(problem) {
    const item = document.createElement('li');
    item.className = problem.severity;
    const where = document.createElement('button');
    where.type = 'button';
    const place = problem.line ? 'line ' + problem.line +
        (problem.column ? ', column ' + problem.column : '') : 'the whole list';
    const severity = document.createElement('span');
    severity.className = 'severity';
    severity.textContent = problem.severity;
    where.append(place + ': ', severity, ': ' + problem.message);
    where.addEventListener('click', () => selectLine(problem.line));
    let rule;
    if (CORVANE_DOCS_URL) {
      rule = document.createElement('a');
      rule.href = CORVANE_DOCS_URL + '#' + problem.rule.toLowerCase();
      rule.target = '_blank';
      rule.rel = 'noopener';
    } else {
      rule = document.createElement('code');
    }
    rule.textContent = problem.rule;
    item.append(where, ' [', rule, ']');
    return item;
  }

  // The box's lines are the checker's lines, so a problem's line is the box's line.
  function selectLine(line) {
    const box = $('list');
    const lines = box.value.split('\n');
    if (!line || line > lines.length) return;
    let start = 0;
    for (let i = 0; i < line - 1; ++i) start += lines[i].length + 1;
    box.focus();
    box.setSelectionRange(start, start + lines[line - 1].length);
    const lineHeight = box.scrollHeight / lines.length;
    box.scrollTop = Math.max(0, (line - 1) * lineHeight - box.clientHeight / 2);
  }

  function setPicture(picture) {
    if (pictureUrl) URL.revokeObjectURL(pictureUrl);
    pictureUrl = null;
    if (picture.length) {
      pictureUrl = URL.createObjectURL(new Blob([picture], {type: 'image/svg+xml'}));
      $('menu').src = pictureUrl;
      $('menu').hidden = false;
    } else {
      $('menu').removeAttribute('src');
      $('menu').hidden = true;
    }
  }

  function say(text, edited) {
    $('source').textContent = text;
    $('source').classList.toggle('edited', edited);
  }

  async function checkBytes(bytes, name, from) {
    await loadModule();
    checked = {bytes, name, from};
    const what = (from === 'file' ? 'The file ' + name : 'The list from the link') +
        ' is checked as its ' + bytes.length + ' bytes, exactly as corvane reads them. ';
    if (bytes.length > SHOW_LIMIT) {
      $('list').value = '';
      say(what + 'It is too large to show in the box.', false);
    } else {
      $('list').value = corvaneVisible(module, bytes);
      say(what + 'The box shows them by the checker\'s visible rule (a control character as ' +
          'its picture, a lone CR as \u240d); editing the box checks the text instead.', false);
    }
    schedule();
  }

  async function openFile(file) {
    if (!file) return;
    await checkBytes(new Uint8Array(await file.arrayBuffer()), file.name, 'file');
  }

  function typed() {
    if (checked.from === 'file' || checked.from === 'link') {
      say('You edited the text: the text in the box is now checked, as UTF-8, and no longer ' +
          'the bytes of ' + (checked.from === 'file' ? 'the file' : 'the link') + '.', true);
      checked.from = 'edited';
    } else if (checked.from === 'typed') {
      say('Typed or pasted text is checked as UTF-8. To check a file\'s bytes exactly as ' +
          'corvane reads them, open it or drop it on the page.', false);
    }
    checked.bytes = new TextEncoder().encode($('list').value);
    checked.name = '-';
    schedule();
  }

  function base64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  function makeLink() {
    const fields = new URLSearchParams();
    fields.set('name', checked.name);
    if ($('slots').value !== '10') fields.set('slots', $('slots').value);
    if ($('appid').value !== '') fields.set('appid', $('appid').value);
    fields.set('list', base64url(checked.bytes));
    const link = location.href.split('#')[0] + '#' + fields.toString();
    if (link.length > LINK_LIMIT) {
      $('link').value = '';
      $('link-note').textContent = 'This list is too large for a link: it would take ' +
          link.length + ' characters, and browsers keep links of up to ' + LINK_LIMIT +
          '. Attach the list file to the report instead.';
      return;
    }
    $('link').value = link;
    $('link-note').textContent = 'The link below holds the list\'s ' + checked.bytes.length +
        ' bytes in its fragment, the part after #, which browsers never send to a server.';
    $('link').focus();
    $('link').select();
  }

  async function openLink() {
    const fields = new URLSearchParams(location.hash.slice(1));
    if (!fields.has('list')) return false;
    $('slots').value = fields.get('slots') ?? '10';
    $('appid').value = fields.get('appid') ?? '';
    await checkBytes(fromBase64url(fields.get('list')), fields.get('name') ?? '-', 'link');
    return true;
  }

  function save(bytes, extension, type) {
    const base = checked.name === '-' ? 'list' : checked.name.replace(/^.*[\\/]/, '');
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    const anchor = document.createElement('a');
    anchor.href = url;
    anchor.download = base + extension;
    document.body.append(anchor);
    anchor.click();
    anchor.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  $('list').addEventListener('input', typed);
  $('slots').addEventListener('input', schedule);
  $('appid').addEventListener('input', schedule);
  $('file').addEventListener('change', () => openFile($('file').files[0]));
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    openFile(event.dataTransfer.files[0]);
  });
  $('save-svg').addEventListener('click', () => {
    if (last && last.picture.length) save(last.picture, '.svg', 'image/svg+xml');
  });
  $('save-json').addEventListener('click', () => {
    if (last) save(last.report, '.json', 'application/json');
  });
  $('save-sarif').addEventListener('click', async () => {
    await loadModule();
    save(run('sarif').report, '.sarif', 'application/sarif+json');
  });
  $('make-link').addEventListener('click', makeLink);
  window.addEventListener('hashchange', openLink);

  loadModule().then(async () => {
    $('version').textContent = corvaneVersion(module);
    if (!(await openLink())) schedule();
  });
})();
