"""The checker's rules as checker/rules.def holds them, read for the tests that hold the docs, the
man page and --help to that one table."""
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RULES_DEF = os.path.join(ROOT, "checker", "rules.def")

_STRINGS = re.compile(r'"((?:[^"\\]|\\.)*)"')
_SEVERITY = {"kError": "error", "kWarning": "warning", "kNote": "note"}


def _unescape(literal):
    return re.sub(r"\\(.)", r"\1", literal)


def rules():
    """Each rule as a dict of id, severity, summary, fix and basis, in the table's order."""
    with open(RULES_DEF, encoding="utf-8") as f:
        text = "\n".join(line for line in f.read().splitlines()
                         if not line.startswith("//"))
    found = []
    for entry in re.findall(r"RULE\((.*?)\)\n", text + "\n", re.S):
        name, rest = entry.split(",", 1)
        severity = re.search(r"\b(kError|kWarning|kNote)\b", rest).group(1)
        # The literals in order, adjacent ones joined as C joins them.
        pieces, current, last_end = [], None, None
        for match in _STRINGS.finditer(rest):
            between = rest[last_end:match.start()] if last_end is not None else ""
            if current is not None and between.strip() == "":
                current += _unescape(match.group(1))
            else:
                if current is not None:
                    pieces.append(current)
                current = _unescape(match.group(1))
            last_end = match.end()
        pieces.append(current)
        rule_id, summary, fix, basis = pieces
        found.append({"name": name.strip(), "id": rule_id, "severity": _SEVERITY[severity],
                      "summary": summary, "fix": fix, "basis": basis})
    return found


def docs_table():
    """The table of docs/checker.md, as the rules give it."""
    lines = ["| Id | Severity | Finds | Fix | Basis |", "|---|---|---|---|---|"]
    for rule in rules():
        lines.append("| `%s` | %s | %s | %s | %s |" % (rule["id"], rule["severity"],
                                                      rule["summary"], rule["fix"], rule["basis"]))
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    print(docs_table(), end="")
