"""The frame trace: a Python function that sees every frame on the wire."""
from . import _exports
from ._native import native

DIRECTIONS = {_exports.TraceSent: "sent", _exports.TraceReceived: "received",
              _exports.TraceTimedOut: "timed out", _exports.TraceOverflow: "overflow"}

_callback = None


def set_frame_trace(function):
    """function(port_index, direction, data) for every frame sent and every
    reply gathered; None turns the trace off. Passwords are masked (as 00,
    the CRC recomputed) unless native().SetFrameTraceRaw(1) asked for them."""
    global _callback
    if function is None:
        native().SetFrameTrace(_exports.QuorlinFrameTrace(), None)
        _callback = None
        return

    def report(_context, port_index, direction, data, length):
        function(port_index, direction, bytes(data[:length]))

    # The library keeps only the pointer: the wrapper must live as long.
    callback = _exports.QuorlinFrameTrace(report)
    native().SetFrameTrace(callback, None)
    _callback = callback
