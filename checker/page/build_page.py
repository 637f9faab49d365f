"""Makes corvane-check.html: the page's template with its style, its script and the WebAssembly
module (gzipped) inside, and a Content-Security-Policy that allows exactly that script and that style (by
their hashes), WebAssembly, and pictures made in the page; every request is refused."""
import argparse
import base64
import gzip
import hashlib
import json


def source_hash(text):
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("template", "style", "loader", "module", "output", "docs-url"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--script", action="append", required=True)
    options = parser.parse_args()

    def read(name):
        with open(name, encoding="utf-8") as f:
            return f.read()

    # The module gzipped, which takes a page's weight by more than half; the browser's own
    # DecompressionStream unpacks it. No time in the header, so that the bytes are the sources'.
    with open(options.module, "rb") as f:
        module = base64.b64encode(gzip.compress(f.read(), 9, mtime=0)).decode()
    # What the page's own script reads: the module and where the rules' docs are.
    constants = "const CORVANE_MODULE = %s;\nconst CORVANE_DOCS_URL = %s;\n" % (
        json.dumps(module), json.dumps(options.docs_url))
    script = "\n" + constants + read(options.loader) + "\n" + "\n".join(
        read(name) for name in options.script)
    style = "\n" + read(options.style)
    if "</script" in script.lower() or "</style" in style.lower():
        raise SystemExit("build_page.py: a source would end its own element early")
    policy = "; ".join([
        "default-src 'none'",
        "script-src %s 'wasm-unsafe-eval'" % source_hash(script),
        "style-src %s" % source_hash(style),
        "img-src blob:",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    page = (read(options.template).replace("@POLICY@", policy).replace("@STYLE@", style)
            .replace("@SCRIPT@", script))
    with open(options.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
