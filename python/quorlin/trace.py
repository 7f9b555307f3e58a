"""The frame trace: a Python function that sees every frame on the wire."""
from __future__ import annotations

from typing import Callable, Optional

from . import _exports
from ._native import native
from .enums import TraceDirection

DIRECTIONS = {_exports.TraceSent: "sent", _exports.TraceReceived: "received",
              _exports.TraceTimedOut: "timed out", _exports.TraceOverflow: "overflow"}

TraceFunction = Callable[[int, TraceDirection, bytes], None]
_callback = None


def set_frame_trace(function: Optional[TraceFunction]) -> None:
    """function(port_index, direction, data) for every frame sent and every
    reply gathered; None turns the trace off. Passwords are masked (as 00,
    the CRC recomputed) unless native().SetFrameTraceRaw(1) asked for them.
    The function must not call the library, native().FrameTraceMasked()
    excepted."""
    global _callback
    if function is None:
        # A null callback pointer.
        native().SetFrameTrace(_exports.QuorlinFrameTrace(), None)  # type: ignore[call-overload]
        _callback = None
        return

    def report(_context: object, port_index: int, direction: int, data: object,
               length: int) -> None:
        function(port_index, TraceDirection(direction), bytes(data[:length]))  # type: ignore

    # The library keeps only the pointer: the wrapper must live as long.
    callback = _exports.QuorlinFrameTrace(report)
    native().SetFrameTrace(callback, None)
    _callback = callback
