"""Reader: one open link to a reader, with the common operations."""
import ctypes
import socket
from collections import namedtuple

from . import _exports
from ._native import native
from .errors import QuorlinError, TagError

# Gen2 memory banks by name.
BANKS = {"reserved": 0, "epc": 1, "tid": 2, "user": 3}
# Host baud rates and the baud-rate codes that select them.
BAUD_CODES = {9600: 0, 19200: 1, 38400: 2, 57600: 5, 115200: 6}
# The reply buffer, and the most words one read can carry (250 data bytes).
RECORD_BUFFER = 6000
MAX_READ_WORDS = 125
# An inventory answers with the Status of its last frame: 1 or 2 when done.
INVENTORY_DONE = (1, 2)
# The EPC-length byte that selects the tag by mask instead.
BY_MASK = 0xFF
ANY_READER = 0xFF
# COM numbers this module maps device paths to, counted down from the top.
_LAST_COM = 255

ReaderInfo = namedtuple("ReaderInfo", "address information scan_time_ms")

_mapped_coms = {}


def _bytes(value, what):
    if isinstance(value, str):
        try:
            return bytes.fromhex(value.replace(":", " ").removeprefix("0x"))
        except ValueError:
            raise ValueError(f"{what} wants hex, got {value!r}") from None
    return bytes(value)


def _bank(bank):
    if isinstance(bank, str):
        try:
            return BANKS[bank.lower()]
        except KeyError:
            raise ValueError(f"bank wants one of {', '.join(BANKS)} or a number") from None
    return int(bank)


def _buffer(data):
    return (ctypes.c_ubyte * max(len(data), 1)).from_buffer_copy(data.ljust(1, b"\0"))


def _checked(function, result, ok=(_exports.ResultOk,)):
    if result not in ok:
        raise QuorlinError(function, result)
    return result


def _com_for(path):
    """A COM number of its own for a device path."""
    if path in _mapped_coms:
        return _mapped_coms[path]
    com = _LAST_COM - len(_mapped_coms)
    _checked("SetComPortDevice", native().SetComPortDevice(com, path.encode()))
    _mapped_coms[path] = com
    return com


