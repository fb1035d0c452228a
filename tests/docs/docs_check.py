#!/usr/bin/env python3
"""Keeps what README.md and docs/*.md show true.

    docs_check.py links    ROOT                 relative links and #anchors resolve
    docs_check.py paths    ROOT                 paths of the tree named in code exist
    docs_check.py commands ROOT CTL EMU         zelkor-ctl / zelkor-emu lines are accepted
    docs_check.py scripts  ROOT                 `bash scripts/x` names a script bash reads
    docs_check.py breakage ROOT CTL EMU         each check fails on pages broken on purpose

Each check prints one line per fault, naming the page and line, and ends with 1 when there is
any; it also fails when it found nothing to check, so that a page format it no longer
understands cannot pass in silence.
"""

import glob
import os
import re
import shlex
import subprocess
import sys

from program_help import Help, run_help

PROGRAMS = {"zelkor-ctl": "ctl", "zelkor-emu": "emu"}
COMMAND_BLOCKS = {"sh", "bash", "shell", "console", "bat"}
# Words that may stand before a command without being it.
PREFIX_WORDS = {"sudo", "exec", "env", "nohup", "time", "do", "then", "else", "if", "while",
                "until", "!", "{"}
SEPARATORS = {";", "&", "&&", "|", "||", "|&", "(", ")", ";;"}
REDIRECTIONS = {">", ">>", "<", ">&", "<&", "&>", ">|", "<<", "<<<"}


class Page:
    """One Markdown page: its text split into prose, inline code and fenced blocks."""

    FENCE = re.compile(r"^ {0,3}(```+|~~~+)\s*([\w+-]*)")

    def __init__(self, relpath, text):
        self.relpath = relpath
        self.text = text
        self.blocks = []  # (language, first line number, text)
        prose = []
        lines = text.split("\n")
        fence = None
        for number, line in enumerate(lines, 1):
            match = self.FENCE.match(line)
            if fence is None and match:
                fence = (match.group(1), match.group(2).lower(), number + 1, [])
                prose.append("")
            elif fence is not None and line.strip().startswith(fence[0]):
                self.blocks.append((fence[1], fence[2], "\n".join(fence[3])))
                fence = None
                prose.append("")
            elif fence is not None:
                fence[3].append(line)
                prose.append("")
            else:
                prose.append(line)
        # Prose keeps its line numbers; inline code is cut out of it and kept apart.
        self.spans = []  # (line number, code)
        text_only = "\n".join(prose)
        span = re.compile(r"(`+)((?:(?!\n\s*\n).)+?)\1", re.S)
        for match in span.finditer(text_only):
            self.spans.append((text_only.count("\n", 0, match.start()) + 1, match.group(2)))
        self.prose = span.sub(lambda m: "\n" * m.group(0).count("\n"), text_only)

    def line_of(self, offset):
        return self.prose.count("\n", 0, offset) + 1

    def headings(self):
        """The anchors GitHub makes from the page's headings, and explicit HTML ids."""
        anchors = set()
        seen = {}
        in_prose = self.prose.split("\n")
        for number, line in enumerate(self.text.split("\n")):
            match = re.match(r"^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$", line)
            if not match or not in_prose[number].strip():
                continue
            slug = github_anchor(match.group(1))
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            anchors.add(slug if count == 0 else f"{slug}-{count}")
        for match in re.finditer(r"<a\s[^>]*(?:name|id)=\"([^\"]+)\"", self.prose):
            anchors.add(match.group(1))
        return anchors


def github_anchor(heading):
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"<[^>]+>", "", text)
    text = text.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def read_pages(root):
    names = ["README.md"] + sorted(
        os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))
    pages = {}
    for name in names:
        with open(os.path.join(root, name), encoding="utf-8") as file:
            pages[name] = file.read()
    return pages


def parsed(pages):
    return [Page(name, text) for name, text in pages.items()]


