#!/usr/bin/env python3
"""Each program's manual page against its --help: the same options, each with the same value kind,
default, requirement and description, and --version as the build's version.
Usage: man_pages.py VERSION PROGRAM..."""
import re
import subprocess
import sys


def run(prog, *args):
    return subprocess.run([prog, *args], capture_output=True, text=True, timeout=60, check=True).stdout


def unroff(s):
    for a, b in (("\\fB", ""), ("\\fR", ""), ("\\fI", ""), ("\\-", "-"), ("\\&", ""), ("\\e", "\\")):
        s = s.replace(a, b)
    return s


def man_options(page):
    """[(names, kind, description, default, required)] from the page's OPTIONS section."""
    section = page.split(".SH OPTIONS\n", 1)[1].split("\n.SH ", 1)[0]
    opts = []
    for entry in section.split(".TP\n")[1:]:
        term, *text = unroff(entry).strip("\n").split("\n")
        names, _, kind = term.partition(" ")
        extra = [t for t in text[1:] if t != ".br"]
        default = next((t[len("Default: "):] for t in extra if t.startswith("Default: ")), "")
        opts.append((names, kind, text[0], default, "Required." in extra))
    return opts


def help_left(names, kind, default, required):
    """The option's column as CLI11's --help prints it."""
    return "  " + names + (" " + kind if kind else "") + ("=" + default if default else "") + (
        " REQUIRED" if required else "")


def main():
    version, progs = sys.argv[1], sys.argv[2:]
    fails = 0

    def fail(what):
        nonlocal fails
        print("FAIL " + what)
        fails += 1

    for prog in progs:
        name = prog.rsplit("/", 1)[-1]
        helped, page = run(prog, "--help"), run(prog, "--man-page")
        if not page.startswith(".TH " + name.upper().replace("-", "\\-") + " "):
            fail(f"{name}: the page does not start with its .TH line")
        manned = man_options(page)
        help_names = {line.split()[0] for line in helped.splitlines() if line.startswith("  -")}
        if help_names != {o[0] for o in manned} or len(help_names) < 4:
            fail(f"{name}: --help has {sorted(help_names)}, the page {sorted(o[0] for o in manned)}")
        for names, kind, desc, default, required in manned:
            left = help_left(names, kind, default, required)
            # The description follows on the same line, or on the next when the column is full.
            if not re.search(re.escape(left) + r"(?: +|\n +)" + re.escape(desc) + r"\n", helped):
                fail(f"{name} {names}: the page says {left.strip()!r} {desc!r}; --help does not")
        got = run(prog, "--version").strip()
        if got != f"{name} {version}":
            fail(f"{name} --version: {got!r}")
    print("all passed" if not fails else f"{fails} failed")
    sys.exit(1 if fails else 0)


main()
