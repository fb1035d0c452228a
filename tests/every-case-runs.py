#!/usr/bin/env python3
"""Fails when a case of a test program is run by no CTest entry.

    every-case-runs.py CTEST BUILD_DIR EXECUTABLES

The entries, with the command each one runs, come from `ctest --show-only=json-v1`, and so do
the test programs: every executable file named in an entry's command that is a GoogleTest or a
Qt Test program, told by what it holds (GoogleTest's flags, the import of QTest::qExec), however
it came to link them. EXECUTABLES lists every program the build makes, one path a line; a test
program among them that no entry names is a program never added, and fails the check too.

A program of the build that is not there, or an entry's program that is not, was never built:
CTest would only say "Not Run" for it, or list nothing at all for a GoogleTest program whose
cases it discovers, and the check fails.

Each program names its own cases (--gtest_list_tests; -datatags, a Qt Test case being a function
or one row of its data, "function:row"); the arguments after the program's path in an entry
choose the cases it runs. A case no entry runs is printed and the check fails.
"""

import functools
import json
import os
import re
import subprocess
import sys

LIST_TIMEOUT = 60


def gtest_cases(program):
    listing = subprocess.run([program, "--gtest_list_tests"], capture_output=True, text=True,
                             timeout=LIST_TIMEOUT, check=True).stdout
    cases = []
    suite = None
    for line in listing.splitlines():
        name = line.split("#", 1)[0].rstrip()
        if not name:
            continue
        if not line.startswith(" "):
            suite = name
        elif suite is not None:
            cases.append(suite + name.strip())
    return cases


def qtest_cases(program):
    """Each test function without data, and each row of one with data, as "function:row"."""
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    listing = subprocess.run([program, "-datatags"], capture_output=True, text=True,
                             timeout=LIST_TIMEOUT, check=True, env=environment).stdout
    cases = []
    for line in listing.splitlines():
        # "Class function" or "Class function row"; a row's name may hold blanks.
        parts = line.split(" ", 2)
        if len(parts) < 2 or not re.fullmatch(r"\w+", parts[1]):
            raise ValueError(f"not a list of test functions: {line!r}")
        cases.append(parts[1] if len(parts) == 2 else f"{parts[1]}:{parts[2]}")
    return cases


@functools.lru_cache(maxsize=None)
def kind_of(path):
    """"gtest", "qtest", or None for a file that is no test program of either kind."""
    if not os.path.isfile(path) or not os.access(path, os.X_OK):
        return None
    with open(path, "rb") as file:
        content = file.read()
    if not content.startswith(b"\x7fELF"):
        return None
    if b"gtest_list_tests" in content or b"libgtest.so" in content:
        return "gtest"
    if b"_ZN5QTest5qExec" in content:
        return "qtest"
    return None


def pattern_regex(patterns):
    """A gtest filter's patterns ('*' any text, '?' one character) as one regular expression."""
    alternatives = []
    for pattern in patterns:
        alternatives.append("".join(".*" if c == "*" else "." if c == "?" else re.escape(c)
                                    for c in pattern))
    return re.compile("|".join(alternatives)) if alternatives else None


# GoogleTest's own rule for a disabled suite or case, applied to each name apart.
DISABLED = pattern_regex(["DISABLED_*", "*/DISABLED_*"])


def gtest_runs(arguments, environment):
    """The cases a GoogleTest program run with these arguments runs, as a predicate."""
    text = environment.get("GTEST_FILTER", "*")
    with_disabled = "GTEST_ALSO_RUN_DISABLED_TESTS" in environment
    for argument in arguments:
        if argument.startswith("--gtest_filter="):
            text = argument.split("=", 1)[1]
        elif argument == "--gtest_also_run_disabled_tests":
            with_disabled = True
    positive, _, negative = text.partition("-")
    wanted = pattern_regex([p for p in positive.split(":") if p] or ["*"])
    unwanted = pattern_regex([p for p in negative.split(":") if p])

    def runs(case):
        suite, _, name = case.partition(".")
        skipped = not with_disabled and any(DISABLED.fullmatch(part) for part in (suite, name))
        return (not skipped and wanted.fullmatch(case) is not None and
                (unwanted is None or unwanted.fullmatch(case) is None))
    return runs


