"""What a reader in an autonomous mode sends by itself, and its tag-record buffer."""
from __future__ import annotations

import ctypes
import time
from dataclasses import dataclass
from typing import Iterator, Optional

from ._link import Link
from ._native import native
from .enums import Result
from .errors import check
from .frames import Frame, split_frames

# ReadActiveModeData fills at most 8000 bytes (TCP; 1000 on serial).
ACTIVE_BUFFER = 8000
RECORD_BUFFER = 6000
# TCP PortIndex values start here.
FIRST_TCP_INDEX = 1024
# How long a serial link with nothing waiting is left before the next look.
IDLE_SECONDS = 0.02
# A record: eleven leading bytes, a count byte, then that many bytes.
RECORD_HEAD = 11


@dataclass(frozen=True)
class TagRecord:
    """A record of the reader's tag-record buffer. The simulator's: antenna,
    first-seen clock (6 bytes), times seen (2, high first), signal, 0x00;
    then the EPC as data."""

    raw: bytes

    @property
    def leading(self) -> bytes:
        return self.raw[:RECORD_HEAD]

    @property
    def data(self) -> bytes:
        return self.raw[RECORD_HEAD + 1:]


def split_tag_records(raw: bytes) -> list[TagRecord]:
    """The whole records laid end to end in raw; a cut one at the end is left out."""
    found, at = [], 0
    while at + RECORD_HEAD + 1 <= len(raw):
        end = at + RECORD_HEAD + 1 + raw[at + RECORD_HEAD]
        if end > len(raw):
            break
        found.append(TagRecord(raw[at:end]))
        at = end
    return found


class Active(Link):
    """Active-mode listening and the tag-record buffer of a Reader."""

    def listen(self, seconds: Optional[float] = None) -> Iterator[Frame]:
        """The frames the reader sends by itself, as they come: for seconds,
        or until the iterator is dropped (or, on TCP, the reader closes)."""
        deadline = None if seconds is None else time.monotonic() + seconds
        data = (ctypes.c_ubyte * ACTIVE_BUFFER)()
        count = ctypes.c_int(0)
        pending = b""
        while deadline is None or time.monotonic() < deadline:
            self._ensure_open("ReadActiveModeData")
            count.value = 0
            result = native().ReadActiveModeData(data, ctypes.byref(count), self.port_index)
            if result == Result.OK:
                pending += bytes(data[:count.value])
            elif result == Result.NO_DATA:
                if self.port_index >= FIRST_TCP_INDEX:
                    return  # the reader closed the connection
                time.sleep(IDLE_SECONDS)
            elif result != Result.COMM_ERROR:  # TCP: nothing within 1 s
                check("ReadActiveModeData", result)
            frames, pending = split_frames(pending)
            yield from frames

    def tag_buffer(self) -> list[TagRecord]:
        """The records in the reader's tag-record buffer; it keeps them."""
        records = (ctypes.c_ubyte * RECORD_BUFFER)()
        size = ctypes.c_int(0)
        self._run("GetTagBufferInfo", records, ctypes.byref(size))
        return split_tag_records(bytes(records[:min(size.value, RECORD_BUFFER)]))

    def clear_tag_buffer(self) -> None:
        """Empties the reader's tag-record buffer."""
        self._run("ClearTagBuffer")
