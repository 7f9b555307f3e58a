#!/usr/bin/env python3
"""Makes the language bindings' declarations from the one export list and
the public header, so that they cannot drift from either:

  python/quorlin/_exports.py      ctypes restype and argtypes of every export
  bindings/dotnet/NativeMethods.cs  P/Invoke declarations of every export, for the
                                    DLL and the shared object, chosen at run time
  tests/unit/null_pointer_cases.inc one call per pointer parameter of every
                                    C export, for the null-pointer test

The header's declarations come from clang's JSON AST of api/quorlin.h; the
exported symbol names (plain, g++ and MSVC) from api/exports.txt.

  scripts/generate_bindings.py          rewrite both files
  scripts/generate_bindings.py --check  fail, showing the difference, when a
                                        checked-in file is not what this
                                        script makes now

Python 3 standard library only; needs clang++ on the PATH (or in $CLANGXX).
"""
import difflib
import json
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
EXPORTS = ROOT / "api" / "exports.txt"
HEADER = ROOT / "api" / "quorlin.h"
PYTHON_OUT = ROOT / "python" / "quorlin" / "_exports.py"
DOTNET_OUT = ROOT / "bindings" / "dotnet" / "NativeMethods.cs"
NULL_CASES_OUT = ROOT / "tests" / "unit" / "null_pointer_cases.inc"
NOTICE = "Made by scripts/generate_bindings.py from api/exports.txt and api/quorlin.h; do not edit."


class BindingError(Exception):
    pass


# ---- The export list -----------------------------------------------------

def read_exports(path):
    """Every export in list order: name, ELF symbols, DLL name or None, aliases."""
    entries = []
    for line in path.read_text(encoding="utf-8").splitlines():
        tokens = line.split()
        if not tokens or tokens[0].startswith("#"):
            continue
        name, rest = tokens[0], tokens[1:]
        fields = dict(t.split("=", 1) for t in rest if "=" in t)
        gnu = fields["gnu"].split(",") if "gnu" in fields else [name]
        dll = None if "posix" in rest else fields.get("msvc", name)
        aliases = fields["alias"].split(",") if "alias" in fields else []
        entries.append({"name": name, "elf": gnu[0], "dll": dll, "aliases": aliases})
    return entries


# ---- The header ------------------------------------------------------------

def header_ast(header):
    clang = os.environ.get("CLANGXX", "clang++")
    dump = subprocess.run([clang, "-fsyntax-only", "-x", "c++", "-Xclang", "-ast-dump=json",
                           str(header)], check=True, capture_output=True, text=True).stdout
    return json.loads(dump)


def header_declarations(header):
    """Functions (by export-list name), function-pointer typedefs and enum
    constants that the header declares, in header order."""
    functions, typedefs, constants = {}, {}, []
    current = {"file": ""}

    def note_file(loc):
        for part in (loc, loc.get("spellingLoc", {}), loc.get("expansionLoc", {})):
            if "file" in part:
                current["file"] = part["file"]

    def params_of(node):
        params = [p for p in node.get("inner", []) if p.get("kind") == "ParmVarDecl"]
        return [(p.get("name") or f"arg{i}", p["type"]["qualType"]) for i, p in enumerate(params)]

    def optional_of(node):
        """The parameters the header marks QUORLIN_OPTIONAL."""
        params = [p for p in node.get("inner", []) if p.get("kind") == "ParmVarDecl"]
        return [p.get("name") for p in params
                if any(a.get("kind") == "AnnotateAttr" for a in p.get("inner", []))]

    def walk(node, record=None):
        note_file(node.get("loc", {}))
        ours = current["file"].endswith("quorlin.h")
        kind = node.get("kind")
        if ours and not node.get("isImplicit"):
            if kind == "FunctionDecl":
                result = node["type"]["qualType"].split("(", 1)[0].strip()
                functions[node["name"]] = {"result": result, "params": params_of(node),
                                           "optional": optional_of(node)}
            elif kind in ("CXXConstructorDecl", "CXXMethodDecl") and record:
                # A member takes the object first; an MSVC constructor returns it.
                result = node["type"]["qualType"].split("(", 1)[0].strip() or "void *"
                if kind == "CXXConstructorDecl" or result.endswith("&"):
                    result = "void *"
                functions[f"{record}::{node['name']}"] = {
                    "result": result, "params": [("self", "void *")] + [
                        (n, "void *" if t.endswith("&") else t) for n, t in params_of(node)]}
            elif kind == "TypedefDecl" and "(*)" in node["type"]["qualType"]:
                typedefs[node["name"]] = node["type"]["qualType"]
            elif kind == "EnumConstantDecl":
                constants.append((node["name"], enum_value(node)))
        inner_record = node["name"] if kind == "CXXRecordDecl" and ours else record
        for child in node.get("inner", []):
            walk(child, inner_record)

    walk(header_ast(header))
    return functions, typedefs, constants