class Report:
    def __init__(self, check):
        self.check = check
        self.faults = []
        self.checked = 0

    def fault(self, page, line, message):
        self.faults.append(f"{page}:{line}: {message}")

    def finish(self):
        for fault in self.faults:
            print(fault)
        if self.checked == 0:
            print(f"{self.check}: found nothing to check")
            return 1
        print(f"{self.check}: {self.checked} checked, {len(self.faults)} wrong")
        return 1 if self.faults else 0


# --- links ---------------------------------------------------------------------------------

LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)"
                  r"|<(?:img|a)\s[^>]*(?:src|href)=\"([^\"]+)\"")


def check_links(root, pages):
    report = Report("links")
    by_name = {page.relpath: page for page in parsed(pages)}
    for page in by_name.values():
        for match in LINK.finditer(page.prose):
            target = match.group(1) or match.group(2)
            if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target):
                continue  # another site: not ours to check here
            report.checked += 1
            line = page.line_of(match.start())
            path, _, anchor = target.partition("#")
            if path:
                resolved = os.path.normpath(os.path.join(os.path.dirname(page.relpath), path))
                if resolved.startswith(".."):
                    report.fault(page.relpath, line, f"link '{target}' leaves the tree")
                    continue
                if resolved not in by_name and not os.path.exists(os.path.join(root, resolved)):
                    report.fault(page.relpath, line, f"link '{target}': no file {resolved}")
                    continue
            else:
                resolved = page.relpath
            if anchor:
                target_page = by_name.get(resolved)
                if target_page is None:
                    if not resolved.endswith(".md"):
                        report.fault(page.relpath, line,
                                     f"link '{target}': an anchor into a file that is no page")
                        continue
                    with open(os.path.join(root, resolved), encoding="utf-8") as file:
                        target_page = Page(resolved, file.read())
                if anchor not in target_page.headings():
                    report.fault(page.relpath, line,
                                 f"link '{target}': {resolved} has no heading with anchor "
                                 f"#{anchor}")
    return report


# --- paths ---------------------------------------------------------------------------------


def top_folders(root):
    return sorted(name for name in os.listdir(root)
                  if os.path.isdir(os.path.join(root, name)) and not name.startswith(".")
                  and not name.startswith("build"))


def code_pieces(page):
    """(line, code) for every inline code span and every line of every fenced block."""
    for line, code in page.spans:
        yield line, code
    for _, first, text in page.blocks:
        for offset, code in enumerate(text.split("\n")):
            yield first + offset, code


def check_paths(root, pages):
    report = Report("paths")
    folders = "|".join(re.escape(name) for name in top_folders(root))
    path = re.compile(rf"(?<![\w./~$@%-])((?:{folders})/[\w.@+*/-]*)")
    for page in parsed(pages):
        for line, code in code_pieces(page):
            for match in path.finditer(code):
                named = match.group(1).rstrip(".")
                report.checked += 1
                found = glob.glob(os.path.join(root, named)) if "*" in named else (
                    [named] if os.path.exists(os.path.join(root, named)) else [])
                if not found:
                    report.fault(page.relpath, line, f"'{named}' is not in the tree")
    return report


# --- commands ------------------------------------------------------------------------------


class Helps:
    """Each program's --help, and each command's, asked once."""

    def __init__(self, programs, edit=None):
        self.programs = programs
        self.edit = edit or (lambda key, text: text)
        self.cache = {}

    def get(self, kind, command=None):
        key = (kind, command)
        if key not in self.cache:
            self.cache[key] = Help(self.edit(key, run_help(self.programs[kind], command)))
        return self.cache[key]


def shell_words(text):
    lexer = shlex.shlex(text, posix=True, punctuation_chars=True)
    lexer.whitespace_split = True
    return list(lexer)