# Options of Qt Test and of the Qt application that take a value.
QTEST_VALUE_OPTIONS = {"-o", "-maxwarnings", "-eventdelay", "-keydelay", "-mousedelay",
                       "-eventcounter", "-minimumvalue", "-minimumtotal", "-iterations",
                       "-median", "-seed", "-platform", "-style", "-stylesheet", "-display",
                       "-qwindowgeometry", "-qwindowtitle"}


def qtest_runs(arguments, environment):
    """The cases a Qt Test program run with these arguments runs, as a predicate: "function"
    runs all of its rows, "function:row" that row only."""
    del environment
    chosen = set()
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument in QTEST_VALUE_OPTIONS:
            skip = True
        elif not argument.startswith("-"):
            chosen.add(argument)
    return lambda case: not chosen or case in chosen or case.split(":", 1)[0] in chosen


def entry_environment(entry):
    environment = {}
    for prop in entry.get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            for setting in prop["value"]:
                name, _, value = setting.partition("=")
                environment[name] = value
    return environment


def disabled(entry):
    return any(prop["name"] == "DISABLED" and prop["value"] for prop in entry.get("properties", []))


def programs_of(entries, executables):
    """Every test program: those in the entries' commands, then those of the build that no
    entry names; each with its kind, in a stable order."""
    programs = {}
    for entry in entries:
        for word in entry.get("command", []):
            kind = kind_of(word)
            if kind is not None:
                programs.setdefault(word, kind)
    for path in executables:
        kind = kind_of(path)
        if kind is not None:
            programs.setdefault(path, kind)
    return sorted(programs.items())


def unbuilt(entries, executables):
    """The build's programs that are not there, and the entries whose program is not."""
    missing = [f"{os.path.basename(path)}: the build makes it, but it was not built ({path})"
               for path in executables if not os.path.isfile(path)]
    for entry in entries:
        program = (entry.get("command") or [""])[0]
        # GoogleTest's discovery names an entry so when its program was missing at test time.
        if entry["name"].endswith("_NOT_BUILT"):
            missing.append(f"{entry['name']}: its program was not built")
        elif os.path.isabs(program) and not os.path.isfile(program):
            missing.append(f"{entry['name']}: runs {program}, which was not built")
    return missing


def main():
    ctest, build_dir, executables_file = sys.argv[1:4]
    shown = subprocess.run([ctest, "--test-dir", build_dir, "--show-only=json-v1"],
                           capture_output=True, text=True, check=True).stdout
    entries = [entry for entry in json.loads(shown)["tests"] if not disabled(entry)]
    with open(executables_file, encoding="utf-8") as listed:
        executables = [line for line in listed.read().splitlines() if line]

    failures = unbuilt(entries, executables)
    checked = 0
    programs = programs_of(entries, executables)
    for program, kind in programs:
        name = os.path.basename(program)
        try:
            cases = gtest_cases(program) if kind == "gtest" else qtest_cases(program)
        except (OSError, subprocess.SubprocessError, ValueError) as error:
            failures.append(f"{name}: cannot list its cases: {error}")
            continue
        if not cases:
            failures.append(f"{name}: lists no cases")
        runners = []
        for entry in entries:
            command = entry.get("command", [])
            if program in command:
                arguments = command[command.index(program) + 1:]
                make = gtest_runs if kind == "gtest" else qtest_runs
                runners.append(make(arguments, entry_environment(entry)))
        if not runners:
            failures.append(f"{name}: no CTest entry runs this test program")
            continue
        unrun = [case for case in cases if not any(runs(case) for runs in runners)]
        failures += [f"{name}: {case} is run by no CTest entry" for case in unrun]
        checked += len(cases)

    for failure in failures:
        print(failure)
    print(f"{checked} cases of {len(programs)} test programs against {len(entries)} CTest "
          f"entries: {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
