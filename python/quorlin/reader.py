"""Reader: one open link to a reader, with every family's commands."""
from __future__ import annotations

import ctypes
import functools
import inspect
import ipaddress
import socket
import threading
from dataclasses import dataclass
from typing import Any, Callable, Optional, Union

from . import _values
from ._native import native
from .active import Active
from .calibration import Calibration
from .enums import BaudRate, Bank, Result
from .errors import QuorlinError, ReaderConnectionError, error_for
from .gen2 import Gen2
from .gen2_buffer import Gen2Buffer
from .gen2_tag_state import Gen2TagState
from .iso6b import Iso6B
from .passthrough import Passthrough
from .settings import RegionSetting, Settings
from .watch import InventoryWatch

# Gen2 memory banks by name (kept for older callers; see Bank).
BANKS = {bank.name.lower(): int(bank) for bank in Bank}
# 0xFF reaches any reader on the link.
ANY_READER = 0xFF
# The TCP port numbers the library opens.
FIRST_TCP_PORT = 1024
LAST_TCP_PORT = 65535
LAST_COM = 255
# What GetLastOpenError gives room for.
OPEN_ERROR_TEXT = 256
# COM numbers this module maps device paths to, counted down from the top,
# one at a time: two threads opening two paths at once get two numbers.
_mapped_coms: dict[str, int] = {}
_mapping = threading.Lock()


@dataclass(frozen=True)
class ReaderInfo:
    """The reader information, decoded. information holds the twelve bytes."""

    address: int
    information: bytes
    scan_time_ms: int

    @property
    def version(self) -> str:
        """The firmware version, "major.minor"."""
        return f"{self.information[0]}.{self.information[1]:02d}"

    @property
    def reader_type(self) -> int:
        return self.information[2]

    @property
    def protocols(self) -> int:
        """The air-interface bits the reader reports."""
        return self.information[3]

    @property
    def region(self) -> RegionSetting:
        """The band and channels (with their frequencies)."""
        return RegionSetting.decode(self.information[4], self.information[5])

    @property
    def power_dbm(self) -> int:
        return self.information[6]

    @property
    def antenna(self) -> int:
        return self.information[8]

    @property
    def antenna_check(self) -> int:
        return self.information[11]

    def __str__(self) -> str:
        region = self.region
        band = region.region.name if region.region is not None else f"band {region.band}"
        span = (f" {region.low_mhz}-{region.high_mhz} MHz" if region.low_mhz is not None else "")
        return (f"reader 0x{self.address:02X} version {self.version} type "
                f"0x{self.reader_type:02X}, {band}{span}, {self.power_dbm} dBm, scan time "
                f"{self.scan_time_ms} ms, antenna 0x{self.antenna:02X}")


def _open_failure(function: str, result: int) -> QuorlinError:
    """The open's exception, with what the OS said when the library knows it."""
    error = error_for(function, result, opening=True)
    if native().has("GetLastOpenError"):
        system_error = ctypes.c_int(0)
        text = ctypes.create_string_buffer(OPEN_ERROR_TEXT)
        native().GetLastOpenError(ctypes.byref(system_error), text, OPEN_ERROR_TEXT)
        detail = text.value.decode(errors="replace")
        if detail:
            error = type(error)(function, result, f"{error.text}: {detail}")
            error.system_error = system_error.value
    return error


def _com_for(path: str) -> int:
    """A COM number mapped to a device path (Linux)."""
    with _mapping:
        if path in _mapped_coms:
            return _mapped_coms[path]
        if len(_mapped_coms) >= LAST_COM:
            raise ValueError(f"device: {LAST_COM} device paths are mapped already, "
                             f"no COM number is left for {path!r}")
        com = LAST_COM - len(_mapped_coms)
        result = native().SetComPortDevice(com, path.encode())
        if result != 0:
            raise error_for("SetComPortDevice", result)
        _mapped_coms[path] = com
        return com


def _ipv4(host: str) -> str:
    """The readers speak IPv4: a dotted address, or a name resolved to one."""
    if not isinstance(host, str):
        raise TypeError(f"host wants a str, got {type(host).__name__}")
    try:
        ipaddress.IPv6Address(host.strip("[]"))
        raise ValueError(f"host wants an IPv4 address or a host name, got {host!r}: the "
                         "readers speak IPv4, not IPv6")
    except ipaddress.AddressValueError:
        pass
    try:
        return socket.getaddrinfo(host, None, socket.AF_INET)[0][4][0]
    except socket.gaierror as error:
        raise ReaderConnectionError("OpenNetPort", Result.COMM_ERROR,
                                    f"cannot resolve {host!r} to an IPv4 address "
                                    f"({error.strerror})") from None


def set_usb_driver_directory(path: Optional[str] = None) -> None:
    """Linux: the folder where the reader USB driver publishes its readers;
    None restores the default, /run/quorlin-usb."""
    if path is not None and not isinstance(path, str):
        raise TypeError(f"path wants a str, got {type(path).__name__}")
    result = native().SetUsbDriverDirectory(None if path is None else path.encode())
    if result != 0:
        raise error_for("SetUsbDriverDirectory", result)