def command_lines(page):
    """(line, text) of each command line of the page's sh and console blocks."""
    for language, first, text in page.blocks:
        if language not in COMMAND_BLOCKS:
            continue
        pending, start = "", first
        for offset, line in enumerate(text.split("\n")):
            if language == "console":
                if not pending and not line.startswith("$ "):
                    continue
                line = line[2:] if not pending else line
            if language == "bat":
                line = line.replace("\\", "/")
            if not pending:
                start = first + offset
            if line.endswith("\\"):
                pending += line[:-1] + " "
                continue
            yield start, pending + line
            pending = ""


def invocations(words):
    """Each (program kind, shown name, arguments) that the words of a line run."""
    segment = []
    for word in words + [";"]:
        if word in SEPARATORS:
            invocation = program_of(segment)
            if invocation:
                yield invocation
            segment = []
        else:
            segment.append(word)


def program_of(segment):
    i = 0
    while i < len(segment) and (segment[i] in PREFIX_WORDS or re.match(r"^\w+=", segment[i])):
        i += 1
    if i == len(segment):
        return None
    name = os.path.basename(segment[i])
    stem = name[:-4] if name.endswith(".exe") else name
    if stem in PROGRAMS:
        return PROGRAMS[stem], name, segment[i + 1:]
    # run-demo hands its arguments to the emulator.
    if name == "bash" and i + 1 < len(segment):
        i += 1
        name = segment[i]
    if name.endswith("scripts/run-demo"):
        return "emu", "scripts/run-demo", segment[i + 1:]
    return None


def without_redirections(arguments):
    kept = []
    skip = False
    for index, word in enumerate(arguments):
        if skip:
            skip = False
        elif word in REDIRECTIONS:
            skip = True
        elif word.isdigit() and index + 1 < len(arguments) and arguments[index + 1] in REDIRECTIONS:
            pass
        else:
            kept.append(word)
    return kept


def problems_of(kind, shown, arguments, helps):
    """What the program would refuse in these arguments, as its --help tells."""
    problems = []
    arguments = without_redirections(arguments)
    help_text = helps.get(kind)
    where, given, command, i = help_text, set(), None, 0
    while i < len(arguments):
        word = arguments[i]
        if word.startswith("-") and word != "-":
            name, has_value, _ = word.partition("=")
            if not name.startswith("--") and len(name) > 2:
                name = name[:2]
            context = f"'{shown} {command} --help'" if command else f"'{shown} --help'"
            if name not in where.options:
                problems.append(f"{shown}: option {name} is not one that {context} lists")
            elif where.options[name] and not has_value:
                i += 1
                if i >= len(arguments):
                    problems.append(f"{shown}: option {name} lacks its value")
            elif not where.options[name] and has_value:
                problems.append(f"{shown}: option {name} takes no value")
            given.add(name)
        elif command is None and help_text.commands:
            if word not in help_text.commands:
                problems.append(f"{shown}: '{word}' is not one of its commands "
                                f"({', '.join(sorted(help_text.commands))})")
                return problems
            command = word
            where = helps.get(kind, command)
        else:
            problems.append(f"{shown}: unexpected argument '{word}'")
        i += 1
    if "--help" not in given:
        for name in sorted(help_text.required - given):
            problems.append(f"{shown}: the required option {name} is missing")
        if help_text.commands and command is None:
            problems.append(f"{shown}: no command given")
    return problems


def check_commands(root, pages, helps):
    report = Report("commands")
    for page in parsed(pages):
        for line, text in command_lines(page):
            try:
                words = shell_words(text)
            except ValueError as error:
                report.fault(page.relpath, line, f"cannot read '{text}' as shell: {error}")
                continue
            for kind, shown, arguments in invocations(words):
                report.checked += 1
                for problem in problems_of(kind, shown, arguments, helps):
                    report.fault(page.relpath, line, problem)
    return report


# --- scripts -------------------------------------------------------------------------------


