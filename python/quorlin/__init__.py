"""Python bindings of the Quorlin UHF RFID reader library.

    import quorlin
    with quorlin.Reader.open_tcp("127.0.0.1", 6000) as reader:
        print(reader.info())
        print([epc.hex() for epc in reader.inventory()])

quorlin.native() gives every export with the argument types of the C header;
Reader is a small Pythonic layer over the common ones. Failures raise
QuorlinError (and TagError for a tag's own error), carrying the library's
text for the result.
"""
from ._exports import VERSION_TEXT as __version__
from ._native import Native, native
from .errors import QuorlinError, TagError, result_text, tag_error_text
from .reader import BANKS, ReaderInfo, Reader
from .trace import DIRECTIONS, set_frame_trace


def library_version():
    """The loaded library's version, "MAJOR.MINOR.PATCH"."""
    return native().GetLibraryVersion().decode()


__all__ = ["BANKS", "DIRECTIONS", "Native", "QuorlinError", "Reader", "ReaderInfo", "TagError",
           "library_version", "native", "result_text", "set_frame_trace", "tag_error_text",
           "__version__"]
