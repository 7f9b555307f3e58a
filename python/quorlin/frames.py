"""Frames that a reader sends by itself, found in the raw bytes of a link."""
from __future__ import annotations

from dataclasses import dataclass

from . import _values
from ._native import native

# A reply frame: Len, Adr, reCmd, Status, data, CRC low, CRC high; Len
# counts the bytes behind it, so the shortest frame has Len 5.
MIN_LEN = 5
HEAD_BYTES = 4
CRC_BYTES = 2


@dataclass(frozen=True)
class Frame:
    """One whole frame with a good CRC."""

    raw: bytes

    @property
    def address(self) -> int:
        return self.raw[1]

    @property
    def command(self) -> int:
        return self.raw[2]

    @property
    def status(self) -> int:
        return self.raw[3]

    @property
    def data(self) -> bytes:
        return self.raw[HEAD_BYTES:-CRC_BYTES]


def crc_ok(frame: bytes) -> bool:
    """Whether the frame's last two bytes are the CRC of the rest."""
    # CheckCRC writes the two bytes behind the frame: give it room.
    work = _values.buffer(frame, len(frame) + CRC_BYTES)
    return bool(native().CheckCRC(work, len(frame)) == 0)


def split_frames(stream: bytes) -> tuple[list[Frame], bytes]:
    """The whole frames at the front of stream, and what is left to wait for.

    Bytes that start no frame with a good CRC are passed over, so a frame
    cut at either end, or a stray byte, costs only itself."""
    frames, at = [], 0
    while at < len(stream):
        length = stream[at]
        if length < MIN_LEN:
            at += 1
            continue
        end = at + length + 1
        if end > len(stream):
            # A frame still coming, or a stray byte: a whole good frame
            # behind it shows which.
            later = _next_whole_frame(stream, at + 1)
            if later is None:
                break
            at = later
            continue
        candidate = stream[at:end]
        if crc_ok(candidate):
            frames.append(Frame(candidate))
            at = end
        else:
            at += 1
    return frames, stream[at:]


def _next_whole_frame(stream: bytes, start: int) -> int | None:
    """Where the first whole frame with a good CRC at or after start begins."""
    for at in range(start, len(stream)):
        end = at + stream[at] + 1
        if stream[at] >= MIN_LEN and end <= len(stream) and crc_ok(stream[at:end]):
            return at
    return None
