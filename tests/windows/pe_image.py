"""What the checks of the Windows kits read from a built file with objdump, with nothing run."""
import re
import subprocess

# Windows' own DLLs: what every installation has, so a file of the kit can be copied alone. The
# window's adds those of Windows' graphics, shell and input, and the API sets that Qt 6 takes
# (Windows 10 has them; Qt 6 needs Windows 10).
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "ws2_32.dll", "advapi32.dll", "user32.dll",
               "ntdll.dll"}
WINDOW_SYSTEM_DLLS = SYSTEM_DLLS | {
    "gdi32.dll", "comdlg32.dll", "ole32.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll",
    "imm32.dll", "winmm.dll", "uxtheme.dll", "dwmapi.dll", "version.dll", "d2d1.dll",
    "dwrite.dll", "d3d11.dll", "dxgi.dll", "setupapi.dll", "wtsapi32.dll", "userenv.dll",
    "netapi32.dll", "mpr.dll", "authz.dll", "comctl32.dll", "shcore.dll", "crypt32.dll",
    "bcrypt.dll", "secur32.dll", "rpcrt4.dll", "d3d9.dll", "api-ms-win-core-synch-l1-2-0.dll",
    "api-ms-win-core-winrt-l1-1-0.dll", "api-ms-win-core-winrt-string-l1-1-0.dll"}


def contract(header_path):
    """The public header's functions, each with the bytes of its arguments."""
    with open(header_path, encoding="utf-8") as header:
        text = header.read()
    functions = {}
    for name, arguments in re.findall(r"ZELKOR_API\s+(\w+)\s*\(([^)]*)\)\s*;", text):
        arguments = arguments.strip()
        count = 0 if arguments in ("", "void") else arguments.count(",") + 1
        functions[name] = 4 * count
    return functions


def objdump(tool, *arguments):
    return subprocess.run([tool, *arguments], check=True, capture_output=True,
                          text=True).stdout


def file_format(dump):
    found = re.search(r"file format (\S+)\n", dump)
    return found.group(1) if found else None


def subsystem(dump):
    """"Windows GUI" or "Windows CUI", from `objdump -p`."""
    found = re.search(r"^Subsystem\s+[0-9a-fA-F]+\s+\((.+)\)$", dump, re.M)
    return found.group(1) if found else None


def imports_by_dll(dump):
    """Each imported DLL's name (lower case) -> the names imported from it, from `objdump -p`."""
    imports = {}
    names = None
    for line in dump.splitlines():
        dll = re.match(r"^\tDLL Name: (\S+)$", line)
        if dll:
            names = imports.setdefault(dll.group(1).lower(), set())
            continue
        member = re.match(r"^\t[0-9a-f]+\t +\d+  (\S+)$", line)
        if member and names is not None:
            names.add(member.group(1))
        elif not line.strip():
            names = None
    return imports


def exports_and_imports(dump):
    """Export name -> RVA, the imported DLLs' names and the image base, from `objdump -p`."""
    base = int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)$", dump, re.M).group(1), 16)
    rvas = {int(index): int(rva, 16) for index, rva in
            re.findall(r"^\t\[ *(\d+)\] \+base\[ *\d+\] +([0-9a-fA-F]+) Export RVA$", dump, re.M)}
    names = {}
    table = dump.split("[Ordinal/Name Pointer] Table", 1)
    if len(table) == 2:
        for line in table[1].splitlines()[1:]:
            found = re.match(r"^\t\[ *(\d+)\] (\S+)$", line)
            if not found:
                break
            names[found.group(2)] = rvas.get(int(found.group(1)))
    imports = {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}
    return names, imports, base
