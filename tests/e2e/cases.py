"""The end-to-end case table: bytes in on standard input, bytes out on standard output, the exit
status, and the lists the shell stand-in stored. Every host runs the same table; standard output is
written here with LF line ends, and hosts whose text mode writes CR LF expect that instead."""
import dataclasses
import json
from typing import Optional

from project import (delete_usage, project_version, unknown_command_tail, usage_example,
                     usage_text)

HOSTS = ("native", "wine")


@dataclasses.dataclass(frozen=True)
class Step:
    """One write into standard input that stays open, then a wait: until standard output holds
    `answer` in full, or for `pause` seconds."""

    write: bytes
    answer: Optional[bytes] = None
    pause: float = 0


@dataclasses.dataclass(frozen=True)
class Case:
    """One row. A key that is not a field here fails the table's import, so a misspelt one cannot
    quietly make a plain case of a row."""

    name: str
    stdout: bytes
    # The list the store must hold afterwards, the expected document (its "appid" the id the Shell
    # was given), or None for no list at all: a store folder holds one list.
    store: Optional[dict]
    args: list = ()  # after the program name
    stdin: bytes = b""
    before: Optional[bytes] = None  # the list stored before the run, as raw bytes
    # The links the user removed from the list, (path, arguments, title) each: the Shell refuses
    # a category that holds one.
    removed: list = ()
    env: dict = dataclasses.field(default_factory=dict)  # extra environment
    status: int = 0
    # The program of the build that runs the row (the tool, or corvane-delete), and what it must
    # write on standard error.
    program: str = "corvane"
    stderr: bytes = b""
    hosts: list = HOSTS  # the hosts that run the case
    # The process itself: standard input "closed", a "directory", a "nonblocking" pipe written
    # in two parts, or a "file" holding the input and then `file_tail` bytes of "x" without a line
    # end; standard output "closed" or "broken" (a pipe nobody reads); an address-space limit in
    # bytes, with that many MiB of "x" after the input, without a line end; or a signal ("INT",
    # "TERM") sent while the input is still open.
    stdin_mode: Optional[str] = None
    stdout_mode: str = "pipe"
    address_limit: Optional[int] = None
    stdin_tail_mib: int = 0
    file_tail: int = 0
    signal: Optional[str] = None
    # Extra environment for a run before this one that must be killed (status 137, nothing on
    # standard error), keep the list of `before` byte for byte and leave at most one other file,
    # its temporary file, which stays for the run after it.
    killed_first: Optional[dict] = None
    # Input that stays open: the steps are written one by one; `ending` is "exit" (the process
    # must end by itself while its input is still open) or "eof" (the input then ends: the pipe
    # is closed, or Ctrl-D is typed at the start of a line). `stdin_kinds` lists how the input is
    # given: "pipe", and "tty", a pseudo-terminal with echo and the job-control keys off.
    open_input: Optional[list] = None
    ending: Optional[str] = None
    stdin_kinds: list = ("pipe", "tty")
    # The exact command line, program name first, handed over by a launcher (Wine only).
    command_line: Optional[str] = None

    def __post_init__(self):
        def one_of(value, allowed, what):
            if value not in allowed:
                raise ValueError("%s: %s %r is not one of %r" % (self.name, what, value, allowed))

        one_of(self.stdin_mode, (None, "closed", "directory", "nonblocking", "file"), "stdin_mode")
        one_of(self.stdout_mode, ("pipe", "closed", "broken"), "stdout_mode")
        one_of(self.signal, (None, "INT", "TERM"), "signal")
        one_of(self.program, ("corvane", "corvane-delete"), "program")
        one_of(self.ending, ("exit", "eof") if self.open_input else (None,), "ending")
        for host in self.hosts:
            one_of(host, HOSTS, "host")
        for kind in self.stdin_kinds:
            one_of(kind, ("pipe", "tty"), "stdin kind")
        if self.open_input and not all(isinstance(step, Step) for step in self.open_input):
            raise ValueError("%s: open_input holds Steps" % self.name)
        if self.stdin_tail_mib and self.address_limit is None:
            raise ValueError("%s: stdin_tail_mib is for a run under an address limit" % self.name)
        if self.file_tail and self.stdin_mode != "file":
            raise ValueError("%s: file_tail is for standard input from a file" % self.name)

    @property
    def is_about_the_process(self):
        return (self.stdin_mode or self.stdout_mode != "pipe" or self.address_limit is not None
                or self.signal)


