"""The package's build backend (PEP 517 and PEP 660), standard library only,
so that `pip install --no-index ./python` works in a plain venv.

A wheel can carry the native library for its platform:
    pip wheel --no-index --config-settings native-library=PATH ./python
(or QUORLIN_WHEEL_LIBRARY=PATH); it lands beside the package in
quorlin/_lib/, and the wheel is tagged for the platform the library was
built for, as its ELF or PE header says (a cross-built library gives its
own platform's wheel). --config-settings platform-tag=TAG names another tag
for the same machine (manylinux_2_31_x86_64)."""
from __future__ import annotations

import base64
import hashlib
import io
import os
import re
import tarfile
import time
import zipfile
from pathlib import Path
from typing import Any, Literal

ROOT = Path(__file__).resolve().parent.parent
PACKAGE = "quorlin"
SUMMARY = "Python bindings of the Quorlin UHF RFID reader driver library"
REQUIRES_PYTHON = ">=3.9"
LICENSE = "MIT"
# Where the package looks for a library that a wheel carries.
BUNDLED_DIR = "_lib"
# Files of a wheel or an sdist get this time: builds repeat byte for byte.
FIXED_TIME = (2020, 1, 1, 0, 0, 0)


def _version() -> str:
    text = (ROOT / PACKAGE / "_exports.py").read_text()
    found = re.search(r'^VERSION_TEXT = "([^"]+)"', text, re.M)
    if found is None:
        raise RuntimeError(f"no VERSION_TEXT in {PACKAGE}/_exports.py")
    return found.group(1)


def _soname_major() -> str:
    return _version().split(".")[0]


def _metadata() -> str:
    readme = (ROOT / "README.md").read_text()
    return (f"Metadata-Version: 2.1\nName: {PACKAGE}\nVersion: {_version()}\n"
            f"Summary: {SUMMARY}\nLicense: {LICENSE}\nRequires-Python: {REQUIRES_PYTHON}\n"
            f"Description-Content-Type: text/markdown\n\n{readme}")


def _sources() -> list[Path]:
    folder = ROOT / PACKAGE
    return sorted(p for p in folder.iterdir() if p.is_file() and p.suffix in (".py", ".typed"))


def _setting(config_settings: dict[str, Any] | None, key: str, variable: str) -> str | None:
    value = (config_settings or {}).get(key) or os.environ.get(variable)
    return str(value) if value else None


def _native_library(config_settings: dict[str, Any] | None) -> tuple[str, bytes] | None:
    path = _setting(config_settings, "native-library", "QUORLIN_WHEEL_LIBRARY")
    if path is None:
        return None
    source = Path(path).resolve()
    if not source.is_file():
        raise FileNotFoundError(f"native-library: no file {source} (give an absolute path: pip "
                                "runs the backend in the package folder)")
    data = source.read_bytes()
    # The file's kind, whatever its name: a DLL, or the soname.
    name = "Quorlin.dll" if data[:2] == PE_MAGIC else f"libquorlin.so.{_soname_major()}"
    return name, data


# ELF header: magic, then EI_CLASS (1: 32-bit, 2: 64-bit) and EI_DATA (1:
# little-endian, 2: big-endian); e_type at 16 (ET_DYN 3: a shared object);
# e_machine at 18, both in the file's byte order.
ELF_MAGIC = b"\x7fELF"
ELF_HEADER_SIZE = 20
ELF_TYPE_SHARED = 3
# (e_machine, EI_CLASS, EI_DATA): the wheel platform's machine.
ELF_MACHINES = {
    (62, 2, 1): "x86_64",
    (3, 1, 1): "i686",
    (183, 2, 1): "aarch64",
    (40, 1, 1): "armv7l",
    (243, 2, 1): "riscv64",
    (21, 2, 1): "ppc64le",
    (22, 2, 2): "s390x",
}
# PE: "MZ", the offset of the "PE\0\0" signature at 0x3C (4 bytes, little
# endian), the COFF header's Machine right after the signature.
PE_MAGIC = b"MZ"
PE_OFFSET_AT = 0x3C
PE_SIGNATURE = b"PE\0\0"
PE_MACHINES = {0x8664: "win_amd64", 0xAA64: "win_arm64", 0x014C: "win32"}


def library_platform(data: bytes) -> str | None:
    """The wheel platform that a shared library was built for, from its
    header (linux_x86_64, win_amd64), or None for a machine not in the
    tables; ValueError for a file that is no ELF shared object or PE file."""
    if data[:4] == ELF_MAGIC and len(data) >= ELF_HEADER_SIZE:
        order: Literal["little", "big"] = "big" if data[5] == 2 else "little"
        if data[5] not in (1, 2) or int.from_bytes(data[16:18], order) != ELF_TYPE_SHARED:
            raise ValueError("native-library: an ELF file that is not a shared library")
        machine = int.from_bytes(data[18:20], order)
        arch = ELF_MACHINES.get((machine, data[4], data[5]))
        return f"linux_{arch}" if arch else None
    if data[:2] == PE_MAGIC and len(data) >= PE_OFFSET_AT + 4:
        at = int.from_bytes(data[PE_OFFSET_AT:PE_OFFSET_AT + 4], "little")
        if data[at:at + 4] == PE_SIGNATURE and len(data) >= at + 6:
            return PE_MACHINES.get(int.from_bytes(data[at + 4:at + 6], "little"))
    raise ValueError("native-library: neither an ELF shared library nor a Windows DLL")


