"""Runs two builds of corvane-check on the same lists and compares what they write, byte for byte.

  compare_checker.py FOLDER REF_NAME REF_CHECKER CHECKER FLOOD_LIST

FOLDER holds the inputs and the outputs while they are compared. The lists: the benchmark's
generated inputs (bench/bench.py's generators: 100k and 1M lines, 1M malformed lines, and the list
crafted against the hash index when FLOOD_LIST, the benchmark's bench-flood-list, is built) and the
lists with fixed answers. Each is checked in every form, with `--fail-on never` and with the
default, and a case is the same when standard output, standard error, the exit status and the
picture all are. Exits 1 when any case differs.
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import bench  # noqa: E402

# The lists with fixed answers in tests/checker/expected, and whatever else is in lists/.
FIXED_LISTS = ["examples/readme.txt"] + sorted(
    os.path.join("tests", "checker", "lists", name)
    for name in os.listdir(os.path.join(ROOT, "tests", "checker", "lists")))
FORMS = ["text", "json", "github", "sarif", "--svg"]
FAIL_ON = [["--fail-on", "never"], []]
CHUNK = 1 << 20


def generated_inputs(folder, flood_list):
    """(label, path) of the benchmark's inputs, written into `folder`."""
    inputs = []
    for label, lines, seed in [("100k", 100_000, 2), ("1M", 1_000_000, 3)]:
        path = os.path.join(folder, "%s.txt" % label)
        bench.generate(path, lines, 1000, seed)
        inputs.append(("%s lines" % label, path))
    path = os.path.join(folder, "malformed.txt")
    bench.generate_malformed(path, 1_000_000, 5)
    inputs.append(("1M malformed lines", path))
    if os.access(flood_list, os.X_OK):
        path = os.path.join(folder, "flood.txt")
        with open(path, "wb") as out:
            subprocess.run([flood_list, "200000", "7"], stdout=out, check=True)
        inputs.append(("200k names crafted against the hash index", path))
    else:
        print("compare-checker: skipping the crafted list: no %s (scripts/bench builds it)" %
              os.path.relpath(flood_list, ROOT))
    return inputs


def first_difference(a, b):
    """The offset of the first byte at which files `a` and `b` differ (the shorter one's size if
    it is the other's start), or None when they are the same."""
    offset = 0
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            ca, cb = fa.read(CHUNK), fb.read(CHUNK)
            if ca == cb:
                if not ca:
                    return None
                offset += len(ca)
                continue
            for i, (x, y) in enumerate(zip(ca, cb)):
                if x != y:
                    return offset + i
            return offset + min(len(ca), len(cb))


def run(checker, argv, outputs, picture):
    """Runs one checker with `argv`, its standard output and error into outputs' first two files
    and its picture, if it drew one, moved to the third; returns the exit status."""
    if os.path.exists(picture):
        os.remove(picture)
    with open(outputs[0], "wb") as out, open(outputs[1], "wb") as err:
        status = subprocess.run([checker] + argv, stdout=out, stderr=err, cwd=ROOT,
                                env={"PATH": "/usr/bin:/bin", "LC_ALL": "C"}).returncode
    if os.path.exists(picture):
        os.replace(picture, outputs[2])
    elif os.path.exists(outputs[2]):
        os.remove(outputs[2])
    return status


def compare(folder, ref_name, ref_checker, checker, argv):
    """What differs between the two checkers' runs with `argv`, as a list of phrases, and what
    the working tree's run wrote, as a phrase."""
    picture = os.path.join(folder, "menu.svg")
    argv = [picture if a == "PICTURE" else a for a in argv]
    names = ("standard output", "standard error", "the picture")
    ref = [os.path.join(folder, "ref." + n) for n in ("out", "err", "svg")]
    here = [os.path.join(folder, "here." + n) for n in ("out", "err", "svg")]
    ref_status = run(ref_checker, argv, ref, picture)
    status = run(checker, argv, here, picture)
    differences = []
    if ref_status != status:
        differences.append("exit status %d, %s's %d" % (status, ref_name, ref_status))
    for name, a, b in zip(names, ref, here):
        if not os.path.exists(a) and not os.path.exists(b):
            continue
        if os.path.exists(a) != os.path.exists(b):
            differences.append("%s written by %s only" % (name, ref_name if os.path.exists(a)
                                                          else "the working tree"))
            continue
        offset = first_difference(a, b)
        if offset is not None:
            differences.append("%s from byte %d (%d bytes, %s's %d)" % (
                name, offset, os.path.getsize(b), ref_name, os.path.getsize(a)))
    wrote = "exit %d, %d bytes out" % (status, os.path.getsize(here[0]))
    if os.path.getsize(here[1]):
        wrote += ", %d bytes on standard error" % os.path.getsize(here[1])
    if os.path.exists(here[2]):
        wrote += ", a picture of %d bytes" % os.path.getsize(here[2])
    return differences, wrote


def main():
    folder, ref_name, ref_checker, checker, flood_list = sys.argv[1:]
    checker = os.path.abspath(checker)
    lists = generated_inputs(folder, os.path.abspath(flood_list)) + [
        (name, name) for name in FIXED_LISTS]
    cases = different = 0
    for label, path in lists:
        print("%s (%s)" % (label, os.path.basename(path)) if label != path else label)
        for form in FORMS:
            for fail_on in FAIL_ON:
                options = ["--svg", "PICTURE"] if form == "--svg" else ["--format", form]
                argv = fail_on + options + [path]
                differences, wrote = compare(folder, ref_name, ref_checker, checker, argv)
                cases += 1
                different += bool(differences)
                print("  %-9s  %-15s  %-19s  %s%s" % (
                    "DIFFERENT" if differences else "same",
                    form if form == "--svg" else "--format " + form,
                    " ".join(fail_on) or "(default --fail-on)", wrote,
                    "".join("\n               " + d for d in differences)))
    if different:
        print("compare-checker: %d of %d cases DIFFERENT from %s" % (different, cases, ref_name))
        sys.exit(1)
    print("compare-checker: all %d cases the same as %s" % (cases, ref_name))


if __name__ == "__main__":
    main()
