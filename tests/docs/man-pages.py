#!/usr/bin/env python3
"""The manual pages against what they describe.

  man-pages.py match-help PAGES_DIR CTL EMU
      Every option and command that a program's --help prints is listed in its page, and every
      option and command the page lists is printed by --help. zelkor-ctl: the program's options
      in OPTIONS, each command as a subsection of COMMANDS with its options (an option of the
      program is taken after a command too); zelkor-emu: OPTIONS. zelkor-demo takes no command
      line, so its page lists no option.
  man-pages.py match-header PAGES_DIR INCLUDE_DIR
      zelkor(3) names in its SYNOPSIS exactly the functions of the headers, and in RETURN VALUE
      exactly the result codes of ZelkorDll.h.
  man-pages.py render-clean PAGE...
      Each page renders without a single warning, as lintian renders it.

Prints every difference it finds and exits 1 if there is one.
"""

import os
import re
import shutil
import subprocess
import sys

from program_help import Help, run_help

# An option as a page's tag names it.
OPTION = r"--?[A-Za-z][A-Za-z0-9-]*"

def unroff(text):
    """The text of a roff line as it reads: escaped minus signs and hyphens as '-', no font
    changes, no zero-width marks."""
    text = re.sub(r"\\f(\[[^]]*\]|\(..|.)", "", text)
    text = text.replace("\\-", "-").replace("\\%", "").replace("\\&", "")
    return text


def read_page(path):
    """{(section, subsection): [tag line, ...]}: the tag of every .TP item, unroffed, by where it
    stands; the page's lines, unroffed, by section; and the subsections' headings by section."""
    tags = {}
    lines_by_section = {}
    headings = {}
    section = subsection = ""
    after_tp = False
    with open(path, encoding="utf-8") as page:
        for line in page:
            line = line.rstrip("\n")
            if line.startswith('.\\"'):
                continue
            if line.startswith(".SH"):
                section = line[3:].strip().strip('"')
                subsection = ""
                continue
            if line.startswith(".SS"):
                subsection = unroff(line[3:].strip().strip('"'))
                headings.setdefault(section, []).append(subsection)
                continue
            lines_by_section.setdefault(section, []).append(unroff(line))
            if after_tp:
                tags.setdefault((section, subsection), []).append(unroff(line))
            after_tp = line.startswith(".TP")
    return tags, lines_by_section, headings


def tag_options(tag_lines):
    """The options an item's tags name: "-h, --help" from '.BR \\-h ", " \\-\\-help'."""
    options = set()
    for line in tag_lines:
        arguments = line.split(None, 1)[1] if line.startswith(".") else line
        options.update(re.findall(rf"(?<![\w-])({OPTION})", arguments))
    return options


def compare(failures, page_name, where, help_command, in_help, in_page, also_accepted=()):
    for option in sorted(in_help - in_page - set(also_accepted)):
        failures.append(f"{page_name}: {option} is printed by '{help_command}' but not listed "
                        f"in {where}")
    for option in sorted(in_page - in_help):
        failures.append(f"{page_name}: {where} lists {option}, which '{help_command}' does not "
                        "print")


def match_help(pages, ctl, emu):
    failures = []

    # zelkor-ctl: its own options, then each command's.
    page_name = "zelkor-ctl.1"
    tags, _, headings = read_page(os.path.join(pages, page_name))
    program_help = Help(run_help(ctl))
    global_in_page = tag_options(tags.get(("OPTIONS", ""), []))
    compare(failures, page_name, "OPTIONS", "zelkor-ctl --help", set(program_help.options),
            global_in_page)
    print(f"zelkor-ctl --help: {' '.join(sorted(program_help.options))}")
    commands = sorted(program_help.commands)
    if not commands:
        failures.append("'zelkor-ctl --help' prints no commands: the test no longer reads it")
    page_commands = headings.get("COMMANDS", [])
    for command in sorted(set(commands) - set(page_commands)):
        failures.append(f"{page_name}: the command {command} of 'zelkor-ctl --help' has no "
                        "subsection in COMMANDS")
    for command in sorted(set(page_commands) - set(commands)):
        failures.append(f"{page_name}: COMMANDS describes {command}, which 'zelkor-ctl --help' "
                        "does not list")
    for command in commands:
        command_help = f"zelkor-ctl {command} --help"
        in_page = tag_options(tags.get(("COMMANDS", command), []))
        in_help = set(Help(run_help(ctl, command)).options)
        compare(failures, page_name, f"COMMANDS, {command}", command_help, in_help, in_page,
                also_accepted=global_in_page)
        print(f"{command_help}: {' '.join(sorted(in_help))}")

    # zelkor-emu: every group of flags is a subsection of OPTIONS.
    page_name = "zelkor-emu.1"
    tags, _, _ = read_page(os.path.join(pages, page_name))
    in_page = set()
    for (section, _sub), lines in tags.items():
        if section == "OPTIONS":
            in_page |= tag_options(lines)
    emu_help = set(Help(run_help(emu)).options)
    if len(emu_help) < 2:
        failures.append(f"'zelkor-emu --help' prints {sorted(emu_help)}: the test no longer "
                        "reads it")
    compare(failures, page_name, "OPTIONS", "zelkor-emu --help", emu_help, in_page)
    print(f"zelkor-emu --help: {' '.join(sorted(emu_help))}")

    # zelkor-demo takes no command line.
    page_name = "zelkor-demo.1"
    tags, _, _ = read_page(os.path.join(pages, page_name))
    for (section, _sub), lines in tags.items():
        for option in sorted(tag_options(lines)):
            failures.append(f"{page_name}: {section} lists {option}, but zelkor-demo takes no "
                            "command line")
    return failures


