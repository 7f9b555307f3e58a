"""Finds and loads the Quorlin library, and gives each export its argument
and result types from the generated table, the first time it is asked for."""
from __future__ import annotations

import ctypes
import os
import platform
import sys
import sysconfig
from pathlib import Path
from typing import Any

from . import _exports

# Where a wheel that carries the library puts it, beside this package.
BUNDLED_DIR = Path(__file__).resolve().parent / "_lib"
ENVIRONMENT_VARIABLE = "QUORLIN_LIBRARY"


def _file_name() -> str:
    if sys.platform == "win32":
        return "Quorlin.dll"
    # The soname: any installed version with the same ABI.
    return f"libquorlin.so.{_exports.VERSION[0]}"


# Debian's multiarch folder by machine and pointer size, for a Python whose
# build does not record its own (conda's, for one).
MULTIARCH_BY_MACHINE = {
    ("x86_64", 8): "x86_64-linux-gnu",
    ("x86_64", 4): "i386-linux-gnu",
    ("i686", 4): "i386-linux-gnu",
    ("aarch64", 8): "aarch64-linux-gnu",
    ("aarch64", 4): "arm-linux-gnueabihf",
    ("armv7l", 4): "arm-linux-gnueabihf",
    ("armv8l", 4): "arm-linux-gnueabihf",
}


def _multiarch() -> str:
    """This Python's multiarch triple (x86_64-linux-gnu), or "" if unknown."""
    recorded = sysconfig.get_config_var("MULTIARCH")
    if recorded:
        return str(recorded)
    key = (platform.machine(), ctypes.sizeof(ctypes.c_void_p))
    return MULTIARCH_BY_MACHINE.get(key, "")


def _install_dirs() -> list[Path]:
    """Where the Debian package and `cmake --install` put the library."""
    if sys.platform == "win32":
        return []
    multiarch = _multiarch()
    dirs = []
    for prefix in ("/usr/local", "/usr"):
        if multiarch:
            dirs.append(Path(prefix, "lib", multiarch))
        dirs.append(Path(prefix, "lib"))
    return dirs


class LibraryNotFoundError(OSError):
    """The library is not where the package looked: the message lists the
    places and says how to point at it."""

    def __init__(self, tried: list[str]) -> None:
        self.tried = tried
        places = "\n".join(f"  {place}" for place in tried)
        example = (_install_dirs() or [Path("C:/Quorlin")])[0] / _file_name()
        super().__init__(
            f"the Quorlin library ({_file_name()}) was not found; looked in:\n{places}\n"
            f"Set {ENVIRONMENT_VARIABLE} to its path, for example "
            f"{ENVIRONMENT_VARIABLE}={example.as_posix()}; after "
            "`sudo cmake --install build` run `sudo ldconfig`; after an install with "
            "--prefix DIR add its lib folder to LD_LIBRARY_PATH.")

    def __str__(self) -> str:
        return str(self.args[0])


def find_library() -> str:
    """The path (or soname) of the library to load, or LibraryNotFoundError.

    In order: $QUORLIN_LIBRARY; the copy a wheel carries beside the package;
    the system's own search (LD_LIBRARY_PATH, rpath, the ldconfig cache);
    the folders of the Debian package and of `cmake --install`."""
    tried = []
    path = os.environ.get(ENVIRONMENT_VARIABLE)
    if path:
        if Path(path).is_file():
            return path
        raise LibraryNotFoundError([f"{ENVIRONMENT_VARIABLE}={path} (no such file)"])
    name = _file_name()
    bundled = BUNDLED_DIR / name
    tried.append(str(bundled))
    if bundled.is_file():
        return str(bundled)
    tried.append(f"{name} through the system's search (LD_LIBRARY_PATH, ldconfig)")
    try:
        ctypes.CDLL(name)
        return name
    except OSError:
        pass
    for folder in _install_dirs():
        candidate = folder / name
        tried.append(str(candidate))
        if candidate.is_file():
            return str(candidate)
    raise LibraryNotFoundError(tried)


class Native:
    """The library's exports as attributes: native.Inventory_G2(...)."""

    def __init__(self, path: str | None = None) -> None:
        if sys.platform == "win32" and ctypes.sizeof(ctypes.c_void_p) != 8:
            raise OSError("Quorlin.dll is x64 only: use a 64-bit Python")
        self.path = path or find_library()
        self._library = ctypes.CDLL(self.path)
        self._windows = sys.platform == "win32"

    def __getattr__(self, name: str) -> Any:
        try:
            restype, argtypes, elf, dll = _exports.EXPORTS[name]
        except KeyError:
            raise AttributeError(f"the library has no export {name}") from None
        symbol = dll if self._windows else elf
        if symbol is None:
            raise AttributeError(f"{name} is not exported on this system")
        function = self._library[symbol]
        function.restype = restype
        function.argtypes = argtypes  # type: ignore[assignment]
        setattr(self, name, function)
        return function

    def has(self, name: str) -> bool:
        """Whether this library has the export (newer exports may be missing)."""
        try:
            getattr(self, name)
            return True
        except AttributeError:
            return False


_native: Native | None = None


def native() -> Native:
    """The loaded library, loaded on first use."""
    global _native
    if _native is None:
        _native = Native()
    return _native
