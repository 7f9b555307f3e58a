"""Loads the Quorlin library and gives each export its argument and result
types from the generated table, the first time it is asked for."""
import ctypes
import ctypes.util
import os
import sys

from . import _exports


def _library_path():
    path = os.environ.get("QUORLIN_LIBRARY")
    if path:
        return path
    if sys.platform == "win32":
        return "Quorlin.dll"
    return ctypes.util.find_library("quorlin") or "libquorlin.so.0"


class Native:
    """The library's exports as attributes: native.Inventory_G2(...)."""

    def __init__(self, path=None):
        if sys.platform == "win32" and ctypes.sizeof(ctypes.c_void_p) != 8:
            raise OSError("Quorlin.dll is x64 only: use a 64-bit Python")
        self._library = ctypes.CDLL(path or _library_path())
        self._windows = sys.platform == "win32"

    def __getattr__(self, name):
        try:
            restype, argtypes, elf, dll = _exports.EXPORTS[name]
        except KeyError:
            raise AttributeError(f"the library has no export {name}") from None
        symbol = dll if self._windows else elf
        if symbol is None:
            raise AttributeError(f"{name} is not exported on this system")
        function = self._library[symbol]
        function.restype = restype
        function.argtypes = argtypes
        setattr(self, name, function)
        return function


_native = None


def native():
    """The loaded library, loaded on first use."""
    global _native
    if _native is None:
        _native = Native()
    return _native
