#!/usr/bin/env bash
# Packs the C# binding and every native library into Quorlin.VERSION.nupkg
# with Debian's nuget, then checks its layout: the managed assembly in
# lib/net45, Quorlin.dll for win-x64 and libquorlin.so.0 for linux-x64,
# linux-arm64 and linux-arm under runtimes/RID/native, each of its machine.
#
# Usage: pack.sh SOURCE_DIR OUT_DIR WINDOWS_BUILD AMD64_BUILD AARCH64_BUILD ARMHF_BUILD
set -euo pipefail
source=$1 out=$2 windows=$3 amd64=$4 aarch64=$5 armhf=$6
version=$(sed -n 's/^#define QUORLIN_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\)$/\2/p' "$source/api/quorlin.h" |
  paste -sd.)
stage=$(mktemp -d "${TMPDIR:-/tmp}/quorlin-nuget.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/lib/net45" "$out"
mcs -target:library -warnaserror+ -out:"$stage/lib/net45/Quorlin.Net.dll" \
  "$source/bindings/dotnet/NativeMethods.cs" "$source/bindings/dotnet/Reader.cs"
place() { mkdir -p "$stage/runtimes/$1/native" && cp -L "$2" "$stage/runtimes/$1/native/$3"; }
place win-x64 "$windows/bin/Quorlin.dll" Quorlin.dll
place linux-x64 "$amd64/lib/libquorlin.so.0" libquorlin.so.0
place linux-arm64 "$aarch64/lib/libquorlin.so.0" libquorlin.so.0
place linux-arm "$armhf/lib/libquorlin.so.0" libquorlin.so.0
sed "s/@VERSION@/$version/" "$source/packaging/nuget/Quorlin.nuspec.in" >"$stage/Quorlin.nuspec"
HOME=$stage nuget pack "$stage/Quorlin.nuspec" -BasePath "$stage" -OutputDirectory "$out" \
  -NoPackageAnalysis -NonInteractive >/dev/null
package=$out/Quorlin.$version.nupkg

# The layout, read back from the package, with each native file's machine.
python3 - "$package" <<'PY'
import sys, zipfile
expected = {
    "lib/net45/Quorlin.Net.dll": None,
    "runtimes/win-x64/native/Quorlin.dll": b"PE\0\0d\x86",
    "runtimes/linux-x64/native/libquorlin.so.0": 0x3E,
    "runtimes/linux-arm64/native/libquorlin.so.0": 0xB7,
    "runtimes/linux-arm/native/libquorlin.so.0": 0x28,
}
with zipfile.ZipFile(sys.argv[1]) as z:
    names = {n for n in z.namelist() if not n.endswith("/")}
    passed = failed = 0
    def check(what, ok):
        global passed, failed
        print(("ok   " if ok else "FAIL ") + what)
        passed, failed = passed + ok, failed + (not ok)
    check("Quorlin.nuspec at the root", "Quorlin.nuspec" in names)
    for name, machine in expected.items():
        present = name in names
        if present and isinstance(machine, int):
            head = z.read(name)[:20]
            present = head[:4] == b"\x7fELF" and head[18] == machine
        elif present and machine is not None:
            data = z.read(name)
            pe = int.from_bytes(data[0x3C:0x40], "little")
            present = data[pe:pe + 6] == machine
        check(f"{name}, built for its machine", present)
    stray = sorted(n for n in names if n.startswith(("lib/", "runtimes/")) and n not in expected)
    check("nothing else under lib/ and runtimes/" + (f" ({stray})" if stray else ""), not stray)
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
PY
