"""Exceptions that carry the library's text for a result."""
from ._native import native


def result_text(result):
    """GetResultText: "ResultCommError (0x30): ...", "reader status 0xFB: ..."."""
    return native().GetResultText(result).decode()


def tag_error_text(code):
    """GetTagErrorText: "tag error 0x04: memory locked"."""
    return native().GetTagErrorText(code).decode()


class QuorlinError(Exception):
    """A call that did not succeed: its result code or reader Status."""

    def __init__(self, function, result):
        self.function = function
        self.result = result
        super().__init__(f"{function}: {result_text(result)}")


class TagError(QuorlinError):
    """The tag answered with an error (reader Status 0xFC): its code."""

    STATUS = 0xFC

    def __init__(self, function, code):
        self.function = function
        self.result = self.STATUS
        self.tag_error = code
        Exception.__init__(self, f"{function}: {tag_error_text(code)}")