def enum_value(node):
    """The value clang computed for an enum constant's initialiser."""
    pending = list(node.get("inner", []))
    while pending:
        child = pending.pop(0)
        if "value" in child:
            return int(child["value"])
        pending.extend(child.get("inner", []))
    raise BindingError(f"enum constant {node['name']} needs an explicit value")


def header_version(header):
    text = header.read_text(encoding="utf-8")
    parts = [re.search(rf"^#define QUORLIN_VERSION_{p} (\d+)$", text, re.M) for p in
             ("MAJOR", "MINOR", "PATCH")]
    if not all(parts):
        raise BindingError("the header lacks QUORLIN_VERSION_MAJOR, _MINOR or _PATCH")
    return tuple(int(m.group(1)) for m in parts)


def typedef_parameter_names(header, name, count):
    """The parameter names a function-pointer typedef spells in the header."""
    text = header.read_text(encoding="utf-8")
    match = re.search(rf"typedef[^;]*\(\*\s*{name}\s*\)\s*\(([^)]*)\)", text)
    names = [re.findall(r"\w+", p)[-1] for p in match.group(1).split(",")] if match else []
    return names if len(names) == count else [f"arg{i}" for i in range(count)]


def split_function_pointer(qual_type):
    """'void (*)(void *, int)' -> ('void', ['void *', 'int'])."""
    match = re.fullmatch(r"(.+?)\s*\(\*\)\((.*)\)", qual_type)
    if not match:
        raise BindingError(f"cannot read the function-pointer type {qual_type!r}")
    params = [p.strip() for p in match.group(2).split(",")] if match.group(2).strip() else []
    return match.group(1).strip(), [p for p in params if p != "void"]


def joined(exports, functions):
    """The export list's entries with their header declarations."""
    missing = [e["name"] for e in exports if e["name"] not in functions]
    if missing:
        raise BindingError("the header does not declare: " + ", ".join(missing))
    return [dict(e, **functions[e["name"]]) for e in exports]


def binding_name(name):
    """A name both languages take: CQuorlin::operator= -> CQuorlin_operator_assign."""
    return name.replace("::operator=", "::operator_assign").replace("::", "_")


# ---- Python (ctypes) -------------------------------------------------------

PY_TYPES = {
    "void": "None",
    "int": "c_int",
    "unsigned int": "c_uint",
    "unsigned char": "c_ubyte",
    "int *": "POINTER(c_int)",
    "unsigned int *": "POINTER(c_uint)",
    "unsigned char *": "POINTER(c_ubyte)",
    "const unsigned char *": "POINTER(c_ubyte)",
    "const char *": "c_char_p",
    "char *": "c_char_p",
    "void *": "c_void_p",
}


def py_type(qual_type, typedefs):
    if qual_type in typedefs:
        return qual_type
    if qual_type not in PY_TYPES:
        raise BindingError(f"no ctypes type for {qual_type!r}: add it to PY_TYPES")
    return PY_TYPES[qual_type]


