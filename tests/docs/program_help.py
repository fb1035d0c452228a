"""What a program's --help lists, read once for the checks of the README, docs/ and the manual
pages: its options (and whether each takes a value), the required ones, and its commands."""

import re
import subprocess


class Help:
    """What a program's --help lists: options (and whether each takes a value), commands."""

    # "  -h,--help  text", "  --ip ADDRESS  text", "  --channel 1|2  text", '  --at "Y-M-D"  text':
    # the names, then the value's placeholder one space after them, then the text.
    OPTION = re.compile(r'^\s+(-[^\s,]+(?:\s*,\s*-[^\s,]+)*)(?: ("[^"]*"|\S+))?(?:\s{2,}(.*)|\s*$)')

    def __init__(self, text):
        self.options = {}  # name -> takes a value
        self.required = set()
        self.commands = set()
        in_commands = False
        for line in text.split("\n"):
            if re.match(r"^(Sub)?[Cc]ommands:\s*$|^SUBCOMMANDS:\s*$", line):
                in_commands = True
                continue
            if in_commands:
                match = re.match(r"^\s+([a-z][\w-]*)(?:\s{2,}|\s*$)", line)
                if match:
                    self.commands.add(match.group(1))
                    continue
                in_commands = False
            match = self.OPTION.match(line)
            if match:
                for name in re.split(r"\s*,\s*", match.group(1)):
                    self.options[name] = match.group(2) is not None
                    if re.search(r"\(required\)|\bREQUIRED\b", match.group(3) or ""):
                        self.required.add(name)


def run_help(program, command=None):
    arguments = [program] + ([command] if command else []) + ["--help"]
    done = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, timeout=30, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(arguments)} ended with {done.returncode}:\n{done.stdout}")
    return done.stdout