USAGE = usage_text()
UNKNOWN_TAIL = unknown_command_tail()
ITEM_GUIDANCE = b"item [category name],[executable path],[arguments],[name]\n"
SEPARATOR_GUIDANCE = b"separator [category name]\n"

EXAMPLE = usage_example()


def link(path, arguments, title):
    return {"path": path, "arguments": arguments, "title": title}


SEPARATOR = {"separator": True}
OLD_LIST = (b'{"appid": "App", "categories": [{"name": "Old", "items": [{"path": "p", '
            b'"arguments": "a", "title": "t"}]}], "tasks": []}\n')


def stored(app_id, categories=(), tasks=()):
    return {
        "appid": app_id,
        "categories": [{"name": name, "items": list(items)} for name, items in categories],
        "tasks": list(tasks),
    }


EXAMPLE_LIST = stored(
    "Contoso.GM.Readme.1",
    [
        (
            "Readme List",
            [
                link("C:\\windows\\notepad.exe", "C:\\windows\\system32\\drivers\\gmreadme.txt",
                     "GM Readme"),
                SEPARATOR,
                link("C:\\windows\\notepad.exe", "C:\\foo.txt", "Foo Text"),
            ],
        )
    ],
    [link("C:\\windows\\notepad.exe", "C:\\bar.txt", "User Task Bar")],
)

