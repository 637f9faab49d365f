"""corvane-check as a process: its fixed answers on the usage example and on a list that sets off
the rules, its picture, and the differential check against the tool. The differential check runs
the tool through the stand-in on every row of the end-to-end table that commits without a fault
plan, a limit, a signal or removed destinations, and on inputs generated from the grammar, and
wants the checker's list to equal, item for item, what the tool committed. Since both programs
share the command loop, a fault there would pass that comparison: the fixed expectations beside
it (the table's own stored lists, and the files in expected/) catch what it cannot.

  pytest tests/checker --host native --build build/native
  pytest tests/checker --host wine --build build/windows
"""
import json
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
sys.path.insert(0, HERE)
from cases import CASES, EXAMPLE  # noqa: E402
import rule_table  # noqa: E402

EXPECTED = os.path.join(HERE, "expected")
# The lists whose fixed answers are in expected/, named from the repository's root.
LISTS = ["examples/readme.txt", "tests/checker/lists/rules.txt", "tests/checker/lists/latin1.txt"]


def checker(host, build, args, stdin=b"", env=None, preexec_fn=None):
    """Runs the build's checker from the repository's root; output with LF line ends."""
    if host.name == "native":
        command = [os.path.join(build, "corvane-check")] + list(args)
    else:
        command = ["wine", os.path.join(build, "corvane-check.exe")] + list(args)
    result = subprocess.run(command, input=stdin, capture_output=True, cwd=ROOT, env=env,
                            timeout=60, preexec_fn=preexec_fn)
    return result.returncode, result.stdout.replace(b"\r\n", b"\n"), result.stderr


def expected_name(list_name, form):
    return os.path.join(EXPECTED, os.path.basename(list_name) + "." + form)


@pytest.mark.parametrize("form", ["text", "json", "github", "sarif"])
@pytest.mark.parametrize("list_name", LISTS)
def test_fixed_answers(host, build, list_name, form):
    """The same bytes from every build, Linux and Windows alike; the example exits with 0 at
    --fail-on error (it has one warning), the rules' list with 1."""
    status, out, err = checker(host, build, ["--format", form, list_name])
    with open(expected_name(list_name, form), "rb") as f:
        assert out == f.read()
    assert err == b""
    assert status == (1 if list_name.endswith("rules.txt") else 0)


def test_json_is_the_documented_schema(host, build):
    status, out, _ = checker(host, build, ["--format", "json", "--appid", "Contoso.GM.Readme.1",
                                           "examples/readme.txt"])
    document = json.loads(out)
    assert list(document) == ["version", "files"] and document["version"] == 2
    [report] = document["files"]
    assert list(report) == ["file", "appid", "slots", "list", "problems"]
    assert report["appid"] == "Contoso.GM.Readme.1"
    items = report["list"]["categories"][0]["items"] + report["list"]["tasks"]
    for item in items:
        keys = set(item) - {"line", "shown"}
        assert keys in ({"separator"}, {"path", "arguments", "title"})
    assert [(p["rule"], p["line"], p["column"]) for p in report["problems"]] == [
        ("separator-in-category", 2, 11)]


def test_json_holds_every_string_exactly(host, build):
    """Byte 0x85 and the four characters \\x85 are two strings; so are a control character and
    its picture. What the Shell keeps ends at a NUL."""
    lines = (b"item A,C:\\a.exe,x,t\x85\nitem A,C:\\a.exe,x,t\\x85\n"
             b"item A,C:\\a.exe,x,e\x1b\nitem A,C:\\a.exe,x,e\xe2\x90\x9b\n"
             b"item A,C:\\a.exe,x,n\x00cut\n")
    _, out, _ = checker(host, build, ["--format", "json", "-"], lines)
    assert b'"t\\u0085"' in out and b'"t\\\\x85"' in out and b'"e\\u001b"' in out
    items = json.loads(out)["files"][0]["list"]["categories"][0]["items"]
    assert [item["title"] for item in items] == ["t\x85", "t\\x85", "e\x1b",
                                                      "e\xe2\x90\x9b", "n"]


