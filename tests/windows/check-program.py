#!/usr/bin/env python3
"""Checks a built program of the Windows kit from its own code, with nothing run: the file format,
the subsystem (a window program opens no console), the library's 16 functions imported from
Zelkor.dll by their plain names, so that the maker's DLL can stand in its place, and otherwise
only Windows' own DLLs, so that the program starts from the kit's folder alone.

  check-program.py OBJDUMP HEADER EXE FORMAT SUBSYSTEM
  (FORMAT: pei-i386 or pei-x86-64; SUBSYSTEM: "Windows GUI" or "Windows CUI")
"""
import sys

from pe_image import WINDOW_SYSTEM_DLLS, contract, file_format, imports_by_dll, objdump, subsystem


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    tool, header, program, expected_format, expected_subsystem = sys.argv[1:]
    wanted = set(contract(header))
    dump = objdump(tool, "-p", program)
    imports = imports_by_dll(dump)
    library = imports.pop("zelkor.dll", set())

    failures = []
    if file_format(dump) != expected_format:
        failures.append(f"a {file_format(dump)} file, not {expected_format}")
    if subsystem(dump) != expected_subsystem:
        failures.append(f"subsystem {subsystem(dump)}, not {expected_subsystem}")
    if library != wanted:
        failures.append(f"imports from Zelkor.dll differ from the header's 16 plain names: "
                        f"missing {sorted(wanted - library)}, extra {sorted(library - wanted)}")
    foreign = sorted(set(imports) - WINDOW_SYSTEM_DLLS)
    if foreign:
        failures.append(f"imports DLLs that Windows does not have: {foreign}")
    for failure in failures:
        print(f"FAILED: {failure}")
    if failures:
        sys.exit(1)
    print(f"{expected_format}, {expected_subsystem}; from Zelkor.dll: {len(library)} names; "
          f"besides: {' '.join(sorted(imports))}")


if __name__ == "__main__":
    main()