def check_scripts(root, pages):
    report = Report("scripts")
    shown = re.compile(r"\bbash\s+(scripts/[\w./-]+)")
    for page in parsed(pages):
        for line, code in code_pieces(page):
            for match in shown.finditer(code):
                script = match.group(1)
                report.checked += 1
                path = os.path.join(root, script)
                if not os.path.isfile(path):
                    report.fault(page.relpath, line, f"'bash {script}': no such script")
                    continue
                done = subprocess.run(["bash", "-n", path], stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT, text=True, check=False)
                if done.returncode != 0:
                    report.fault(page.relpath, line,
                                 f"'bash {script}': bash cannot read it: {done.stdout.strip()}")
    return report


# --- the checks checked --------------------------------------------------------------------


def break_once(pages, pattern, replacement):
    """The pages with the first match of pattern, in any page, replaced."""
    for name, text in pages.items():
        match = re.search(pattern, text, re.M)
        if match:
            broken = dict(pages)
            broken[name] = text[:match.start()] + match.expand(replacement) + text[match.end():]
            return broken, match.group(0)
    raise RuntimeError(f"nothing in the pages matches {pattern!r} to break")


def check_breakage(root, pages, programs):
    """Each check, run on pages with one thing broken, must fail and name it."""
    cases = [
        ("links", r"\]\((docs/[\w-]+\.md)#([\w-]+)\)", r"](\1#\2-gone)",
         "has no heading with anchor"),
        ("links", r"\]\((docs/[\w-]+)\.md\)", r"](\1-gone.md)", "no file"),
        ("paths", r"`(tests/[\w/-]+)\.(\w+)`", r"`\1-gone.\2`", "is not in the tree"),
        ("commands", r"(zelkor-ctl --reader \S+ --host \S+ )info", r"\1infos",
         "is not one of its commands"),
        ("commands", r"(zelkor-emu --ip \S+) --rate", r"\1 --rates", "option --rates is not"),
        ("commands", r"(audit --follow --store \S+) --quiet", r"\1 --quiet=yes",
         "option --quiet takes no value"),
        ("scripts", r"bash scripts/commission-readers", "bash scripts/commission-reader",
         "no such script"),
    ]
    failures = 0
    plain = Helps(programs)
    for check, pattern, replacement, expected in cases:
        broken, what = break_once(pages, pattern, replacement)
        failures += expect_fault(check, f"{what!r} broken", run_check(check, root, broken, plain),
                                 expected)
    # An option the program no longer has: its line taken out of the audit command's help.
    def without_follow(key, text):
        return re.sub(r"^\s+--follow\b.*\n", "", text, flags=re.M) if key == ("ctl", "audit") \
            else text
    failures += expect_fault("commands", "--follow taken out of 'zelkor-ctl audit --help'",
                             run_check("commands", root, pages, Helps(programs, without_follow)),
                             "option --follow is not one that 'zelkor-ctl audit --help' lists")
    print(f"breakage: {'every' if failures == 0 else 'not every'} broken page was caught")
    return 1 if failures else 0


def run_check(check, root, pages, helps):
    if check == "commands":
        return check_commands(root, pages, helps)
    return {"links": check_links, "paths": check_paths, "scripts": check_scripts}[check](root,
                                                                                         pages)


def expect_fault(check, what, report, expected):
    caught = [fault for fault in report.faults if expected in fault]
    if caught:
        print(f"caught ({check}): {what}: {caught[0]}")
        return 0
    print(f"NOT caught ({check}): {what}: expected a fault with '{expected}', got "
          f"{report.faults or 'none'}")
    return 1


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    check, root = argv[1], argv[2]
    pages = read_pages(root)
    if check in ("commands", "breakage"):
        if len(argv) != 5:
            print(__doc__)
            return 2
        programs = {"ctl": argv[3], "emu": argv[4]}
        if check == "breakage":
            return check_breakage(root, pages, programs)
        return check_commands(root, pages, Helps(programs)).finish()
    if check in ("links", "paths", "scripts"):
        return run_check(check, root, pages, None).finish()
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
