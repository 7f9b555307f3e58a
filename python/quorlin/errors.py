"""Exceptions that carry the result and the library's text for it."""
from __future__ import annotations

from typing import Optional

from ._native import native
from .enums import Result


def result_text(result: int) -> str:
    """GetResultText: "ResultCommError (0x30): ...", "reader status 0xFB: ..."."""
    return str(native().GetResultText(result).decode())


def tag_error_text(code: int) -> str:
    """GetTagErrorText: "tag error 0x04: memory locked"."""
    return str(native().GetTagErrorText(code).decode())


class QuorlinError(Exception):
    """A call that did not succeed.

    function is the export that failed, result its result code or the
    reader's Status, text the library's words for it."""

    function: str
    result: int
    text: str
    # A failed open: the OS error number the library reports, when it does.
    system_error: Optional[int] = None

    def __new__(cls, *args: object, **kwargs: object) -> QuorlinError:
        # OSError-derived kinds would read (function, result) as errno and
        # strerror; every kind keeps its own message instead.
        return super().__new__(cls)

    def __init__(self, function: str, result: int, text: str | None = None) -> None:
        self.function = function
        self.result = result
        self.text = result_text(result) if text is None else text
        Exception.__init__(self, f"{function}: {self.text}")

    def __str__(self) -> str:
        return str(self.args[0])


class ReaderTimeoutError(QuorlinError, TimeoutError):
    """No complete reply in time (ResultCommError on a command)."""


class ReaderConnectionError(QuorlinError, ConnectionError):
    """The link could not be opened, or is not open (ResultCommError on an
    open, ResultPortOpened, ResultPortInvalid)."""


class ReaderClosedError(ReaderConnectionError):
    """The Reader was closed: it sends nothing more."""

    def __init__(self, function: str) -> None:
        super().__init__(function, Result.PORT_INVALID, "the reader is closed")


class ReplyError(QuorlinError):
    """A reply that fails its checks: a wrong CRC or another command's echo."""


class ParameterError(QuorlinError, ValueError):
    """The library refused an argument; nothing was sent."""


class ReaderStatusError(QuorlinError):
    """The reader answered with a Status other than success."""


class NoTagError(ReaderStatusError):
    """No tag answered (reader Status 0xFB)."""


class TagError(ReaderStatusError):
    """The tag answered with an error (reader Status 0xFC): tag_error is its code."""

    STATUS = Result.TAG_ERROR
    tag_error: int

    def __init__(self, function: str, code: int) -> None:
        self.tag_error = code
        super().__init__(function, self.STATUS, tag_error_text(code))


_KINDS: dict[int, type[QuorlinError]] = {
    Result.COMM_ERROR: ReaderTimeoutError,
    Result.PORT_OPENED: ReaderConnectionError,
    Result.PORT_INVALID: ReaderConnectionError,
    Result.CRC_ERROR: ReplyError,
    Result.COMMAND_MISMATCH: ReplyError,
    Result.PARAMETER_ERROR: ParameterError,
    Result.NO_TAG: NoTagError,
}


def error_for(function: str, result: int, opening: bool = False) -> QuorlinError:
    """The exception for a failed result."""
    if opening and result == Result.COMM_ERROR:
        return ReaderConnectionError(function, result)
    kind = _KINDS.get(result)
    if kind is None:
        kind = ReaderStatusError if 0 < result <= 0xFF else QuorlinError
    return kind(function, result)


def check(function: str, result: int, ok: tuple[int, ...] = (Result.OK,)) -> int:
    """Raises the exception for result unless it is one of ok; gives result."""
    if result not in ok:
        raise error_for(function, result)
    return result