def test_several_lists_in_one_run(host, build, tmp_path):
    """Text and GitHub per file, one JSON document and one SARIF run with an artifact per file; a
    list that cannot be read is named on standard error, the others are still checked, and the
    status is 2."""
    first, second = tmp_path / "a b.txt", tmp_path / "b.txt"
    first.write_bytes(b"item A,C:\\a.exe,x,t\n")
    second.write_bytes(b"item A,rel.exe,x,t\n")
    names = [host_path(host, first), host_path(host, second)]
    status, out, err = checker(host, build, ["--format", "sarif"] + names)
    assert (status, err) == (0, b"")
    run = json.loads(out)["runs"][0]
    uris = [a["location"]["uri"] for a in run["artifacts"]]
    assert len(uris) == 2 and uris[0].endswith("/a%20b.txt") and uris[1].endswith("/b.txt")
    [result] = run["results"]
    location = result["locations"][0]["physicalLocation"]
    assert location["artifactLocation"] == {"uri": uris[1], "index": 1}
    assert location["region"] == {"startLine": 1, "startColumn": 8}
    status, out, err = checker(host, build, ["--format", "json", "--", names[0], "missing.txt",
                                             names[1]])
    assert status == 2
    assert err.startswith(b"corvane-check: cannot open missing.txt: ") and err.count(b"\n") == 1
    files = json.loads(out)["files"]
    assert [("error" in f, [p["rule"] for p in f.get("problems", [])]) for f in files] == [
        (False, []), (True, []), (False, ["relative-path"])]
    _, out, _ = checker(host, build, names)
    assert out.count(b": the list as corvane will commit it\n") == 2


def test_sarif_names_every_rule_once(host, build):
    _, out, _ = checker(host, build, ["--format", "sarif", "tests/checker/lists/rules.txt"])
    run = json.loads(out)["runs"][0]
    ids = [rule["id"] for rule in run["tool"]["driver"]["rules"]]
    assert len(ids) == len(set(ids))
    # A build given CORVANE_DOCS_URL points each rule at its section, by an absolute address.
    for rule in run["tool"]["driver"]["rules"]:
        if "helpUri" in rule:
            assert re.match(r"^[A-Za-z][A-Za-z0-9+.-]*://[^ #]+#" + re.escape(rule["id"]) + "$",
                            rule["helpUri"]), rule["helpUri"]
    for result in run["results"]:
        assert ids[result["ruleIndex"]] == result["ruleId"]
        assert result["level"] in ("error", "warning", "note")


def test_unprintable_text_is_shown_alike_in_every_form(host, build):
    line = b"item A\x01,C:\\p\x7f,a\x85,t\xc3\xa9\x00cut\n"
    shown = {}
    for form in ("text", "json", "github", "sarif"):
        _, out, _ = checker(host, build, ["--format", form, "-"], line)
        out.decode("utf-8")  # every form is UTF-8 whatever the input
        assert b"\x00" not in out and b"\x01" not in out and b"\x7f" not in out
        shown[form] = out
    assert "A\u2401".encode() in shown["text"] and "A\u2401".encode() in shown["github"]
    assert b"a\\x85" in shown["text"]
    assert any("a\\x85" in r["message"]["text"]
               for r in json.loads(shown["sarif"])["runs"][0]["results"])
    # The JSON's list is exact: JSON's own escapes, the title as the Shell keeps it, to the NUL.
    assert b'"name": "A\\u0001"' in shown["json"] and b'"C:\\\\p\\u007f"' in shown["json"]
    assert '"title": "t\u00c3\u00a9"'.encode() in shown["json"]
    assert "t\u00c3\u00a9\u2400cut".encode() in shown["github"]


def test_the_picture_parses_and_renders(host, build, tmp_path):
    if not shutil.which("rsvg-convert"):
        pytest.skip("rsvg-convert is missing (scripts/install-deps installs librsvg2-bin)")
    picture = tmp_path / "menu.svg"
    lines = b"".join(b"item Docs %d,C:\\a.exe,%d,Entry <%d> & more\n" % (i % 3, i, i)
                     for i in range(14))
    long_title = b"A title longer than the menu is wide which the taskbar ends"
    status, _, _ = checker(host, build, ["--svg", host_path(host, picture), "-"],
                           lines + b"separator Docs 1\nitem -,C:\\b.exe,x,Task\n"
                           b"item Docs 1,C:\\c.exe,x,y\nitem -,C:\\b.exe,y," + long_title +
                           b"\nitem Docs&\x1f,C:\\d.exe,x,y\n")
    assert status == 0
    root = ElementTree.parse(picture).getroot()
    assert root.tag == "{http://www.w3.org/2000/svg}svg"
    texts = [t.text for t in root.iter("{http://www.w3.org/2000/svg}text")]
    assert texts[0] == "Docs 0" and "Tasks" in texts and "Entry <0> & more" in texts
    assert "Docs&\u241f (cut)" in texts
    # Only what is shown is drawn; what the slots cut is one line per category.
    assert "10 of 16 destinations shown (10 slots), 2 task entries" in texts[-2]
    assert texts[-1] == "0 errors, 3 warnings, 0 notes"
    assert [t for t in texts if t.endswith(", cut")] == ["and 1 more, cut", "4 links, cut",
                                                         "1 link, cut"]
    assert len(list(root.iter("{http://www.w3.org/2000/svg}g"))) == 10 + 2
    assert long_title.decode()[:39] + "\u2026" in texts
    png = tmp_path / "menu.png"
    subprocess.run(["rsvg-convert", "-o", str(png), str(picture)], check=True, timeout=60)
    assert png.read_bytes().startswith(b"\x89PNG")