def header_facts(include):
    """The functions of the three headers, and the result codes of ZelkorDll.h."""
    functions = set()
    codes = set()
    for name in ("ZelkorDll.h", "ZelkorReader.h", "ZelkorResultText.h"):
        with open(os.path.join(include, "zelkor", name), encoding="utf-8") as header:
            text = header.read()
        functions.update(re.findall(r"^ZELKOR_API (\w+)\(", text, re.M))
        functions.update(re.findall(r"^static inline [\w ]+?\**\s*(\w+)\(", text, re.M))
        if name == "ZelkorDll.h":
            block = text.split("/* Result codes", 1)[1].split("\n\n", 1)[0]
            codes.update(re.findall(r"^#define (ZELKOR_\w+) \d+", block, re.M))
    return functions, codes


def match_header(pages, include):
    failures = []
    functions, codes = header_facts(include)
    if len(functions) < 16 or len(codes) < 7:
        failures.append(f"the headers give {len(functions)} functions and {len(codes)} result "
                        "codes: the test no longer reads them")
    page_name = "zelkor.3"
    tags, lines, _ = read_page(os.path.join(pages, page_name))
    in_synopsis = set()
    for line in lines.get("SYNOPSIS", []):
        # '.BI "uint32_t DllStart(uint32_t " one );' names DllStart.
        match = re.match(r'^\.B\w* "?[\w ]+?\**\s*(\w+)\(', line)
        if match:
            in_synopsis.add(match.group(1))
    print(f"headers: {len(functions)} functions, result codes {' '.join(sorted(codes))}")
    in_returns = set()
    for tag in tags.get(("RETURN VALUE", ""), []):
        in_returns.update(re.findall(r"\bZELKOR_\w+", tag))
    for name in sorted(functions - in_synopsis):
        failures.append(f"{page_name}: {name}() of the headers is not in SYNOPSIS")
    for name in sorted(in_synopsis - functions):
        failures.append(f"{page_name}: SYNOPSIS declares {name}(), which no header has")
    for name in sorted(codes - in_returns):
        failures.append(f"{page_name}: the result code {name} is not listed in RETURN VALUE")
    for name in sorted(in_returns - codes):
        failures.append(f"{page_name}: RETURN VALUE lists {name}, which ZelkorDll.h does not "
                        "define")
    return failures


def render_clean(pages):
    man = shutil.which("man")
    if man is None:
        return ["man not found: install man-db and groff-base (scripts/debian-packages)"]
    failures = []
    # lintian's own rendering: warnings of groff and of man itself come on standard error.
    environment = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
    for page in pages:
        result = subprocess.run([man, "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                env=environment, timeout=60)
        if result.returncode != 0 or result.stderr:
            failures.append(f"{os.path.basename(page)}: man ended with {result.returncode}, "
                            f"warnings:\n{result.stderr.rstrip()}")
        else:
            print(f"{os.path.basename(page)}: renders clean")
    return failures


def main(arguments):
    if len(arguments) == 4 and arguments[0] == "match-help":
        failures = match_help(*arguments[1:])
    elif len(arguments) == 3 and arguments[0] == "match-header":
        failures = match_header(*arguments[1:])
    elif len(arguments) >= 2 and arguments[0] == "render-clean":
        failures = render_clean(arguments[1:])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for failure in failures:
        print(f"FAIL: {failure}")
    if not failures:
        print(f"{arguments[0]}: no difference")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