class Reader(Gen2, Gen2TagState, Gen2Buffer, Iso6B, Settings, Active, Calibration,
             Passthrough):
    """An open link to a reader; close() it, or use it as a context manager.

    Open one with open_tcp, open_serial or open_usb. Every command method
    checks its arguments before anything is sent (ValueError, TypeError)
    and raises a QuorlinError kind when the library or the reader refuses.
    Once closed, a Reader refuses every call with ReaderClosedError."""

    def __init__(self, port_index: int, address: int, close: Callable[[int], int]) -> None:
        self.port_index = port_index
        self._address = ctypes.c_ubyte(address)
        self._close: Optional[Callable[[int], int]] = close
        self._closed = False

    def __repr__(self) -> str:
        state = "closed" if self._closed else f"address 0x{self.address:02X}"
        return f"<quorlin.Reader PortIndex {self.port_index}, {state}>"

    @classmethod
    def open_tcp(cls, host: str, port: int, address: int = ANY_READER) -> Reader:
        """A reader on TCP: host is a dotted IPv4 address or a host name that
        resolves to one; port 1024 to 65535."""
        tcp_port = _values.integer("port", port, FIRST_TCP_PORT, LAST_TCP_PORT)
        reader_address = ctypes.c_ubyte(_values.byte("address", address))
        ip = _ipv4(host)
        index = ctypes.c_int(-1)
        result = native().OpenNetPort(tcp_port, ip.encode(), ctypes.byref(reader_address),
                                      ctypes.byref(index))
        if result != 0:
            raise _open_failure("OpenNetPort", result)
        return cls(index.value, reader_address.value, native().CloseNetPort)

    @classmethod
    def open_serial(cls, device: Union[str, int], baud: Union[BaudRate, int] = 57600,
                    address: int = ANY_READER) -> Reader:
        """A reader on a serial port: a COM number (1 to 255), "COM3", or on
        Linux a device path (/dev/ttyUSB0 for a USB-to-serial adapter)."""
        code = BaudRate.of(baud)
        reader_address = ctypes.c_ubyte(_values.byte("address", address))
        if isinstance(device, str) and device.upper().startswith("COM"):
            if not device[3:].isdigit():
                raise ValueError(f"device wants COM1 to COM255 or a path, got {device!r}")
            device = int(device[3:])
        if isinstance(device, str):
            com = _com_for(device)
        else:
            com = _values.integer("device", device, 1, LAST_COM)
        index = ctypes.c_int(-1)
        result = native().OpenComPort(com, ctypes.byref(reader_address), int(code),
                                      ctypes.byref(index))
        if result != 0:
            raise _open_failure("OpenComPort", result)
        return cls(index.value, reader_address.value, native().CloseSpecComPort)

    @classmethod
    def open_usb(cls, address: int = ANY_READER) -> Reader:
        """The first attached reader over USB that is not open yet."""
        reader_address = ctypes.c_ubyte(_values.byte("address", address))
        index = ctypes.c_int(-1)
        result = native().OpenUSBPort(ctypes.byref(reader_address), ctypes.byref(index))
        if result != 0:
            raise _open_failure("OpenUSBPort", result)
        return cls(index.value, reader_address.value, native().CloseUSBPort)

    def close(self) -> None:
        """Closes the link; the Reader refuses every later call. Closing twice is harmless."""
        if self._close is not None:
            close, self._close = self._close, None
            self._closed = True
            close(self.port_index)

    def __enter__(self) -> Reader:
        self._ensure_open("__enter__")
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def info(self) -> ReaderInfo:
        """The reader information: version, type, region, power, scan time."""
        # Data bytes 0 and 1 come as one pair, bytes 2 to 11 one by one.
        pair = (ctypes.c_ubyte * 2)()
        singles = [ctypes.c_ubyte() for _ in range(10)]
        self._run("GetReaderInformation", pair, *map(ctypes.byref, singles))
        information = bytes(pair) + bytes(b.value for b in singles)
        return ReaderInfo(self.address, information, information[7] * 100)

    def inventory_watch(self, rounds: Optional[int] = None, seconds: Optional[float] = None,
                        interval: float = 0.0, **inventory: Any) -> InventoryWatch:
        """Repeated inventories: yields a TagSighting (epc, reads, first_seen,
        last_seen, new) for every tag each round reads, for rounds rounds or
        seconds seconds or until dropped. inventory takes inventory()'s
        arguments; .tags holds the latest sighting of every tag."""
        if rounds is not None:
            _values.integer("rounds", rounds, 1, 2**31 - 1)
        self._ensure_open("inventory_watch")
        return InventoryWatch(self, rounds, seconds, interval, inventory)


def _refuses_when_closed(method: Callable[..., Any]) -> Callable[..., Any]:
    @functools.wraps(method)
    def guarded(self: Reader, *args: Any, **kwargs: Any) -> Any:
        self._ensure_open(method.__name__)
        return method(self, *args, **kwargs)
    return guarded


# Every command refuses at once on a closed Reader, before its arguments are
# looked at; close() and the properties stay usable.
for _name in dir(Reader):
    _member = inspect.getattr_static(Reader, _name)
    if not _name.startswith("_") and _name != "close" and inspect.isfunction(_member):
        setattr(Reader, _name, _refuses_when_closed(_member))