def test_the_guides_picture_is_up_to_date(host, build, tmp_path):
    picture = tmp_path / "readme.svg"
    checker(host, build, ["--svg", host_path(host, picture), "examples/readme.txt"])
    with open(os.path.join(ROOT, "docs", "checker-example.svg"), "rb") as f:
        assert picture.read_bytes() == f.read(), (
            "docs/checker-example.svg is out of date: corvane-check --svg "
            "docs/checker-example.svg examples/readme.txt")


def host_path(host, path):
    return host.path(str(path))


# ---- the differential check ----

def stored_form(document):
    """A stored list in the checker's terms: no line or cut marks. The checker's JSON holds each
    string exactly as the Shell receives it, as the stand-in's store does."""
    def item(entry):
        if entry.get("separator"):
            return {"separator": True}
        return {key: entry[key] for key in ("path", "arguments", "title")}

    return {
        "categories": [{"name": c["name"], "items": [item(i) for i in c["items"]]}
                       for c in document["categories"]],
        "tasks": [item(i) for i in document["tasks"]],
    }


def checked_list(host, build, stdin):
    status, out, err = checker(host, build, ["--format", "json", "--fail-on", "never", "-"],
                               stdin)
    assert status == 0 and err == b"", err
    document = json.loads(out)
    return stored_form(document["files"][0]["list"]), document


def committed(host, store, app_id, stdin):
    result = host.run([app_id], stdin, store.env)
    assert result.returncode == 0
    return stored_form(store.list())


def commits_plainly(case):
    return (case.program == "corvane" and len(case.args) == 1 and case.store is not None
            and not case.env
            and not case.removed and not case.is_about_the_process
            and case.killed_first is None and case.open_input is None
            and case.command_line is None and "native" in case.hosts)


PLAIN_CASES = [case for case in CASES if commits_plainly(case)]


@pytest.mark.parametrize("case", PLAIN_CASES, ids=[case.name for case in PLAIN_CASES])
def test_the_checker_lists_what_the_tool_commits(case, host, build, store):
    checked, _ = checked_list(host, build, case.stdin)
    assert checked == stored_form(case.store), "against the table's fixed list"
    assert checked == committed(host, store, case.args[0], case.stdin), "against the tool's commit"


def test_the_table_has_plain_rows():
    assert len(PLAIN_CASES) >= 8, [case.name for case in PLAIN_CASES]


# Pieces of the grammar, with the mistakes the rules are about, and bytes the reading treats
# specially: CR LF, a lone CR, NUL, Ctrl-Z (in a pipe, the end), high bytes.
CATEGORIES = [b"-", b"Readme List", b"readme list", b"B", b"b", b" -", b"- ", b"Tasks", b"@x",
              b"caf\xc3\xa9", b"a\x00b", b"\xff", b"Z"]
FIELDS = [b"", b"C:\\windows\\notepad.exe", b"notepad.exe", b"\\\\server\\share\\x.exe",
          b"%ProgramFiles%\\a.exe", b" padded ", b"\"C:\\q.exe\"", b"x\x00y", b"\xe9t\xe9",
          b"\t", b"C:\\" + b"p" * 258]


def generated_line(rng):
    kind = rng.random()
    if kind < 0.55:
        fields = [rng.choice(CATEGORIES)] + [rng.choice(FIELDS) for _ in range(rng.choice(
            [3, 3, 3, 2, 4]))]
        return b"item " + b",".join(fields)
    if kind < 0.75:
        return b"separator " + rng.choice(CATEGORIES + [b""])
    if kind < 0.8:
        return rng.choice([b"exit", b"exit now", b" exit"])
    return rng.choice([b"", b"Item A,p,a,t", b"item", b"separator", b"\xef\xbb\xbfitem A,p,a,t",
                       b"x\x1ay", b"garbage, with commas"])


def generated_input(seed):
    rng = random.Random(seed)
    ends = [b"\n", b"\n", b"\r\n", b"\r"]
    return b"".join(generated_line(rng) + rng.choice(ends) for _ in range(rng.randrange(1, 40)))


@pytest.mark.parametrize("seed", range(60))
def test_generated_lists_match_the_tool(seed, host, build, store):
    stdin = generated_input(seed)
    checked, _ = checked_list(host, build, stdin)
    assert checked == committed(host, store, "App", stdin)


def rules_in_help(host, build):
    _, out, _ = checker(host, build, ["--help"])
    rules = out.decode("utf-8").split("Rules:\n", 1)[1]
    return rules.splitlines()