def python_module(exports, typedefs, constants, version):
    out = [f'"""{NOTICE}', "", "The restype and argtypes of every export of the Quorlin library, with the",
           "symbol it has in libquorlin.so and in Quorlin.dll (None where it has none).",
           "Class members take the object first; the DLL's constructor returns it.", '"""',
           "from ctypes import CFUNCTYPE, POINTER, c_char_p, c_int, c_ubyte, c_uint, c_void_p",
           "", f"VERSION = {version!r}", f'VERSION_TEXT = "{".".join(map(str, version))}"', "",
           "# The header's enum constants."]
    out += [f"{name} = {literal(value)}" for name, value in constants]
    out.append("")
    for name, qual_type in typedefs.items():
        result, params = split_function_pointer(qual_type)
        args = ", ".join([py_type(result, typedefs)] + [py_type(p, typedefs) for p in params])
        out.append(f"{name} = CFUNCTYPE({args})")
    out += ["", "# name: (restype, argtypes, ELF symbol, DLL symbol)", "EXPORTS = {"]
    for e in exports:
        argtypes = ", ".join(py_type(t, typedefs) for _, t in e["params"])
        dll = f'"{e["dll"]}"' if e["dll"] else "None"
        out.append(f'    "{binding_name(e["name"])}": ({py_type(e["result"], typedefs)}, '
                   f'[{argtypes}], "{e["elf"]}", {dll}),')
    out.append("}")
    return "\n".join(out) + "\n"


# ---- C# (P/Invoke) ---------------------------------------------------------

CS_TYPES = {
    "void": "void",
    "int": "int",
    "unsigned int": "uint",
    "unsigned char": "byte",
    "int *": "ref int",
    "unsigned int *": "ref uint",
    "unsigned char *": "byte[]",
    "const unsigned char *": "byte[]",
    "const char *": "[MarshalAs(UnmanagedType.LPStr)] string",
    # A text the library writes into the caller's buffer.
    "char *": "byte[]",
    "void *": "IntPtr",
}
# The reader's address is one byte, in and out.
CS_BY_NAME = {("ReaderAddress", "unsigned char *"): "ref byte"}
CS_KEYWORDS = {"object", "string", "base", "params", "out", "ref", "in", "event", "checked",
               "fixed", "lock", "operator", "this", "unchecked", "delegate"}


def cs_type(name, qual_type, typedefs):
    if (name, qual_type) in CS_BY_NAME:
        return CS_BY_NAME[(name, qual_type)]
    if qual_type in typedefs:
        return qual_type
    if qual_type not in CS_TYPES:
        raise BindingError(f"no C# type for {qual_type!r}: add it to CS_TYPES")
    return CS_TYPES[qual_type]


def cs_result(qual_type):
    # A static string must not be freed by the marshaller: hand out the pointer.
    if qual_type in ("const char *", "char *"):
        return "IntPtr"
    return CS_TYPES.get(qual_type) or cs_type("", qual_type, {})


def cs_name(name):
    return "@" + name if name in CS_KEYWORDS else name