CASES = [
    Case(name="no argument gives the usage text", args=[], stdin=EXAMPLE, stdout=USAGE, store=None),
    Case(name="two arguments give the usage text", args=["Contoso", "App"], stdin=EXAMPLE,
         stdout=USAGE, store=None),
    Case(name="the usage example", args=["Contoso.GM.Readme.1"], stdin=EXAMPLE, stdout=b"",
         store=EXAMPLE_LIST),
    Case(name="CR LF line ends read as LF", args=["Contoso.GM.Readme.1"],
         stdin=EXAMPLE.replace(b"\n", b"\r\n"), stdout=b"",
         store=EXAMPLE_LIST),
    Case(name="empty input commits an empty list, replacing the stored one", args=["App"],
         before=OLD_LIST, stdin=b"", stdout=b"", store=stored("App")),
    Case(name="end of input without exit commits as exit would", args=["Contoso.GM.Readme.1"],
         stdin=EXAMPLE.replace(b"exit\n", b"")[:-1], stdout=b"",
         store=EXAMPLE_LIST),
    Case(name="nothing after exit is read", args=["App"],
         stdin=b"item A,p,a,t\nexit and more\nitem B,p,a,t\n", stdout=b"",
         store=stored("App", [("A", [link("p", "a", "t")])])),
    Case(name="Ctrl-Z ends piped input", args=["App"],
         stdin=b"item A,p,a,t\nitem B,p\x1a,a,t\nitem C,p,a,t\n", stdout=ITEM_GUIDANCE,
         store=stored("App", [("A", [link("p", "a", "t")])])),
    Case(name="malformed lines are answered", args=["App"],
         stdin=b"\nItem A,p,a,t\n item A,p,a,t\nitem A,p,,t\nitem a,b,c,d,e\nseparator \n"
               b"separator\n",
         stdout=b"Unknown command: \n" + UNKNOWN_TAIL + b"Unknown command: Item A,p,a,t\n" +
                UNKNOWN_TAIL + b"Unknown command:  item A,p,a,t\n" + UNKNOWN_TAIL +
                ITEM_GUIDANCE + ITEM_GUIDANCE + SEPARATOR_GUIDANCE +
                b"Unknown command: separator\n" + UNKNOWN_TAIL,
         store=stored("App")),
    Case(name="echo gives back NUL, lone CR and high bytes as they came", args=["App"],
         stdin=b"\xef\xbb\xbfitem A,p,a,t\r\nx\x00\ry\xff\n", stdout=(
             b"Unknown command: \xef\xbb\xbfitem A,p,a,t\n" + UNKNOWN_TAIL +
             b"Unknown command: x\x00\ry\xff\n" + UNKNOWN_TAIL),
         store=stored("App")),
    Case(name="bytes reach the Shell one character each, cut at NUL", args=["App"],
         stdin=b"item caf\xc3\xa9,p\x00hidden,a\xff,t\x01\nseparator s,with comma\n", stdout=b"",
         store=stored("App", [("caf\u00c3\u00a9", [link("p", "a\u00ff", "t\u0001")]),
                              ("s,with comma", [SEPARATOR])])),
    Case(name="categories in code-unit order, dash as the user tasks", args=["App"],
         stdin=b"item b,p,a,1\nseparator -\nitem B,p,a,2\nitem - ,p,a,3\nitem  -,p,a,4\n"
               b"item -,p,a,5\nitem 0,p,a,6\n",
         stdout=b"",
         store=stored("App", [(" -", [link("p", "a", "4")]),
                              ("- ", [link("p", "a", "3")]),
                              ("0", [link("p", "a", "6")]),
                              ("B", [link("p", "a", "2")]),
                              ("b", [link("p", "a", "1")])],
                      [SEPARATOR, link("p", "a", "5")])),
    Case(name="an id with spaces is one argument", args=["Contoso GM Readme"], stdin=b"",
         stdout=b"", store=stored("Contoso GM Readme")),
    Case(name="an empty id is one argument", args=[""], stdin=b"", stdout=b"",
         store=stored("")),
    Case(name="a non-ASCII id arrives as UTF-16", args=["Caf\u00e9.\U0001F600"], stdin=b"",
         stdout=b"", store=stored("Caf\u00e9.\U0001F600")),
    Case(name="an id that looks like a path reaches the Shell whole", args=["../x"], stdin=b"",
         stdout=b"", store=stored("../x")),
    Case(name="an id with a slash reaches the Shell whole", args=["a/b"],
         stdin=b"item A,p,a,t\n", stdout=b"",
         store=stored("a/b", [("A", [link("p", "a", "t")])])),
    Case(name="a failed commit leaves the earlier list", args=["App"],
         before=b'{"appid": "App", "categories": [], "tasks": []}\n',
         env={"CORVANE_SHELL_FAIL": "CommitList"}, stdin=b"item A,p,a,t\n", stdout=b"",
         store=stored("App")),
    Case(name="a Shell that fails everything is silent", args=["App"],
         env={"CORVANE_SHELL_FAIL": "CoCreateInstance:DestinationList,CoCreateInstance:ShellLink"},
         stdin=b"item A,p,a,t\nseparator A\nbad\n", stdout=b"Unknown command: bad\n" + UNKNOWN_TAIL,
         store=None),
    Case(name="an id of 128 non-ASCII characters reaches the Shell whole",
         args=["\u0416\u00e9" * 64], stdin=b"item A,p,a,t\n", stdout=b"",
         store=stored("\u0416\u00e9" * 64, [("A", [link("p", "a", "t")])])),
    Case(name="a device name reaches the Shell whole as an id", args=["NUL"], stdin=b"item A,p,a,t\n",
         stdout=b"", store=stored("NUL", [("A", [link("p", "a", "t")])])),
    *[Case(name="the device name %s reaches the Shell whole as an id" % app_id, args=[app_id],
           stdin=b"", stdout=b"", store=stored(app_id))
      for app_id in ["CON", "aux", "PRN", "COM1", "LPT1", "Con.x"]],
    Case(name="a commit killed before it replaces the list keeps the old one, and the next one commits",
         args=["App"], before=b'{"appid": "App", "categories": [], "tasks": []}\n',
         killed_first={"CORVANE_SHELL_FAIL": "Store:Replace=exit"}, stdin=b"item A,p,a,t\n",
         stdout=b"", store=stored("App", [("A", [link("p", "a", "t")])])),
    Case(name="a category holding a removed link vanishes, the others are committed",
         args=["App"], removed=[("C:\\App\\x.exe", "-open", "Open X")],
         stdin=b"item B,C:\\app\\X.EXE,-open,open x\nitem B,p,a,t\nitem A,p,a,t\n"
               b"item C,p,a,t\nitem -,C:\\App\\x.exe,-open,Open X\n",
         stdout=b"",
         store=stored("App", [("A", [link("p", "a", "t")]), ("C", [link("p", "a", "t")])],
                      [link("C:\\App\\x.exe", "-open", "Open X")])),
    Case(name="a link whose arguments differ from a removed one's only in case stays",
         args=["App"], removed=[("C:\\App\\x.exe", "-open", "Open X")],
         stdin=b"item B,C:\\App\\x.exe,-Open,Open X\n", stdout=b"",
         store=stored("App", [("B", [link("C:\\App\\x.exe", "-Open", "Open X")])])),
    Case(name="a later commit replaces the list", args=["App"],
         before=b'{"appid": "App", "categories": [{"name": "Old", "items": []}], '
                b'"tasks": []}\n',
         stdin=b"item New,p,a,t\n", stdout=b"",
         store=stored("App", [("New", [link("p", "a", "t")])])),
    # The process itself.
    Case(name="a line too long for memory commits nothing: the stored list stays", args=["App"],
         hosts=["native"], address_limit=512 << 20, stdin_tail_mib=300, before=OLD_LIST,
         stdin=b"item A,p,a,t\nseparator A\n", stdout=b"", store=json.loads(OLD_LIST)),
    # The tool's copies of the 40 MB path fit under the limit; the Shell's copy of it does not.
    Case(name="memory running out inside the Shell commits nothing: the stored list stays",
         args=["App"], hosts=["native"], address_limit=500 << 20, before=OLD_LIST,
         stdin=b"item C," + b"x" * (40 << 20) + b",a,t\nitem C,small,a,t\n", stdout=b"",
         store=json.loads(OLD_LIST)),
    # A 32-bit process has 2 GiB of address space, and the line's string cannot grow past about
    # half of it: the tool must answer the failed allocation as on Linux. An exe whose operator
    # new aborts instead exits with 3 here, and passes every other row.
    Case(name="a line too long for a 32-bit process's memory commits nothing: the stored list "
              "stays", args=["App"], hosts=["wine"], stdin_mode="file", file_tail=600_000_000,
         before=OLD_LIST, stdin=b"item A,p,a,t\nseparator A\n", stdout=b"",
         store=json.loads(OLD_LIST)),
    Case(name="closed standard output still commits", args=["App"], hosts=["native", "wine"],
         stdout_mode="closed", stdin=b"bad line\nitem A,p,a,t\n", stdout=b"",
         store=stored("App", [("A", [link("p", "a", "t")])])),
    Case(name="a broken pipe on standard output still commits", args=["App"], hosts=["native", "wine"],
         stdout_mode="broken", stdin=b"bad line\n" * 1000 + b"item A,p,a,t\n", stdout=b"",
         store=stored("App", [("A", [link("p", "a", "t")])])),
    Case(name="a closed standard input keeps the stored list", args=["App"],
         hosts=["native", "wine"], stdin_mode="closed", before=OLD_LIST, stdin=b"",
         stdout=b"", store=json.loads(OLD_LIST)),
    Case(name="a read error keeps the stored list: standard input is a folder", args=["App"],
         hosts=["native", "wine"], stdin_mode="directory", before=OLD_LIST, stdin=b"",
         stdout=b"", store=json.loads(OLD_LIST)),
    # msvcrt's _read has no non-blocking mode to meet.
    Case(name="a non-blocking pipe written in two parts is read whole", args=["App"],
         hosts=["native"], stdin_mode="nonblocking", before=OLD_LIST,
         stdin=b"item A,p,a,t\nitem B,p,a,t\n", stdout=b"",
         store=stored("App", [("A", [link("p", "a", "t")]), ("B", [link("p", "a", "t")])])),
    Case(name="SIGINT before the end of input commits nothing", args=["App"], hosts=["native"],
         signal="INT", status=-2, before=b'{"appid": "App", "categories": [], "tasks": []}\n',
         stdin=b"item A,p,a,t\n", stdout=b"", store=stored("App")),
    Case(name="SIGTERM before the end of input commits nothing", args=["App"], hosts=["native"],
         signal="TERM", status=-15, stdin=b"item A,p,a,t\n", stdout=b"", store=None),
]

