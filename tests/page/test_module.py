"""The checker as WebAssembly, run under node through the page's own call (check_call.js): its
four forms on the fixed answers, its picture of the usage example, and its JSON and SVG against
the native checker's on generated lists, on each option the page offers and on the command loop's
fuzz corpus.

  pytest tests/page/test_module.py --build build/wasm --native-build build/native
"""
import glob
import os
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "checker"))
from test_checker import LISTS, expected_name, generated_input  # noqa: E402

FORMS = ["text", "json", "github", "sarif"]


def read(name):
    with open(os.path.join(ROOT, name), "rb") as f:
        return f.read()


def test_fixed_answers(module, native_checker):
    jobs = [{"list": read(name), "name": name, "form": form} for name in LISTS for form in FORMS]
    for job, answer in zip([dict(j) for j in jobs], module(jobs)):
        name, form = job["name"], job["form"]
        with open(expected_name(name, form), "rb") as f:
            assert answer["report"] == f.read(), (name, form)
        assert answer["errors"] == b""
        status, _, _ = native_checker(["--format", form, name])
        assert answer["status"] == status, (name, form)


def test_the_usage_examples_picture_is_the_guides(module):
    [answer] = module([{"list": read("examples/readme.txt"), "name": "examples/readme.txt"}])
    assert answer["picture"] == read("docs/checker-example.svg")


def test_the_version_is_the_native_checkers(module, native_checker):
    [answer] = module([{"version": True}])
    status, out, _ = native_checker(["--version"])
    assert status == 0 and answer["version"] == out.decode().rstrip("\n")


# The options the page offers, as the native checker takes them; (slots, appid) of each.
OPTIONS = [(None, None), ("1", None), ("0", "Contoso.App"), (None, ""), ("x", None),
           (None, "has blank"), ("1000000", None)]


def native_answer(native_checker, tmp_path, stdin, name, slots, appid):
    picture = tmp_path / "picture.svg"
    if picture.exists():
        picture.unlink()
    args = ["--format", "json", "--svg", str(picture)]
    args += ["--slots", slots] if slots is not None else []
    args += ["--appid", appid] if appid is not None else []
    if name != "-":
        (tmp_path / name).write_bytes(stdin)
    status, out, err = native_checker(args + [name], b"" if name != "-" else stdin,
                                      cwd=tmp_path)
    return status, out, err, picture.read_bytes() if picture.exists() else b""


@pytest.mark.parametrize("name", ["generated.txt", "-"])
def test_generated_lists_match_the_native_checker(module, native_checker, tmp_path, name):
    """From a file and from a pipe alike: the same report, picture, errors and status."""
    cases = [(generated_input(seed), OPTIONS[seed % len(OPTIONS)]) for seed in range(200)]
    answers = module([{"list": stdin, "name": name, "form": "json", "slots": slots,
                       "appid": appid} for stdin, (slots, appid) in cases])
    for (stdin, (slots, appid)), answer in zip(cases, answers):
        status, out, err, picture = native_answer(native_checker, tmp_path, stdin, name, slots,
                                                  appid)
        got = (answer["status"], answer["report"], answer["errors"], answer["picture"])
        assert got == (status, out, err, picture), (stdin, slots, appid)


def test_the_fuzz_corpus_matches_the_native_checker(module, native_checker, tmp_path):
    names = sorted(glob.glob(os.path.join(ROOT, "fuzz", "corpus", "command_loop", "*")) +
                   glob.glob(os.path.join(ROOT, "fuzz", "regressions", "command_loop", "*")))
    assert names
    inputs = [read(name) for name in names]
    answers = module([{"list": stdin, "name": "corpus.txt", "form": "json"} for stdin in inputs])
    for name, stdin, answer in zip(names, inputs, answers):
        status, out, err, picture = native_answer(native_checker, tmp_path, stdin, "corpus.txt",
                                                  None, None)
        got = (answer["status"], answer["report"], answer["errors"], answer["picture"])
        assert got == (status, out, err, picture), name
