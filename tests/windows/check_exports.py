#!/usr/bin/env python3
"""Checks the Windows export table three ways.

header: the names that an MSVC x64 build gives the public header's
        declarations (clang's view of them) are exactly the DLL's names in
        api/exports.txt.
dll:    Quorlin.dll exports exactly those names, and imports nothing but
        system DLLs.
"""
import json
import re
import subprocess
import sys

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "ws2_32.dll", "setupapi.dll", "advapi32.dll",
               "msvcrt.dll"}


def dll_names(path):
    """The names Quorlin.dll exports, from the one export list."""
    names = set()
    for line in open(path, encoding="utf-8"):
        tokens = line.split()
        if not tokens or tokens[0].startswith("#") or "posix" in tokens[1:]:
            continue
        msvc = [t[len("msvc="):] for t in tokens[1:] if t.startswith("msvc=")]
        names.add(msvc[0] if msvc else tokens[0])
    return names


def header_names(header):
    dump = subprocess.run(
        ["clang++", "--target=x86_64-pc-windows-msvc", "-fsyntax-only", "-x", "c++",
         "-Xclang", "-ast-dump=json", header],
        check=True, capture_output=True, text=True).stdout
    names = set()
    # The dump names a file only where it changes, in document order.
    current = {"file": ""}

    def note_file(loc):
        for part in (loc, loc.get("spellingLoc", {}), loc.get("expansionLoc", {})):
            if "file" in part:
                current["file"] = part["file"]

    def walk(node):
        note_file(node.get("loc", {}))
        kinds = ("FunctionDecl", "CXXMethodDecl", "CXXConstructorDecl")
        if (node.get("kind") in kinds and current["file"].endswith("quorlin.h")
                and not node.get("isImplicit") and "mangledName" in node):
            names.add(node["mangledName"])
        for child in node.get("inner", []):
            walk(child)

    walk(json.loads(dump))
    return names


def dll_tables(dll):
    listing = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", dll], check=True,
                             capture_output=True, text=True).stdout
    imports = {m.lower() for m in re.findall(r"DLL Name: (\S+)", listing)}
    table = listing.split("[Ordinal/Name Pointer] Table", 1)
    exports = set(re.findall(r"^\s+\[\s*\d+\] (\S+)$", table[1], re.M)) if len(table) > 1 else set()
    return exports, imports


def compare(what, expected, actual):
    if expected == actual:
        print(f"ok   {what}: {len(actual)} names")
        return True
    print(f"FAIL {what}")
    for name in sorted(expected - actual):
        print(f"     missing: {name}")
    for name in sorted(actual - expected):
        print(f"     extra:   {name}")
    return False


def main():
    mode, list_path, target = sys.argv[1:4]
    expected = dll_names(list_path)
    if mode == "header":
        ok = compare("header declarations as MSVC names them", expected, header_names(target))
    else:
        exports, imports = dll_tables(target)
        ok = compare("Quorlin.dll export table", expected, exports)
        foreign = imports - SYSTEM_DLLS
        print(("ok   " if not foreign else "FAIL ") + "imports: " + ", ".join(sorted(imports)))
        ok = ok and not foreign
    print(f"{1 if ok else 0} passed, {0 if ok else 1} failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