# --- Input that stays open: `stdout` and `store` are checked at the end as for every case. ---
CASES += [
    Case(name="a malformed line is answered while the input stays open", args=["App"],
         open_input=[Step(write=b"bogus\n", answer=b"Unknown command: bogus\n" + UNKNOWN_TAIL),
                     Step(write=b"item A\n", answer=b"Unknown command: bogus\n" + UNKNOWN_TAIL +
                          ITEM_GUIDANCE),
                     Step(write=b"item A,p,a,t\nexit\n")],
         ending="exit", stdout=b"Unknown command: bogus\n" + UNKNOWN_TAIL + ITEM_GUIDANCE,
         store=stored("App", [("A", [link("p", "a", "t")])])),
    Case(name="exit ends the run and commits while the input stays open", args=["App"],
         open_input=[Step(write=b"item A,p,a,t\nseparator -\nexit\n")], ending="exit",
         stdout=b"", store=stored("App", [("A", [link("p", "a", "t")])], [SEPARATOR])),
    Case(name="lines after exit change nothing, in the same write or a later one", args=["App"],
         open_input=[Step(write=b"item A,p,a,t\nexit\nitem B,p,a,t\nbogus\n"),
                     Step(write=b"item C,p,a,t\nbogus\n")],
         ending="exit", stdout=b"", store=stored("App", [("A", [link("p", "a", "t")])])),
    Case(name="the end of the input commits what came before it", args=["App"],
         open_input=[Step(write=b"item A,p,a,t\n", pause=0.2)], ending="eof", stdout=b"",
         store=stored("App", [("A", [link("p", "a", "t")])])),
    # At a terminal the terminal itself turns Enter's CR into LF, so CR rows are for pipes.
    Case(name="a CR at the end of one write meets the LF of the next", args=["App"],
         stdin_kinds=["pipe"],
         open_input=[Step(write=b"item A,p,a,t\r", pause=0.3), Step(write=b"\nbogus\r", pause=0.3),
                     Step(write=b"x\n", answer=b"Unknown command: bogus\rx\n" + UNKNOWN_TAIL),
                     Step(write=b"exit\n")],
         ending="exit", stdout=b"Unknown command: bogus\rx\n" + UNKNOWN_TAIL,
         store=stored("App", [("A", [link("p", "a", "t")])])),
    Case(name="Ctrl-Z ends piped input that stays open", args=["App"], stdin_kinds=["pipe"],
         open_input=[Step(write=b"item A,p,a,t\n\x1aitem B,p,a,t\n")], ending="exit",
         stdout=b"", store=stored("App", [("A", [link("p", "a", "t")])])),
    Case(name="Ctrl-Z is an ordinary character at a terminal", args=["App"], stdin_kinds=["tty"],
         open_input=[Step(write=b"bogus\x1a\n",
                          answer=b"Unknown command: bogus\x1a\n" + UNKNOWN_TAIL),
                     Step(write=b"exit\n")],
         ending="exit", stdout=b"Unknown command: bogus\x1a\n" + UNKNOWN_TAIL,
         store=stored("App")),
]