def dotnet_file(exports, typedefs, constants, version):
    i1, i2, i3 = " " * 4, " " * 8, " " * 12
    out = [f"// {NOTICE}", "//",
           "// P/Invoke declarations of every export, for Quorlin.dll on Windows (x64: run",
           "// the application as a 64-bit process) and libquorlin.so.0 on Linux, chosen at",
           "// run time: each method calls the DLL's entry point (decorated where the DLL",
           "// decorates it) on Windows and the shared object's plain name elsewhere. What",
           "// each function does and returns is in api/quorlin.h. Pointers to bytes are",
           "// byte[] (sized as the header says), ReaderAddress is ref byte, int outputs are",
           "// ref int, and functions returning a static string give an IntPtr and a",
           "// companion without Get that returns the string (GetResultText -> ResultText).",
           "// Reader.cs wraps these in a Reader class.",
           "using System;", "using System.Runtime.InteropServices;", "", "namespace Quorlin", "{",
           f"{i1}public static class NativeMethods", f"{i1}{{",
           f'{i2}public const string Dll = "Quorlin.dll";',
           f'{i2}public const string SharedObject = "libquorlin.so.0";',
           f"{i2}public static readonly bool OnWindows = "
           "Environment.OSVersion.Platform == PlatformID.Win32NT;",
           f"{i2}public const int VersionMajor = {version[0]};",
           f"{i2}public const int VersionMinor = {version[1]};",
           f"{i2}public const int VersionPatch = {version[2]};", ""]
    out += [f"{i2}public const int {name} = {literal(value)};" for name, value in constants]
    for name, qual_type in typedefs.items():
        result, params = split_function_pointer(qual_type)
        names = typedef_parameter_names(HEADER, name, len(params))
        args = ", ".join(f"{cs_ptr_type(t)} {cs_name(n)}" for n, t in zip(names, params))
        out += ["", f"{i2}[UnmanagedFunctionPointer(CallingConvention.Cdecl)]",
                f"{i2}public delegate {cs_result(result)} {name}({args});"]
    windows, posix = [], []
    for e in exports:
        typed = [(cs_type(n, t, typedefs), cs_name(n)) for n, t in e["params"]]
        params = ", ".join(f"{t} {n}" for t, n in typed)
        plain = ", ".join(f"{cs_plain(t)} {n}" for t, n in typed)
        call = ", ".join(cs_argument(t, n) for t, n in typed)
        method = binding_name(e["name"])
        result = cs_result(e["result"])
        give = "" if result == "void" else "return "
        out += ["", f"{i2}public static {result} {method}({plain})", f"{i2}{{"]
        if e["dll"] is None:
            out += [f'{i3}if (OnWindows) throw NotInTheDll("{e["name"]}");',
                    f"{i3}{give}Posix.{method}({call});"]
        else:
            if give:
                out.append(f"{i3}return OnWindows ? Windows.{method}({call}) : Posix.{method}({call});")
            else:
                out += [f"{i3}if (OnWindows) Windows.{method}({call});",
                        f"{i3}else Posix.{method}({call});"]
            windows += ["", f'{i3}[DllImport(Dll, EntryPoint = "{e["dll"]}", '
                            f"CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]",
                        f"{i3}internal static extern {result} {method}({params});"]
        out.append(f"{i2}}}")
        posix += ["", f'{i3}[DllImport(SharedObject, EntryPoint = "{e["elf"]}", '
                      f"CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]",
                  f"{i3}internal static extern {result} {method}({params});"]
        if e["result"] in ("const char *", "char *"):
            names = ", ".join(cs_name(n) for n, _ in e["params"])
            out.append(f"{i2}public static string {string_companion(method)}({plain}) => "
                       f"Marshal.PtrToStringAnsi({method}({names}));")
    out += ["", f"{i2}static PlatformNotSupportedException NotInTheDll(string name)", f"{i2}{{",
            f'{i3}return new PlatformNotSupportedException(name + " is not exported by Quorlin.dll");',
            f"{i2}}}",
            "", f"{i2}static class Windows", f"{i2}{{"] + windows[1:] + [f"{i2}}}",
            "", f"{i2}static class Posix", f"{i2}{{"] + posix[1:] + [f"{i2}}}",
            f"{i1}}}", "}"]
    return "\n".join(out) + "\n"


def cs_plain(cs):
    """The type as a parameter of the dispatching method: no marshalling attribute."""
    return re.sub(r"^\[MarshalAs\([^)]*\)\] ", "", cs)


def cs_argument(cs, name):
    """The argument passing a parameter on: ref parameters stay ref."""
    return f"ref {name}" if cs.startswith("ref ") else name


def string_companion(method):
    """GetResultText -> ResultText: the same call, giving the string."""
    return method[3:] if method.startswith("Get") else method + "String"


def literal(value):
    return f"0x{value:02X}" if value > 9 else str(value)


def cs_ptr_type(qual_type):
    """Callback arguments arrive as raw values: pointers are IntPtr."""
    return "IntPtr" if qual_type.endswith("*") else cs_type("", qual_type, {})


# ---- The null-pointer cases (C++) ------------------------------------------

