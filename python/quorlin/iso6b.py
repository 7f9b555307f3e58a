"""ISO 18000-6B tags: inventory, byte read and write, lock."""
from __future__ import annotations

import ctypes
from typing import Optional, Union

from . import _values
from ._link import Link
from ._native import native
from ._values import BytesLike
from .enums import Condition6B, Result
from .errors import TagError, check

UID_BYTES = 8
# A group select compares 8 bytes; its reply holds at most 248 bytes of UIDs.
COMPARE_BYTES = 8
MAX_UID_BYTES = 248
# One reply carries at most 250 bytes; a write request at most 242.
MAX_READ_BYTES = 250
MAX_WRITE_BYTES = 242


class Iso6B(Link):
    """ISO 18000-6B commands of a Reader."""

    def inventory_6b_single(self) -> Optional[bytes]:
        """The first 6B tag's ten leading bytes (its UID first), or None."""
        first = ctypes.c_ubyte(0)
        data = (ctypes.c_ubyte * 10)()
        result = self._raw("InventorySingle_6B", ctypes.byref(first), data)
        if result == Result.NO_TAG:
            return None
        check("InventorySingle_6B", result)
        return bytes(data)

    def inventory_6b(self, condition: Union[Condition6B, str, int] = Condition6B.EQUAL,
                     address: int = 0, byte_mask: int = 0,
                     compare: BytesLike = bytes(COMPARE_BYTES)) -> list[bytes]:
        """The UIDs of the 6B tags a group select picks: the tag bytes from
        address on, those byte_mask marks (bit 7 the first), compared with compare."""
        how = _values.named("condition", Condition6B, condition)
        start = _values.byte("address", address)
        marks = _values.byte("byte_mask", byte_mask)
        against = _values.data("compare", compare, COMPARE_BYTES, COMPARE_BYTES)
        first, count = ctypes.c_ubyte(0), ctypes.c_int(0)
        data = (ctypes.c_ubyte * MAX_UID_BYTES)()
        self._ensure_open("InventoryMultiple_6B")
        result = native().InventoryMultiple_6B(
            ctypes.byref(self._address), int(how), start, marks, _values.buffer(against),
            ctypes.byref(first), data, ctypes.byref(count), self.port_index)
        if result == Result.NO_TAG:
            return []
        check("InventoryMultiple_6B", result)
        tags = min(count.value, MAX_UID_BYTES // UID_BYTES)
        return [bytes(data[i * UID_BYTES:(i + 1) * UID_BYTES]) for i in range(tags)]

    def read_6b(self, uid: BytesLike, address: int = 0, count: int = 8) -> bytes:
        """count bytes (1 to 250) of a 6B tag's memory from address (0 to 255)."""
        tag = _values.data("uid", uid, UID_BYTES, UID_BYTES)
        start = _values.byte("address", address)
        size = _values.integer("count", count, 1, MAX_READ_BYTES)
        data = (ctypes.c_ubyte * size)()
        self._tag_6b("ReadData_6B", _values.buffer(tag), start, size, data)
        return bytes(data)

    def write_6b(self, uid: BytesLike, address: int, data: BytesLike) -> None:
        """Writes 1 to 242 bytes to a 6B tag's memory from address (0 to 255)."""
        tag = _values.data("uid", uid, UID_BYTES, UID_BYTES)
        start = _values.byte("address", address)
        content = _values.data("data", data, 1, MAX_WRITE_BYTES)
        written = ctypes.c_ubyte(0)
        self._tag_6b("WriteData_6B", _values.buffer(tag), start, _values.buffer(content),
                     len(content), ctypes.byref(written))

    def lock_6b(self, uid: BytesLike, address: int) -> None:
        """Locks the byte at address (0 to 255) for good."""
        tag = _values.data("uid", uid, UID_BYTES, UID_BYTES)
        self._tag_6b("Lock_6B", _values.buffer(tag), _values.byte("address", address))

    def is_locked_6b(self, uid: BytesLike, address: int) -> bool:
        """Whether the byte at address (0 to 255) is locked."""
        tag = _values.data("uid", uid, UID_BYTES, UID_BYTES)
        state = ctypes.c_ubyte(0)
        self._tag_6b("CheckLock_6B", _values.buffer(tag), _values.byte("address", address),
                     ctypes.byref(state))
        return state.value != 0

    def _tag_6b(self, function: str, *args: object) -> None:
        tag_error = ctypes.c_int(-1)
        result = self._raw(function, *args, ctypes.byref(tag_error))
        if result == TagError.STATUS:
            raise TagError(function, tag_error.value)
        check(function, result)
