"""What every family's methods share: the link they run on."""
from __future__ import annotations

import ctypes
from typing import Any

from ._native import native
from .errors import ReaderClosedError, TagError, check


class Link:
    """An open link to a reader: its PortIndex and the reader's address."""

    port_index: int
    _address: ctypes.c_ubyte
    _closed: bool

    @property
    def address(self) -> int:
        """The reader's bus address, as the last reply gave it."""
        return self._address.value

    @property
    def closed(self) -> bool:
        return self._closed

    def _ensure_open(self, function: str) -> None:
        if self._closed:
            raise ReaderClosedError(function)

    def _raw(self, function: str, *args: Any) -> int:
        """Calls the export with the address first and the index last."""
        self._ensure_open(function)
        return int(getattr(native(), function)(ctypes.byref(self._address), *args,
                                                self.port_index))

    def _run(self, function: str, *args: Any, ok: tuple[int, ...] = (0,)) -> int:
        """As _raw, raising for any result but ok."""
        return check(function, self._raw(function, *args), ok)

    def _run_tag(self, function: str, *args: Any) -> None:
        """A tag command: the tag-error output comes last before the index."""
        tag_error = ctypes.c_int(-1)
        result = self._raw(function, *args, ctypes.byref(tag_error))
        if result == TagError.STATUS:
            raise TagError(function, tag_error.value)
        check(function, result)