# --- Wine only --------------------------------------------------------------------------------
# `command_line` hands corvane.exe this exact command line, program name first, through a launcher
# (tests/wine/launch.cc): no shell quoting produces these, and the system C runtime would split
# some of them differently from the documented rules the tool follows.
CASES += [
    Case(name="a backslash before a quote in the program name is plain", hosts=["wine"],
         command_line='corvane\\"x y', stdin=EXAMPLE, stdout=USAGE, store=None),
    Case(name="a quoted program name may end in a backslash", hosts=["wine"],
         command_line='"C:\\path\\" x', stdin=b"item A,p,a,t\n", stdout=b"",
         store=stored("x", [("A", [link("p", "a", "t")])])),
    Case(name="an empty pair of quotes is the empty id", hosts=["wine"], command_line='corvane ""',
         stdin=b"", stdout=b"", store=stored("")),
    Case(name="two empty pairs of quotes are two arguments", hosts=["wine"],
         command_line='corvane "" ""', stdin=EXAMPLE, stdout=USAGE, store=None),
    Case(name="a quoted id with spaces, between runs of blanks and tabs", hosts=["wine"],
         command_line='corvane.exe\t "Contoso GM Readme" \t', stdin=b"", stdout=b"",
         store=stored("Contoso GM Readme")),
    Case(name="backslash runs before quotes halve, odd runs keep the quote", hosts=["wine"],
         command_line='corvane a\\\\\\"b\\\\"c d"\\\\', stdin=b"", stdout=b"",
         store=stored('a\\"b\\c d\\\\')),
    Case(name="a doubled quote inside quotes is one quote", hosts=["wine"],
         command_line='corvane "a""b"', stdin=b"", stdout=b"", store=stored('a"b')),
    # On Windows these two are the system's own, out of the stand-in's reach.
    Case(name="the plan cannot fail CoInitialize or SHStrDupW", hosts=["wine"],
         args=["Contoso.GM.Readme.1"], env={"CORVANE_SHELL_FAIL": "CoInitialize,SHStrDupW"},
         stdin=EXAMPLE, stdout=b"", store=EXAMPLE_LIST),
    Case(name="the fault plan counts calls inside the in-process server", hosts=["wine"],
         args=["App"],
         env={"CORVANE_SHELL_FAIL":
              "CoCreateInstance:ShellLink#2,AddObject#2,QueryInterface:IObjectArray#1"},
         stdin=b"item A,p,a,1\nitem A,p,a,2\nitem B,p,a,3\nitem B,p,a,4\nseparator C\n",
         stdout=b"", store=stored("App", [("B", [link("p", "a", "4")]),
                                          ("C", [SEPARATOR])])),
]

