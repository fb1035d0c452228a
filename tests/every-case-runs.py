#!/usr/bin/env python3
"""Fails when a case of a test program is run by no CTest entry.

    every-case-runs.py CTEST BUILD_DIR PROGRAMS

PROGRAMS lists the test programs, one a line: "gtest PATH" for GoogleTest, "qtest PATH" for Qt
Test. Each program names its own cases (--gtest_list_tests, -functions); the entries, with the
command each one runs, come from `ctest --show-only=json-v1`. An entry runs a program when the
program's path stands in its command; the arguments after it choose the cases. A case no entry
runs (a filter that misses it, a program never added) is printed and the check fails.
"""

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
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    listing = subprocess.run([program, "-functions"], capture_output=True, text=True,
                             timeout=LIST_TIMEOUT, check=True, env=environment).stdout
    cases = []
    for line in listing.splitlines():
        match = re.fullmatch(r"(\w+)\(\)", line.strip())
        if match is None:
            raise ValueError(f"not a list of test functions: {line!r}")
        cases.append(match.group(1))
    return cases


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
    """The test functions a Qt Test program run with these arguments runs, as a predicate."""
    del environment
    chosen = set()
    skip = False
    for argument in arguments:
        if skip:
            skip = False
        elif argument in QTEST_VALUE_OPTIONS:
            skip = True
        elif not argument.startswith("-"):
            chosen.add(argument.split(":", 1)[0])
    return lambda case: not chosen or case in chosen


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


def main():
    ctest, build_dir, programs_file = sys.argv[1:4]
    shown = subprocess.run([ctest, "--test-dir", build_dir, "--show-only=json-v1"],
                           capture_output=True, text=True, check=True).stdout
    entries = [entry for entry in json.loads(shown)["tests"] if not disabled(entry)]

    failures = []
    checked = 0
    with open(programs_file, encoding="utf-8") as programs:
        listed = [line.split(" ", 1) for line in programs.read().splitlines() if line]
    for kind, program in listed:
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
        unrun = [case for case in cases if not any(runs(case) for runs in runners)]
        failures += [f"{name}: {case} is run by no CTest entry" for case in unrun]
        checked += len(cases)

    for failure in failures:
        print(failure)
    print(f"{checked} cases of {len(listed)} programs against {len(entries)} CTest entries: "
          f"{len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