def test_the_docs_the_man_page_help_and_sarif_follow_the_rule_table(host, build):
    """checker/rules.def is the one place of each rule; every other list is held to it."""
    rules = rule_table.rules()
    assert len(rules) >= 28
    assert rules_in_help(host, build) == ["  %s (%s): %s" % (r["id"], r["severity"], r["summary"])
                                          for r in rules]
    with open(os.path.join(ROOT, "docs", "checker.md"), encoding="utf-8") as f:
        docs = f.read()
    assert rule_table.docs_table() in docs, (
        "docs/checker.md's rule table is out of date: /usr/bin/python3 tests/checker/rule_table.py")
    with open(os.path.join(ROOT, "checker", "corvane-check.1"), encoding="utf-8") as f:
        page = f.read()
    listed = page.split(".SH RULES\n", 1)[1].split("\n.B", 1)[0].replace("\n", " ")
    assert [name.strip(" .") for name in listed.split(",")] == [r["id"] for r in rules]
    _, out, _ = checker(host, build, ["--format", "sarif", "-"], b"")
    driver = json.loads(out)["runs"][0]["tool"]["driver"]
    assert [(r["id"], r["shortDescription"]["text"], r["help"]["text"],
             r["defaultConfiguration"]["level"]) for r in driver["rules"]] == [
        (r["id"], r["summary"], r["fix"], r["severity"]) for r in rules]


def man_line(line):
    """One line of the man page as it reads: a font macro's arguments joined, escapes undone."""
    words = re.findall(r'"[^"]*"|\S+', line)
    if words and words[0].startswith("."):
        words = words[1:]
        joined = "".join(w.strip('"') for w in words)
    else:
        joined = " ".join(words)
    return joined.replace("\\-", "-")


def test_help_and_the_man_page_name_the_same_options(host, build):
    _, out, _ = checker(host, build, ["--help"])
    text = out.decode("utf-8")
    usage = text.splitlines()[0][len("Usage: "):]
    in_help = [re.split(r"\s{2,}", line.strip())[0] for line in text.split("Rules:")[0].splitlines()
               if line.startswith("  -")]
    with open(os.path.join(ROOT, "checker", "corvane-check.1"), encoding="utf-8") as f:
        page = f.read().splitlines()
    synopsis = page[page.index(".SH SYNOPSIS") + 1:page.index(".SH DESCRIPTION")]
    assert " ".join(man_line(line) for line in synopsis) == usage
    in_page = [man_line(page[i + 1]) for i, line in enumerate(page) if line == ".TP"
               and page[i + 1].startswith(".B") and "-" in page[i + 1]]
    assert in_page == in_help
    assert "-h, --help" in in_help and "--ignore RULE[,RULE...]" in in_help


def test_removed_links(host, build, store):
    """On Windows (here the exe under Wine, against the registered stand-in) --removed asks the
    Shell without starting a list; the Linux program has no Shell and says so in one line."""
    store.put_removed([("C:\\Tools\\Tool.exe", "--open", "open")])
    lines = b"item A,C:\\Tools\\tool.exe,--open,Open\nitem B,C:\\Tools\\tool.exe,--OPEN,Open\n"
    status, out, err = checker(host, build, ["--removed", "--appid", "App", "--format", "json",
                                             "-"], lines, env=store.env)
    if host.name == "native":
        assert (status, out) == (2, b"")
        assert err.startswith(b"corvane-check: --removed") and err.count(b"\n") == 1
        return
    problems = [(p["rule"], p["line"]) for p in json.loads(out)["files"][0]["problems"]]
    assert problems == [("removed-by-user", 1)]
    assert status == 1
    assert store.list() is None, "asking for the removed links must not commit a list"


def test_a_list_too_large_for_memory(host, build, tmp_path, request):
    """Memory running out while the list is read is an answer in one line, with nothing of the list
    on standard output: one line of NULs (a sparse file) that a 512 MiB address space cannot hold
    as wide characters."""
    if host.name != "native":
        pytest.skip("the Windows checker, built without exceptions, ends in its allocator with "
                    "its own line; an address limit for a Wine process is not set from here")
    if request.config.getoption("no_address_limit"):
        pytest.skip("--no-address-limit: AddressSanitizer's shadow memory cannot fit under one")
    huge = tmp_path / "huge.txt"
    with open(huge, "wb") as f:
        f.truncate(300 << 20)

    def limited_address_space():
        resource.setrlimit(resource.RLIMIT_AS, (512 << 20, resource.RLIM_INFINITY))

    status, out, err = checker(host, build, ["--format", "json", str(huge)],
                               preexec_fn=limited_address_space)
    reason = "%s is too large to hold in memory" % huge
    assert (status, err) == (2, ("corvane-check: %s\n" % reason).encode())
    assert out == b""
