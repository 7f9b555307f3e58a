"""The frame trace: a Python function that sees every frame on the wire."""
from __future__ import annotations

import os
from typing import Callable, Optional, Union

from . import _exports
from ._native import native
from .enums import TraceDirection
from .errors import check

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


def set_frame_trace_raw(raw: bool) -> None:
    """True hands the trace and captures the frames as sent, passwords in
    the clear; False (the default) masks them."""
    native().SetFrameTraceRaw(1 if raw else 0)


def start_frame_capture(path: Union[str, "os.PathLike[str]"]) -> None:
    """Records every link's frames to a new pcapng file at path (owner-only;
    what stood there is replaced), passwords masked, until
    stop_frame_capture(). Wireshark decodes it with tools/wireshark/quorlin.lua.
    ParameterError while a capture runs."""
    check("StartFrameCapture", native().StartFrameCapture(os.fsencode(path)))


def stop_frame_capture() -> None:
    """Ends the capture and completes its file; nothing to do when none runs."""
    check("StopFrameCapture", native().StopFrameCapture())
