#!/usr/bin/env python3
"""Checks the Windows export table three ways.

header: the names that an MSVC x64 build gives the public header's
        declarations (clang's view of them) are exactly the DLL's names in
        api/exports.txt, less the aliases, and each alias is another
        spelling of its function.
dll:    Quorlin.dll exports exactly those names and the aliases, and
        imports nothing but system DLLs.
"""
import json
import re
import subprocess
import sys

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "ws2_32.dll", "setupapi.dll", "advapi32.dll",
               "msvcrt.dll"}


def dll_entries(path):
    """(name, aliases) of every DLL export in the one export list: the name
    the header declares, and the further names of the same function."""
    entries = []
    for line in open(path, encoding="utf-8"):
        tokens = line.split()
        if not tokens or tokens[0].startswith("#") or "posix" in tokens[1:]:
            continue
        fields = dict(t.split("=", 1) for t in tokens[1:] if "=" in t)
        aliases = fields["alias"].split(",") if "alias" in fields else []
        entries.append((fields.get("msvc", tokens[0]), aliases))
    return entries


def dll_names(entries):
    return {name for name, _ in entries} | {a for _, aliases in entries for a in aliases}


def alias_check(entries):
    """Every alias is an MSVC name of the same function as its entry."""
    ok = True
    for name, aliases in entries:
        for alias in aliases:
            same = name.startswith("?") and alias.split("@@", 1)[0] == name.split("@@", 1)[0]
            if not same or alias == name:
                print(f"FAIL alias {alias} does not name another spelling of {name}")
                ok = False
    count = sum(len(aliases) for _, aliases in entries)
    if ok:
        print(f"ok   aliases: {count} names, each another spelling of its function")
    return ok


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
    rvas = {int(i): rva for i, rva in re.findall(r"^\s+\[\s*(\d+)\] \+base\[\s*\d+\] ([0-9a-f]+) Export RVA", listing, re.M)}
    table = listing.split("[Ordinal/Name Pointer] Table", 1)
    named = re.findall(r"^\s+\[\s*(\d+)\] (\S+)$", table[1], re.M) if len(table) > 1 else []
    # The name table's index is the ordinal less the base, as is the address table's.
    exports = {name: rvas.get(int(i)) for i, name in named}
    return exports, imports


def same_entry_points(entries, exports):
    """Each alias is exported as the very entry point of its function."""
    ok = True
    for name, aliases in entries:
        for alias in aliases:
            if exports.get(alias) is None or exports.get(alias) != exports.get(name):
                print(f"FAIL {alias} is not the entry point of {name}")
                ok = False
    if ok:
        print("ok   aliases share their function's entry point")
    return ok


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
    entries = dll_entries(list_path)
    if mode == "header":
        # The header declares each function under one spelling; its aliases
        # are checked for naming the same function instead.
        declared = {name for name, _ in entries}
        ok = compare("header declarations as MSVC names them", declared, header_names(target))
        ok = alias_check(entries) and ok
    else:
        exports, imports = dll_tables(target)
        ok = compare("Quorlin.dll export table", dll_names(entries), set(exports))
        ok = same_entry_points(entries, exports) and ok
        foreign = imports - SYSTEM_DLLS
        print(("ok   " if not foreign else "FAIL ") + "imports: " + ", ".join(sorted(imports)))
        ok = ok and not foreign
    print(f"{1 if ok else 0} passed, {0 if ok else 1} failed")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
