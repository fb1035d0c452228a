#!/usr/bin/env python3
"""Checks a built Zelkor.dll from its own code, with nothing run: the file format, exactly the 16
functions of the public header exported under their plain names, only Windows' own DLLs imported,
and, for the 32-bit kit, that each export removes its own arguments (stdcall): every return of
each export in the disassembly is `ret $N`, N the bytes of its arguments by the header, one
32-bit slot each. A cdecl function behind the same name returns with a bare `ret`.

  check-dll.py OBJDUMP HEADER DLL FORMAT [--callee-cleanup]
  (FORMAT: pei-i386 or pei-x86-64)
"""
import re
import sys

from pe_image import SYSTEM_DLLS, contract, exports_and_imports, objdump


def functions_by_label(disassembly):
    """Label -> (address, [(mnemonic, operands)]) from `objdump -d --no-show-raw-insn`."""
    functions = {}
    current = None
    for line in disassembly.splitlines():
        label = re.match(r"^([0-9a-f]+) <(.+)>:$", line)
        if label:
            current = []
            functions[label.group(2)] = (int(label.group(1), 16), current)
            continue
        instruction = re.match(r"^\s*[0-9a-f]+:\t(\S+)\s*(.*)$", line)
        if instruction and current is not None:
            mnemonic, operands = instruction.groups()
            if mnemonic in ("rep", "repz") and operands.startswith("ret"):
                mnemonic, operands = "ret", operands[3:].strip()
            current.append((mnemonic, operands))
    return functions


def cleanup_failures(contract_bytes, exports, base, disassembly):
    """One text for each export that does not remove exactly its own arguments."""
    functions = functions_by_label(disassembly)
    by_address = {address: label for label, (address, _) in functions.items()}
    failures = []
    for name, expected in sorted(contract_bytes.items()):
        label = by_address.get(base + exports[name])
        if label is None:
            failures.append(f"{name}: no code at its export address")
            continue
        # The function and the cold parts that the compiler split off it.
        parts = [part for part in functions if part == label or part.startswith(label + ".cold")]
        returns = []
        for part in parts:
            for mnemonic, operands in functions[part][1]:
                if mnemonic in ("ret", "retl"):
                    returns.append(int(operands.lstrip("$"), 16) if operands else 0)
                elif mnemonic == "jmp":
                    target = re.search(r"<([^>+]+)", operands)
                    if target and target.group(1) not in parts:
                        failures.append(f"{name}: leaves through a jump to {target.group(1)}, "
                                        "whose return is not its own")
        if not returns:
            failures.append(f"{name}: no return found")
        wrong = sorted({n for n in returns if n != expected})
        if wrong:
            shown = ", ".join("ret" if n == 0 else f"ret ${n}" for n in wrong)
            count = expected // 4
            failures.append(f"{name}: returns with {shown}; its {count} "
                            f"argument{'' if count == 1 else 's'} take{'s' if count == 1 else ''} "
                            f"{expected} bytes, so every return must be "
                            f"{'ret' if expected == 0 else f'ret ${expected}'}")
        else:
            print(f"ok: {name}: {len(returns)} returns, each "
                  f"{'ret' if expected == 0 else f'ret ${expected}'}")
    return failures


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    callee_cleanup = "--callee-cleanup" in sys.argv[1:]
    if len(arguments) != 4:
        sys.exit(__doc__)
    tool, header, dll, expected_format = arguments
    wanted = contract(header)
    if len(wanted) != 16:
        sys.exit(f"FAILED: the header declares {len(wanted)} functions, not 16")

    dump = objdump(tool, "-p", dll)
    failures = []
    if f"file format {expected_format}\n" not in dump:
        failures.append(f"not a {expected_format} file")
    exports, imports, base = exports_and_imports(dump)
    if sorted(exports) != sorted(wanted):
        failures.append(f"exports differ from the 16 plain names: {sorted(exports)}")
    foreign = sorted(imports - SYSTEM_DLLS)
    if foreign:
        failures.append(f"imports DLLs that Windows does not have: {foreign}")
    if callee_cleanup and not failures:
        failures += cleanup_failures(wanted, exports, base,
                                     objdump(tool, "-d", "--no-show-raw-insn", dll))
    for failure in failures:
        print(f"FAILED: {failure}")
    if failures:
        sys.exit(1)
    print(f"{expected_format}, exports: {' '.join(sorted(exports))}; "
          f"imports: {' '.join(sorted(imports))}")


if __name__ == "__main__":
    main()
