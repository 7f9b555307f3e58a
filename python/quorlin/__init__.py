"""Python bindings of the Quorlin UHF RFID reader library.

    import quorlin
    with quorlin.Reader.open_tcp("127.0.0.1", 6000) as reader:
        print(reader.info())
        for epc in reader.inventory():
            print(epc.hex().upper(), reader.read(epc, quorlin.Bank.TID, 0, 4).hex())

Reader covers every family: Gen2 (inventory, memory, lock, kill, privacy,
EAS, Monza 4QT, the reader-side buffer), ISO 18000-6B, the settings, work
mode and active-mode listening, the tag-record buffer, calibration and AT
mode. Arguments are checked before anything is sent. Failures raise a
QuorlinError kind carrying the result and the library's text for it.
quorlin.native() gives every export with the argument types of the C header.
"""
from ._exports import VERSION_TEXT as __version__
from ._native import LibraryNotFoundError, Native, find_library, native
from ._target import Mask
from .active import TagRecord
from .enums import (BaudRate, Bank, Condition6B, LockArea, LockState, Region, Result,
                    TraceDirection, WorkMode)
from .errors import (NoTagError, ParameterError, QuorlinError, ReaderClosedError,
                     ReaderConnectionError, ReaderStatusError, ReaderTimeoutError, ReplyError,
                     TagError, result_text, tag_error_text)
from .frames import Frame, split_frames
from .reader import BANKS, Reader, ReaderInfo, set_usb_driver_directory
from .settings import RegionSetting, SystemParameters, set_serial_number_guard
from .trace import (DIRECTIONS, set_frame_trace, set_frame_trace_raw, start_frame_capture,
                    stop_frame_capture)
from .watch import InventoryWatch, TagSighting


def library_version() -> str:
    """The loaded library's version, "MAJOR.MINOR.PATCH"."""
    return str(native().GetLibraryVersion().decode())


__all__ = ["BANKS", "DIRECTIONS", "BaudRate", "Bank", "Condition6B", "Frame", "InventoryWatch",
           "LibraryNotFoundError", "LockArea", "LockState", "Mask", "Native", "NoTagError",
           "ParameterError", "QuorlinError", "Reader", "ReaderClosedError",
           "ReaderConnectionError", "ReaderInfo", "ReaderStatusError", "ReaderTimeoutError",
           "Region", "RegionSetting", "ReplyError", "Result", "SystemParameters", "TagError",
           "TagRecord", "TagSighting", "TraceDirection", "WorkMode", "find_library",
           "library_version", "native", "result_text", "set_frame_trace",
           "set_frame_trace_raw", "set_serial_number_guard", "start_frame_capture",
           "stop_frame_capture", "set_usb_driver_directory", "split_frames",
           "tag_error_text", "__version__"]