def _same_machine(tag: str, platform: str) -> bool:
    """Whether a given tag names the platform's OS and machine
    (manylinux_2_31_x86_64 names linux_x86_64)."""
    system, machine = platform.split("_", 1)
    return tag == platform or (system == "linux" and "linux" in tag and tag.endswith("_" + machine))


def _platform_tag(config_settings: dict[str, Any] | None, library: tuple[str, bytes]) -> str:
    tag = _setting(config_settings, "platform-tag", "QUORLIN_WHEEL_PLATFORM")
    platform = library_platform(library[1])
    if platform and tag and not _same_machine(tag, platform):
        raise ValueError(f"platform-tag {tag} does not match the native library, which was "
                         f"built for {platform}")
    if tag:
        return tag
    if platform:
        return platform
    raise ValueError("native-library: a machine this backend does not know; name its wheel "
                     "platform with --config-settings platform-tag=TAG")


def _record_line(name: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


class _Wheel:
    def __init__(self, path: Path) -> None:
        self.zip = zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED)
        self.records: list[str] = []

    def add(self, name: str, data: bytes, executable: bool = False) -> None:
        info = zipfile.ZipInfo(name, FIXED_TIME)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = (0o755 if executable else 0o644) << 16
        self.zip.writestr(info, data)
        self.records.append(_record_line(name, data))

    def close(self, dist_info: str) -> None:
        record = f"{dist_info}/RECORD"
        self.records.append(f"{record},,")
        info = zipfile.ZipInfo(record, FIXED_TIME)
        info.external_attr = 0o644 << 16
        self.zip.writestr(info, "\n".join(self.records) + "\n")
        self.zip.close()


def _dist_info() -> str:
    return f"{PACKAGE}-{_version()}.dist-info"


def _build(wheel_directory: str, config_settings: dict[str, Any] | None, editable: bool) -> str:
    library = None if editable else _native_library(config_settings)
    tag = f"py3-none-{_platform_tag(config_settings, library)}" if library else "py3-none-any"
    name = f"{PACKAGE}-{_version()}-{tag}.whl"
    wheel = _Wheel(Path(wheel_directory) / name)
    if editable:
        # A path entry: the installed package is the source folder itself.
        wheel.add(f"__editable__.{PACKAGE}.pth", f"{ROOT}\n".encode())
    else:
        for source in _sources():
            wheel.add(f"{PACKAGE}/{source.name}", source.read_bytes())
        if library:
            wheel.add(f"{PACKAGE}/{BUNDLED_DIR}/{library[0]}", library[1], executable=True)
    info = _dist_info()
    wheel.add(f"{info}/METADATA", _metadata().encode())
    wheel.add(f"{info}/WHEEL", (f"Wheel-Version: 1.0\nGenerator: quorlin_build\n"
                                f"Root-Is-Purelib: {'false' if library else 'true'}\n"
                                f"Tag: {tag}\n").encode())
    wheel.close(info)
    return name


# ---- the hooks ---------------------------------------------------------------

def get_requires_for_build_wheel(config_settings: dict[str, Any] | None = None) -> list[str]:
    return []


def get_requires_for_build_sdist(config_settings: dict[str, Any] | None = None) -> list[str]:
    return []


def get_requires_for_build_editable(config_settings: dict[str, Any] | None = None) -> list[str]:
    return []


def build_wheel(wheel_directory: str, config_settings: dict[str, Any] | None = None,
                metadata_directory: str | None = None) -> str:
    return _build(wheel_directory, config_settings, editable=False)


def build_editable(wheel_directory: str, config_settings: dict[str, Any] | None = None,
                   metadata_directory: str | None = None) -> str:
    return _build(wheel_directory, config_settings, editable=True)


def build_sdist(sdist_directory: str, config_settings: dict[str, Any] | None = None) -> str:
    base = f"{PACKAGE}-{_version()}"
    name = f"{base}.tar.gz"
    files = [ROOT / "pyproject.toml", ROOT / "README.md", Path(__file__).resolve(), *_sources()]
    with tarfile.open(Path(sdist_directory) / name, "w:gz", format=tarfile.PAX_FORMAT) as tar:
        def add(arcname: str, data: bytes) -> None:
            info = tarfile.TarInfo(f"{base}/{arcname}")
            info.size = len(data)
            info.mtime = int(time.mktime(FIXED_TIME + (0, 0, -1)))
            info.mode = 0o644
            tar.addfile(info, io.BytesIO(data))
        for path in files:
            add(path.relative_to(ROOT).as_posix(), path.read_bytes())
        add("PKG-INFO", _metadata().encode())
    return name
