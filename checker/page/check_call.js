// Moves a list's bytes into the module's entry (module.cc) and its answers out; the page and the
// tests call the module through this alone.
function corvaneCheck(module, bytes, fileName, slots, appId, form) {
  const encoder = new TextEncoder();
  const texts = [];
  const text = (value) => {
    if (value === null || value === undefined) return 0;
    const encoded = encoder.encode(value);
    const at = module._malloc(encoded.length + 1);
    module.HEAPU8.set(encoded, at);
    module.HEAPU8[at + encoded.length] = 0;
    texts.push(at);
    return at;
  };
  const list = module._malloc(Math.max(bytes.length, 1));
  if (!list) throw new RangeError('the module cannot take ' + bytes.length + ' bytes');
  module.HEAPU8.set(bytes, list);
  // The entry frees the list's buffer itself, before it reads the list.
  let status;
  try {
    status = module._corvane_check(list, bytes.length, text(fileName), text(slots), text(appId),
                                   text(form));
  } finally {
    texts.forEach((at) => module._free(at));
  }
  const result = module._corvane_result() >>> 2;
  const piece = (index) => {
    const at = module.HEAPU32[result + 2 * index];
    return module.HEAPU8.slice(at, at + module.HEAPU32[result + 2 * index + 1]);
  };
  return {status, report: piece(0), errors: piece(1), picture: piece(2)};
}

function corvaneVersion(module) {
  const at = module._corvane_version();
  return new TextDecoder().decode(module.HEAPU8.subarray(at, module.HEAPU8.indexOf(0, at)));
}

// The bytes as the text box shows them (corvane_visible in module.cc).
function corvaneVisible(module, bytes) {
  const at = module._malloc(Math.max(bytes.length, 1));
  if (!at) throw new RangeError('the module cannot take ' + bytes.length + ' bytes');
  module.HEAPU8.set(bytes, at);
  const text = module._corvane_visible(at, bytes.length);
  module._free(at);
  return new TextDecoder().decode(module.HEAPU8.subarray(text, module.HEAPU8.indexOf(0, text)));
}

if (typeof module !== 'undefined') module.exports = {corvaneCheck, corvaneVersion, corvaneVisible};