# --- corvane-delete --------------------------------------------------------------------------
# The uninstaller's step: the stored list goes when its id is the one given. It reads no standard
# input, and says what happened: status 1 and one line for a failed call, 2 and the usage for an
# argument that is no id Windows accepts.
DELETE_USAGE = delete_usage()


def delete_refused(call):
    return b"corvane-delete: %s failed (0x80004005)\n" % call


def delete_usage_error(why):
    return b"corvane-delete: " + why + b"\n\n" + DELETE_USAGE


def empty_document(app_id):
    """The stand-in's document of an empty list, byte for byte as the tool commits it: printable
    ASCII as it is, every other UTF-16 code unit as \\uXXXX."""
    utf16 = app_id.encode("utf-16-le")
    units = [int.from_bytes(utf16[i:i + 2], "little") for i in range(0, len(utf16), 2)]
    escaped = "".join("\\" + chr(u) if chr(u) in '"\\' else chr(u) if 0x20 <= u < 0x7F
                      else "\\u%04X" % u for u in units)
    return ('{"appid": "%s",\n "categories": [],\n "tasks": []}\n' % escaped).encode("ascii")


DELETE = dict(program="corvane-delete")
CASES += [
    Case(name="corvane-delete removes the stored list under the id", **DELETE, args=["App"],
         before=OLD_LIST, stdout=b"", store=None),
    Case(name="corvane-delete leaves a list under another id", **DELETE, args=["Other"],
         before=OLD_LIST, stdout=b"", store=json.loads(OLD_LIST)),
    Case(name="corvane-delete with no list stored succeeds", **DELETE, args=["App"], stdout=b"",
         store=None),
    Case(name="corvane-delete removes the list the tool committed", **DELETE,
         args=["Contoso.GM.Readme.1"], before=empty_document("Contoso.GM.Readme.1"), stdout=b"",
         store=None),
    Case(name="corvane-delete hands a non-ASCII id of 128 characters over whole", **DELETE,
         args=["\u0416\u00e9" * 64], before=empty_document("\u0416\u00e9" * 64), stdout=b"",
         store=None),
    Case(name="corvane-delete names a refused DeleteList and the list stays", **DELETE,
         args=["App"], env={"CORVANE_SHELL_FAIL": "DeleteList"}, before=OLD_LIST, status=1,
         stdout=b"", stderr=delete_refused(b"DeleteList"), store=json.loads(OLD_LIST)),
    Case(name="corvane-delete names a destination list that cannot be created", **DELETE,
         args=["App"], env={"CORVANE_SHELL_FAIL": "CoCreateInstance:DestinationList"},
         before=OLD_LIST, status=1, stdout=b"", stderr=delete_refused(b"CoCreateInstance"),
         store=json.loads(OLD_LIST)),
    # On Windows CoInitialize is the system's, out of the stand-in's reach.
    Case(name="corvane-delete names a failed CoInitialize", **DELETE, hosts=["native"],
         args=["App"], env={"CORVANE_SHELL_FAIL": "CoInitialize"}, before=OLD_LIST, status=1,
         stdout=b"", stderr=delete_refused(b"CoInitialize"), store=json.loads(OLD_LIST)),
    *[Case(name="corvane-delete: %s gives status 2 and the usage" % name, **DELETE, args=args,
           before=OLD_LIST, status=2, stdout=b"", stderr=delete_usage_error(why),
           store=json.loads(OLD_LIST))
      for name, args, why in [
          ("no argument", [], b"give one AppUserModelId"),
          ("two arguments", ["App", "Other"], b"give one AppUserModelId"),
          ("an empty id", [""], b"the AppUserModelId is empty"),
          ("an id with a space", ["App Name"],
           b"the AppUserModelId contains a space, which Windows does not allow"),
          ("an id of 129 characters", ["x" * 129],
           b"the AppUserModelId is over 128 characters; Windows takes 128 at most"),
      ]],
    Case(name="corvane-delete --help prints the usage", **DELETE, args=["--help"],
         before=OLD_LIST, stdout=DELETE_USAGE, store=json.loads(OLD_LIST)),
    Case(name="corvane-delete --version prints the version", **DELETE, args=["--version"],
         stdout=b"corvane-delete %s\n" % project_version().encode("ascii"), store=None),
    Case(name="corvane-delete with standard output closed still removes the list", **DELETE,
         args=["App"], stdout_mode="closed", before=OLD_LIST, stdout=b"", store=None),
    Case(name="corvane-delete reads no standard input: it ends while the input stays open",
         **DELETE, args=["App"], before=OLD_LIST, stdin_kinds=["pipe"],
         open_input=[Step(write=b"item A,p,a,t\n")], ending="exit", stdout=b"", store=None),
    Case(name="corvane-delete: a quoted id with a space gives status 2", **DELETE, hosts=["wine"],
         command_line='corvane-delete "App Name"', before=OLD_LIST, status=2, stdout=b"",
         stderr=delete_usage_error(
             b"the AppUserModelId contains a space, which Windows does not allow"),
         store=json.loads(OLD_LIST)),
    Case(name="corvane-delete: an empty pair of quotes is the empty id", **DELETE, hosts=["wine"],
         command_line='corvane-delete ""', before=OLD_LIST, status=2, stdout=b"",
         stderr=delete_usage_error(b"the AppUserModelId is empty"), store=json.loads(OLD_LIST)),
    Case(name="corvane-delete: a quoted id is the id without its quotes", **DELETE,
         hosts=["wine"], command_line='"C:\\x\\corvane-delete.exe" "App"', before=OLD_LIST,
         stdout=b"", store=None),
]
