"""The reader module's AT command mode (serial links only)."""
from __future__ import annotations

import ctypes

from . import _values
from ._link import Link
from ._values import BytesLike

MAX_PASSTHROUGH_BYTES = 250


class Passthrough(Link):
    """AT mode of a Reader on a serial link."""

    def set_at_mode(self, on: bool) -> None:
        """Enters (True) or leaves (False) the module's AT mode."""
        if not isinstance(on, bool):
            raise TypeError(f"on wants True or False, got {type(on).__name__}")
        self._run("ChangeATMode", int(on))

    def transparent(self, data: BytesLike, parameter: int = 0) -> bytes:
        """Passes 1 to 250 bytes (an AT command line, say) to the module;
        its answer's data."""
        block = _values.data("data", data, 1, MAX_PASSTHROUGH_BYTES)
        length = ctypes.c_ubyte(0)
        answer = (ctypes.c_ubyte * MAX_PASSTHROUGH_BYTES)()
        self._run("TransparentCMD", _values.byte("parameter", parameter), len(block),
                  _values.buffer(block), ctypes.byref(length), answer)
        return bytes(answer[:min(length.value, MAX_PASSTHROUGH_BYTES)])