class Reader:
    """An open link to a reader; close() it, or use it as a context manager."""

    def __init__(self, port_index, address, close):
        self.port_index = port_index
        self.address = ctypes.c_ubyte(address)
        self._close = close

    @classmethod
    def open_tcp(cls, host, port, address=ANY_READER):
        """A reader on TCP: host is a dotted-decimal IPv4 address or a host name."""
        ip = socket.gethostbyname(host)
        reader_address = ctypes.c_ubyte(address)
        index = ctypes.c_int(-1)
        _checked("OpenNetPort",
                 native().OpenNetPort(port, ip.encode(), ctypes.byref(reader_address),
                                      ctypes.byref(index)))
        return cls(index.value, reader_address.value, native().CloseNetPort)

    @classmethod
    def open_serial(cls, device, baud=57600, address=ANY_READER):
        """A reader on a serial port: a COM number, "COM3", or (Linux) a device path."""
        if isinstance(device, str) and device.upper().startswith("COM"):
            device = int(device[3:])
        com = device if isinstance(device, int) else _com_for(device)
        if baud not in BAUD_CODES:
            raise ValueError(f"baud wants one of {', '.join(map(str, BAUD_CODES))}")
        reader_address = ctypes.c_ubyte(address)
        index = ctypes.c_int(-1)
        _checked("OpenComPort",
                 native().OpenComPort(com, ctypes.byref(reader_address), BAUD_CODES[baud],
                                      ctypes.byref(index)))
        return cls(index.value, reader_address.value, native().CloseSpecComPort)

    @classmethod
    def open_usb(cls, address=ANY_READER):
        """The first attached reader over USB that is not open yet."""
        reader_address = ctypes.c_ubyte(address)
        index = ctypes.c_int(-1)
        _checked("OpenUSBPort",
                 native().OpenUSBPort(ctypes.byref(reader_address), ctypes.byref(index)))
        return cls(index.value, reader_address.value, native().CloseUSBPort)

    def close(self):
        if self._close is not None:
            self._close(self.port_index)
            self._close = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def info(self):
        """The reader's address, its twelve information bytes and its scan time."""
        # Data bytes 0 and 1 come as one pair, bytes 2 to 11 one by one.
        pair = (ctypes.c_ubyte * 2)()
        singles = [ctypes.c_ubyte() for _ in range(10)]
        _checked("GetReaderInformation",
                 native().GetReaderInformation(ctypes.byref(self.address), pair,
                                               *map(ctypes.byref, singles), self.port_index))
        information = bytes(pair) + bytes(b.value for b in singles)
        return ReaderInfo(self.address.value, information, information[7] * 100)

    def inventory(self, parameters=(0x04, 0x00), mask=None):
        """The EPCs of the Gen2 tags in the field, as bytes. mask is (bank,
        bit address, bit length, data) to inventory only the tags it selects."""
        records = (ctypes.c_ubyte * RECORD_BUFFER)()
        first = ctypes.c_ubyte(0)
        size = ctypes.c_int(0)
        tags = ctypes.c_int(0)
        bank, address, bits, data = self._mask(mask)
        result = native().Inventory_G2(
            ctypes.byref(self.address), parameters[0], parameters[1], bank, address, bits, data,
            1 if mask else 0, 0, 0, 0, 0, 0, 0, 0, records, ctypes.byref(first),
            ctypes.byref(size), ctypes.byref(tags), self.port_index)
        _checked("Inventory_G2", result, INVENTORY_DONE)
        return _split_records(bytes(records[:size.value]))

    def read(self, epc=None, bank="epc", address=0, words=1, password=b"\0\0\0\0", mask=None):
        """words 16-bit words of a tag's memory, named by its EPC or by mask."""
        if not 0 <= words <= MAX_READ_WORDS:
            raise ValueError(f"at most {MAX_READ_WORDS} words in one read")
        epc_words, epc_buffer = self._target(epc, mask)
        mask_bank, mask_address, mask_bits, mask_data = self._mask(mask)
        data = (ctypes.c_ubyte * 250)()
        tag_error = ctypes.c_int(0)
        result = native().ReadData_G2(
            ctypes.byref(self.address), epc_buffer, epc_words, _bank(bank), address, words,
            _buffer(_bytes(password, "password")), mask_bank, mask_address, mask_bits, mask_data,
            data, ctypes.byref(tag_error), self.port_index)
        self._tag_result("ReadData_G2", result, tag_error)
        return bytes(data[:2 * words])

    def write(self, epc=None, bank="user", address=0, data=b"", password=b"\0\0\0\0", mask=None):
        """Writes whole words to a tag's memory, named by its EPC or by mask."""
        data = _bytes(data, "data")
        if len(data) % 2:
            raise ValueError("data must be whole 16-bit words")
        epc_words, epc_buffer = self._target(epc, mask)
        mask_bank, mask_address, mask_bits, mask_data = self._mask(mask)
        tag_error = ctypes.c_int(0)
        result = native().WriteData_G2(
            ctypes.byref(self.address), epc_buffer, len(data) // 2, epc_words, _bank(bank),
            address, _buffer(data), _buffer(_bytes(password, "password")), mask_bank, mask_address,
            mask_bits, mask_data, ctypes.byref(tag_error), self.port_index)
        self._tag_result("WriteData_G2", result, tag_error)

    @staticmethod
    def _target(epc, mask):
        if mask is not None:
            return BY_MASK, _buffer(b"")
        epc = _bytes(epc, "epc")
        if len(epc) % 2 or len(epc) > 62:
            raise ValueError("epc must be whole 16-bit words, at most 31")
        return len(epc) // 2, _buffer(epc)

    @staticmethod
    def _mask(mask):
        if mask is None:
            return 0, _buffer(b"\0\0"), 0, _buffer(b"")
        bank, bit_address, bits, data = mask
        data = _bytes(data, "mask data")
        if len(data) != (bits + 7) // 8:
            raise ValueError("mask data must be ceil(bits / 8) bytes")
        return _bank(bank), _buffer(bit_address.to_bytes(2, "big")), bits, _buffer(data)

    @staticmethod
    def _tag_result(function, result, tag_error):
        if result == TagError.STATUS:
            raise TagError(function, tag_error.value)
        _checked(function, result)


def _split_records(records):
    """Each record is an EPC-length byte (in bytes), then the EPC."""
    epcs, at = [], 0
    while at < len(records) and at + 1 + records[at] <= len(records):
        epcs.append(records[at + 1:at + 1 + records[at]])
        at += 1 + records[at]
    return epcs
