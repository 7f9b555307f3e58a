"""The reader's own Gen2 inventory buffer: inventory into it, read it out."""
from __future__ import annotations

import ctypes
from typing import Optional

from . import _values
from ._link import Link
from ._native import native
from ._target import MaskLike, select_block
from ._values import BytesLike
from .errors import check
from .gen2 import DEFAULT_Q, DEFAULT_SESSION, MAX_Q, MAX_SESSION, RECORD_BUFFER, split_records

# A buffer read ends with a frame of Status 1.
BUFFER_READ_DONE = (1,)


class Gen2Buffer(Link):
    """The reader-side inventory buffer of a Reader."""

    def buffer_inventory(self, q: int = DEFAULT_Q, session: int = DEFAULT_SESSION,
                         mask: Optional[MaskLike] = None, pair: Optional[BytesLike] = None,
                         triple: Optional[BytesLike] = None) -> tuple[int, int]:
        """Inventories into the reader's buffer: the reply's two counts (the
        simulator: records now buffered, tags this inventory saw)."""
        q = _values.integer("q", q, 0, MAX_Q)
        session = _values.integer("session", session, 0, MAX_SESSION)
        bank, address, bits, data, mask_on = select_block(mask)
        two = _values.data("pair", pair, 2, 2) if pair is not None else b"\0\0"
        three = _values.data("triple", triple, 3, 3) if triple is not None else b"\0\0\0"
        first, second = ctypes.c_int(0), ctypes.c_int(0)
        self._ensure_open("InventoryBuffer_G2")
        result = native().InventoryBuffer_G2(
            ctypes.byref(self._address), q, session, bank, address, bits, data, mask_on, two[0],
            two[1], int(pair is not None), three[0], three[1], three[2], int(triple is not None),
            ctypes.byref(first), ctypes.byref(second), self.port_index)
        check("InventoryBuffer_G2", result)
        return first.value, second.value

    def buffer_read(self) -> list[bytes]:
        """The records in the reader's buffer, as EPCs; the buffer keeps them."""
        size, count = ctypes.c_int(0), ctypes.c_int(0)
        records = (ctypes.c_ubyte * RECORD_BUFFER)()
        self._ensure_open("ReadBuffer_G2")
        result = native().ReadBuffer_G2(ctypes.byref(self._address), ctypes.byref(size),
                                        ctypes.byref(count), records, self.port_index)
        check("ReadBuffer_G2", result, BUFFER_READ_DONE)
        return split_records(bytes(records[:min(size.value, RECORD_BUFFER)]))

    def buffer_count(self) -> int:
        """The number of records in the reader's buffer."""
        count = ctypes.c_int(0)
        self._run("GetBufferCnt_G2", ctypes.byref(count))
        return count.value

    def buffer_clear(self) -> None:
        """Empties the reader's buffer."""
        self._run("ClearBuffer_G2")

    def set_save_length(self, length: int) -> None:
        """Sets the reader's save-length byte (0 to 255)."""
        self._run("SetSaveLen", _values.byte("length", length))

    def save_length(self) -> int:
        """The reader's save-length byte."""
        value = ctypes.c_ubyte(0)
        self._run("GetSaveLen", ctypes.byref(value))
        return value.value
