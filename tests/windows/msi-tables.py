#!/usr/bin/env python3
"""The kit's MSI as cpack makes it, read from its own tables (msiinfo), with no Windows to run it:
exactly the kit's files in its folder under Program Files, each folder removable, 64-bit
components in the 64-bit kit, the wizard's Start-menu shortcut and icon where the kit has the
wizard, the product's name, maker, version and the kit's upgrade code, a new product code for
every MSI made, and the upgrades that replace an installed MSI of the kit.

  msi-tables.py CPACK BUILD_DIR KIT VERSION FILE...   (KIT: win32 or win64; the files the kit
                                                        installs, below its folder)
"""
import os
import subprocess
import sys
import tempfile

# What each kit's MSI must say. The upgrade codes are written once: another one would make an
# MSI that installs beside the kit's earlier ones instead of replacing them.
KITS = {
    "win32": {
        "title": "Zelkor SDK Demo",
        "program_files": "ProgramFilesFolder",
        "upgrade_code": "{D19764BD-0CE0-43F7-BE16-9450BFA9083E}",
        "platform": "Intel",
    },
    "win64": {
        "title": "Zelkor SDK Demo (64-bit)",
        "program_files": "ProgramFiles64Folder",
        "upgrade_code": "{E82C3AE7-8F3D-44B9-8D3A-912FE5978D62}",
        "platform": "x64",
    },
}
FOLDER = "Zelkor SDK Demo"
MANUFACTURER = "Zelkor SDK Demo"
WIZARD = "bin/zelkor-demo.exe"
COMPONENT_64BIT = 256  # msidbComponentAttributes64bit
UPGRADE_MIGRATE_FEATURES = 1  # msidbUpgradeAttributesMigrateFeatures
UPGRADE_ONLY_DETECT = 2  # msidbUpgradeAttributesOnlyDetect
UPGRADE_MIN_INCLUSIVE = 256  # msidbUpgradeAttributesVersionMinInclusive

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def table(msi, name):
    """The rows of one table, each a dict by column name (msiinfo's export: names, types, the
    table's own line, then the rows). A table's binary column is written beside, into a folder
    named after the table: in the MSI's own folder, never the caller's."""
    text = subprocess.run(["msiinfo", "export", msi, name], check=True, capture_output=True,
                          text=True, cwd=os.path.dirname(msi)).stdout
    lines = text.split("\r\n") if "\r\n" in text else text.split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def long_name(name):
    """A file or folder name of the tables: "short|long", or one name for both."""
    return name.split("|")[-1]


def make_msi(cpack, build, kit, version, work):
    os.makedirs(work)
    made = subprocess.run([cpack, "-G", "External", "--config",
                           os.path.join(build, "CPackConfig.cmake")],
                          cwd=work, capture_output=True, text=True)
    if made.returncode != 0:
        sys.exit(f"msi-tables.py: FAILED: cpack -G External ended with {made.returncode}:\n"
                 f"{made.stdout}{made.stderr}")
    msi = os.path.join(work, f"zelkor-{version}-{kit}.msi")
    if not os.path.isfile(msi):
        sys.exit(f"msi-tables.py: FAILED: no {os.path.basename(msi)} made: {os.listdir(work)}")
    return msi