def null_argument(index, name, qual_type, typedefs):
    """The argument expression of one parameter in a null-pointer case."""
    if qual_type in typedefs:
        return f"a.callback<{qual_type}>({index})"
    if qual_type.endswith("*"):
        return f"a.pointer<{qual_type}>({index})"
    if name == "PortIndex":
        return "a.port()"
    return f'a.number<{qual_type}>("{name}")'


def null_cases(exports, typedefs):
    """One row per pointer parameter of every C export: the export, the
    parameter, whether the header marks it optional, and the call with that
    one argument null."""
    out = [f"// {NOTICE}", "//",
           "// Rows of the null-pointer table: {export, parameter, index, optional, call}.",
           "// The call takes a NullArguments, which gives the null pointer at the row's",
           "// index and a guarded buffer (or the test's number, port or callback)",
           "// everywhere else."]
    for e in exports:
        if "::" in e["name"]:
            continue
        pointers = [(i, n) for i, (n, t) in enumerate(e["params"])
                    if t.endswith("*") or t in typedefs]
        for index, name in pointers:
            args = ", ".join(null_argument(i, n, t, typedefs)
                             for i, (n, t) in enumerate(e["params"]))
            call = f"{e['name']}({args})"
            body = f"{call}; return kNoResult;" if e["result"] == "void" else f"return {call};"
            optional = "true" if name in e.get("optional", []) else "false"
            out.append(f'{{"{e["name"]}", "{name}", {index}, {optional}, '
                       f"[](NullArguments& a) -> int {{ {body} }}}},")
    return "\n".join(out) + "\n"


# ---- Cross-checks and the command line -------------------------------------

def check_coverage(exports, python_text, dotnet_text):
    """Each made file covers the export list exactly: a second look, apart
    from how the files were made."""
    problems = []
    py_names = set(re.findall(r'^    "(\w+)": \(', python_text, re.M))
    expected_py = {binding_name(e["name"]) for e in exports}
    if py_names != expected_py:
        problems.append(f"Python names differ: {sorted(py_names ^ expected_py)}")
    entry_points = re.findall(r'DllImport\(Dll, EntryPoint = "([^"]+)"', dotnet_text)
    expected_cs = [e["dll"] for e in exports if e["dll"]]
    if sorted(entry_points) != sorted(expected_cs):
        problems.append(f"C# DLL entry points differ: {sorted(set(entry_points) ^ set(expected_cs))}")
    so_points = re.findall(r'DllImport\(SharedObject, EntryPoint = "([^"]+)"', dotnet_text)
    expected_so = [e["elf"] for e in exports]
    if sorted(so_points) != sorted(expected_so):
        problems.append(f"C# shared-object entry points differ: {sorted(set(so_points) ^ set(expected_so))}")
    if problems:
        raise BindingError("; ".join(problems))


def made_files():
    exports = read_exports(EXPORTS)
    functions, typedefs, constants = header_declarations(HEADER)
    entries = joined(exports, functions)
    version = header_version(HEADER)
    files = {PYTHON_OUT: python_module(entries, typedefs, constants, version),
             DOTNET_OUT: dotnet_file(entries, typedefs, constants, version),
             NULL_CASES_OUT: null_cases(entries, typedefs)}
    check_coverage(entries, files[PYTHON_OUT], files[DOTNET_OUT])
    return files


def main(argv):
    check = "--check" in argv[1:]
    try:
        files = made_files()
    except (BindingError, subprocess.CalledProcessError) as error:
        print(f"FAIL {error}")
        return 1
    stale = 0
    for path, text in files.items():
        relative = path.relative_to(ROOT)
        current = path.read_text(encoding="utf-8") if path.exists() else ""
        if current == text:
            print(f"ok   {relative} is up to date")
            continue
        if check:
            stale += 1
            print(f"FAIL {relative} differs from what the script makes now:")
            sys.stdout.writelines(difflib.unified_diff(
                current.splitlines(True), text.splitlines(True), str(relative), "made now"))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
            print(f"made {relative}")
    if check:
        print(f"{len(files) - stale} passed, {stale} failed")
        if stale:
            print("rerun scripts/generate_bindings.py and commit its output")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
