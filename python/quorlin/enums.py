"""Named values for what goes to the reader and what comes back."""
from __future__ import annotations

import enum

from . import _exports


class Result(enum.IntEnum):
    """The library's result codes, and the reader Status values it names."""

    OK = _exports.ResultOk
    NO_DATA = _exports.ResultNoData
    COMM_ERROR = _exports.ResultCommError
    CRC_ERROR = _exports.ResultCrcError
    PORT_OPENED = _exports.ResultPortOpened
    PORT_INVALID = _exports.ResultPortInvalid
    COMMAND_MISMATCH = _exports.ResultCommandMismatch
    PARAMETER_ERROR = _exports.ResultParameterError
    # Reader Status bytes passed through.
    NO_TAG = 0xFB
    TAG_ERROR = 0xFC
    BAD_REQUEST = 0xFD
    UNKNOWN_COMMAND = 0xFE


class Bank(enum.IntEnum):
    """Gen2 memory banks."""

    RESERVED = 0
    EPC = 1
    TID = 2
    USER = 3


class WorkMode(enum.IntEnum):
    """How the reader works: answering only, sending by itself, or sending
    after its trigger input."""

    ANSWER = 0
    ACTIVE = 1
    TRIGGER = 2


class BaudRate(enum.IntEnum):
    """Serial rates, as the baud-rate codes that select them."""

    B9600 = 0
    B19200 = 1
    B38400 = 2
    B57600 = 5
    B115200 = 6

    @property
    def bits_per_second(self) -> int:
        return int(self.name[1:])

    @classmethod
    def of(cls, rate: int | BaudRate) -> BaudRate:
        """The code for a rate in bit/s (9600 ... 115200), or a code itself."""
        if isinstance(rate, BaudRate):
            return rate
        for member in cls:
            if member.bits_per_second == rate:
                return member
        rates = ", ".join(str(m.bits_per_second) for m in cls)
        raise ValueError(f"baud wants one of {rates}, got {rate!r}")


class Region(enum.IntEnum):
    """Frequency bands. The two region bytes carry the band in their top two
    bits (the first byte's are the band's high bits) and the highest and the
    lowest channel in their low six bits."""

    USER = 0
    CHINA = 1
    US = 2
    KOREA = 3
    EU = 4

    @property
    def first_mhz(self) -> float:
        return _BANDS[self][0]

    @property
    def step_mhz(self) -> float:
        return _BANDS[self][1]

    @property
    def channels(self) -> int:
        return _BANDS[self][2]

    def mhz(self, channel: int) -> float:
        """The frequency of a channel of this band."""
        return round(self.first_mhz + channel * self.step_mhz, 3)


# First channel's frequency, channel spacing (MHz) and number of channels.
_BANDS = {
    Region.USER: (902.6, 0.4, 64),
    Region.CHINA: (920.125, 0.25, 20),
    Region.US: (902.75, 0.5, 50),
    Region.KOREA: (917.1, 0.2, 32),
    Region.EU: (865.1, 0.2, 15),
}
# The low six bits of a region byte: a channel number.
CHANNEL_BITS = 0x3F


class LockArea(enum.IntEnum):
    """What a Gen2 lock acts on: the first lock byte."""

    KILL_PASSWORD = 0
    ACCESS_PASSWORD = 1
    EPC = 2
    TID = 3
    USER = 4


class LockState(enum.IntEnum):
    """What a Gen2 lock makes of its area: the second lock byte."""

    OPEN = 0
    PERMANENTLY_OPEN = 1
    LOCKED = 2
    PERMANENTLY_LOCKED = 3


class Condition6B(enum.IntEnum):
    """How an ISO 18000-6B group select compares tag memory."""

    EQUAL = 0
    NOT_EQUAL = 1
    GREATER = 2
    LESS = 3


class TraceDirection(enum.IntEnum):
    """What a frame-trace report holds."""

    SENT = _exports.TraceSent
    RECEIVED = _exports.TraceReceived
    TIMED_OUT = _exports.TraceTimedOut
    OVERFLOW = _exports.TraceOverflow