def main():
    cpack, build, kit, version = sys.argv[1:5]
    files = set(sys.argv[5:])
    expected = KITS[kit]
    with tempfile.TemporaryDirectory() as work:
        msi = make_msi(cpack, build, kit, version, os.path.join(work, "first"))
        again = make_msi(cpack, build, kit, version, os.path.join(work, "second"))

        directories = {row["Directory"]: row for row in table(msi, "Directory")}

        def path_of(directory):
            row = directories[directory]
            parent = row["Directory_Parent"]
            if not parent or parent == directory:
                return []
            name = long_name(row["DefaultDir"].split(":")[0])
            here = [] if name == "." else [name]
            above = path_of(parent)
            # A root's own children name it by its property (ProgramFilesFolder...).
            return (above + here) if above else [directory]

        components = {row["Component"]: row for row in table(msi, "Component")}
        installed = {}
        for row in table(msi, "File"):
            component = components[row["Component_"]]
            where = path_of(component["Directory_"]) + [long_name(row["FileName"])]
            installed["/".join(where)] = row["File"]
        for name, component in components.items():
            check((int(component["Attributes"]) & COMPONENT_64BIT != 0) == (kit == "win64"),
                  f"{name} in {'/'.join(path_of(component['Directory_']))}: a "
                  f"{'32' if kit == 'win64' else '64'}-bit component")
        top = f"{expected['program_files']}/{FOLDER}/"
        # Every folder of the kit is a component's, so that the removal takes each away once it
        # is empty; one with no file for key path has its folder for one, which must then be
        # listed among the folders to create (and to remove).
        create_folders = {(row["Directory_"], row["Component_"])
                          for row in table(msi, "CreateFolder")}
        for directory in directories:
            if "/".join(path_of(directory) + [""]).startswith(top):
                check(any(c["Directory_"] == directory for c in components.values()),
                      f"{'/'.join(path_of(directory))}: no component of its own")
        for name, component in components.items():
            check(component["KeyPath"] or (component["Directory_"], name) in create_folders,
                  f"{name}: no key path, and its folder not in the CreateFolder table")
        want = {top + name for name in files}
        check(set(installed) == want,
              f"the File table lists other files than the kit's: missing "
              f"{sorted(want - set(installed))}, not the kit's {sorted(set(installed) - want)}")

        shortcuts = table(msi, "Shortcut")
        if WIZARD in files:
            wizard = installed.get(top + WIZARD)
            check(len(shortcuts) == 1 and shortcuts[0]["Directory_"] == "ProgramMenuFolder"
                  and long_name(shortcuts[0]["Name"]) == expected["title"]
                  and shortcuts[0]["Target"] == f"[#{wizard}]",
                  f"not one shortcut to the wizard in the Start menu: {shortcuts}")
        else:
            check(shortcuts == [], f"shortcuts in a kit without the wizard: {shortcuts}")

        # The wizard's icon for the entry in the list of programs, where the kit has the wizard.
        properties = {row["Property"]: row["Value"] for row in table(msi, "Property")}
        icon = properties.get("ARPPRODUCTICON")
        if WIZARD in files:
            icons = [row["Name"] for row in table(msi, "Icon")]
            check(icon in icons, f"ARPPRODUCTICON {icon!r} is none of the icons {icons}")
            if icon in icons:
                data = subprocess.run(["msiinfo", "extract", msi, f"Icon.{icon}"], check=True,
                                      capture_output=True).stdout
                check(data[:4] == b"\0\0\1\0", f"the icon {icon} is no icon: {data[:16]!r}")
        else:
            check(icon is None, f"an icon in a kit without the wizard: {icon}")

        for name, value in [("ProductName", expected["title"]), ("Manufacturer", MANUFACTURER),
                            ("ProductVersion", version),
                            ("UpgradeCode", expected["upgrade_code"]), ("ALLUSERS", "1"),
                            ("ARPNOMODIFY", "1")]:
            check(properties.get(name) == value,
                  f"Property {name} is {properties.get(name)!r}, not {value!r}")
        second = {row["Property"]: row["Value"] for row in table(again, "Property")}
        check(second.get("UpgradeCode") == properties.get("UpgradeCode"),
              f"two MSIs of the kit have other upgrade codes: {second.get('UpgradeCode')}")
        check(properties.get("ProductCode") and
              second.get("ProductCode") != properties.get("ProductCode"),
              f"two MSIs of the kit have the same product code: {second.get('ProductCode')}")

        # The upgrades: an earlier version of the kit and a rebuild of the same one are
        # removed, a later one stops the install.
        upgrades = {(row["VersionMin"], row["VersionMax"], int(row["Attributes"])):
                    row["ActionProperty"] for row in table(msi, "Upgrade")
                    if row["UpgradeCode"] == expected["upgrade_code"]}
        removed = [("", version, UPGRADE_MIGRATE_FEATURES), (version, "", UPGRADE_MIN_INCLUSIVE)]
        later = (version, "", UPGRADE_ONLY_DETECT)
        check(all(key in upgrades for key in removed + [later]) and
              all(upgrades[key] in properties.get("SecureCustomProperties", "").split(";")
                  for key in removed),
              f"not the kit's upgrades around {version}: {upgrades}")
        conditions = [row["Condition"] for row in table(msi, "LaunchCondition")]
        check(f"NOT {upgrades.get(later)}" in conditions,
              f"a later version does not stop the install: {conditions}")
        actions = [row["Action"] for row in table(msi, "InstallExecuteSequence")]
        check("FindRelatedProducts" in actions and "RemoveExistingProducts" in actions,
              f"the install does not remove an earlier MSI: {actions}")

        summary = subprocess.run(["msiinfo", "suminfo", msi], check=True, capture_output=True,
                                 text=True).stdout
        check(f"Template: {expected['platform']};1033" in summary,
              f"not a {expected['platform']} package: {summary}")

        for failure in failures:
            print(f"msi-tables.py: FAILED: {failure}", file=sys.stderr)
        if failures:
            return 1
        print(f"{os.path.basename(msi)}: {len(installed)} files under {top}, "
              f"{len(shortcuts)} shortcut(s), {os.path.getsize(msi) // 1024} KiB")
        return 0


if __name__ == "__main__":
    sys.exit(main())
