"""Gen2 (ISO 18000-6C) tags: inventory and memory."""
from __future__ import annotations

import ctypes
from typing import Optional, Union

from . import _values
from ._link import Link
from ._native import native
from ._target import MaskLike, select_block, target
from ._values import BytesLike
from .enums import Bank, Result
from .errors import check

BankLike = Union[Bank, str, int]
PasswordLike = Union[BytesLike, int]
NO_PASSWORD = b"\0\0\0\0"

# The reply buffer of an inventory; an inventory answers with the Status of
# its last frame: 1 or 2 when it is complete.
RECORD_BUFFER = 6000
INVENTORY_DONE = (1, 2)
# Len counts itself out, the address, command and CRC in: at most 251 data bytes.
MAX_REQUEST_DATA = 251
# The most data one reply carries: 250 bytes, 125 words.
MAX_READ_WORDS = 125
# Q and session of an inventory: the first two parameter bytes.
MAX_Q = 15
MAX_SESSION = 3
DEFAULT_Q = 4
DEFAULT_SESSION = 0
# An EPC that writes itself into the EPC bank: the most words a request holds.
MAX_NEW_EPC_WORDS = 123
# Fields a memory command sends beside the tag's name and its words:
# word count or length byte, EPC-length byte, bank, address, password.
_MEMORY_FIELDS = 1 + 1 + 1 + 1 + 4


def split_records(records: bytes) -> list[bytes]:
    """Inventory records, each an EPC-length byte (in bytes) and the EPC."""
    epcs, at = [], 0
    while at < len(records) and at + 1 + records[at] <= len(records):
        epcs.append(records[at + 1:at + 1 + records[at]])
        at += 1 + records[at]
    return epcs


def _bank(value: BankLike) -> int:
    return int(_values.named("bank", Bank, value))


def _word_address(value: object, extended: bool) -> int:
    if extended:
        return _values.integer("address", value, 0, 0xFFFF)
    if isinstance(value, int) and not isinstance(value, bool) and 0xFF < value <= 0xFFFF:
        raise ValueError(f"address wants 0 to 255, got {value} (read_ext and write_ext take "
                         "0 to 65535)")
    return _values.byte("address", value)


class Gen2(Link):
    """Gen2 commands of a Reader."""

    def inventory(self, q: int = DEFAULT_Q, session: int = DEFAULT_SESSION,
                  mask: Optional[MaskLike] = None, pair: Optional[BytesLike] = None,
                  triple: Optional[BytesLike] = None) -> list[bytes]:
        """The EPCs of the Gen2 tags in the field, in the reader's order.

        q (0 to 15) and session (0 to 3) go out as the two parameter bytes;
        mask selects the tags it matches; pair and triple are the optional
        two- and three-byte parameter blocks, sent as they are."""
        q = _values.integer("q", q, 0, MAX_Q)
        session = _values.integer("session", session, 0, MAX_SESSION)
        bank, address, bits, data, mask_on = select_block(mask)
        two = _values.data("pair", pair, 2, 2) if pair is not None else b"\0\0"
        three = _values.data("triple", triple, 3, 3) if triple is not None else b"\0\0\0"
        records = (ctypes.c_ubyte * RECORD_BUFFER)()
        first, size, tags = ctypes.c_ubyte(0), ctypes.c_int(0), ctypes.c_int(0)
        self._ensure_open("Inventory_G2")
        result = native().Inventory_G2(
            ctypes.byref(self._address), q, session, bank, address, bits, data, mask_on, two[0],
            two[1], int(pair is not None), three[0], three[1], three[2], int(triple is not None),
            records, ctypes.byref(first), ctypes.byref(size), ctypes.byref(tags),
            self.port_index)
        check("Inventory_G2", result, INVENTORY_DONE)
        return split_records(bytes(records[:min(size.value, RECORD_BUFFER)]))

    def fast_inventory(self, parameters: BytesLike = b"\x04\x00\x00\x00\x00") -> list[bytes]:
        """The fast inventory (command 0x00) with its five parameter bytes."""
        p = _values.data("parameters", parameters, 5, 5)
        records = (ctypes.c_ubyte * RECORD_BUFFER)()
        third, size, tags = ctypes.c_ubyte(p[3]), ctypes.c_int(0), ctypes.c_int(0)
        self._ensure_open("Fast_EPC_Inventory_G2")
        result = native().Fast_EPC_Inventory_G2(
            ctypes.byref(self._address), p[0], p[1], p[2], p[4], ctypes.byref(third), records,
            ctypes.byref(size), ctypes.byref(tags), self.port_index)
        check("Fast_EPC_Inventory_G2", result, INVENTORY_DONE)
        return split_records(bytes(records[:min(size.value, RECORD_BUFFER)]))

    def single_tag(self) -> Optional[bytes]:
        """The EPC of one tag from the single-tag query, or None when none answered."""
        data = (ctypes.c_ubyte * 250)()
        first = ctypes.c_int(0)
        result = self._raw("SingleTagInventory_G2", data, None, ctypes.byref(first))
        if result in (Result.OK, Result.NO_TAG):
            return None
        check("SingleTagInventory_G2", result, (1,))
        records = split_records(bytes(data[:249]))
        return records[0] if records else None

    # ---- memory ----------------------------------------------------------

    def read(self, epc: Optional[BytesLike] = None, bank: BankLike = Bank.EPC, address: int = 0,
             words: int = 1, password: PasswordLike = NO_PASSWORD,
             mask: Optional[MaskLike] = None) -> bytes:
        """words 16-bit words (1 to 125) of a tag's bank from word address
        (0 to 255), the tag named by its EPC or by mask."""
        return self._read("ReadData_G2", epc, bank, address, words, password, mask, False)

    def read_ext(self, epc: Optional[BytesLike] = None, bank: BankLike = Bank.EPC,
                 address: int = 0, words: int = 1, password: PasswordLike = NO_PASSWORD,
                 mask: Optional[MaskLike] = None) -> bytes:
        """As read, from a two-byte word address (0 to 65535)."""
        return self._read("ExtReadData_G2", epc, bank, address, words, password, mask, True)

    def _read(self, function: str, epc: Optional[BytesLike], bank: BankLike, address: int,
              words: int, password: PasswordLike, mask: Optional[MaskLike],
              extended: bool) -> bytes:
        bank_code = _bank(bank)
        where = _word_address(address, extended)
        count = _values.integer("words", words, 1, MAX_READ_WORDS)
        secret = _values.password("password", password)
        tag = target(epc, mask)
        data = (ctypes.c_ubyte * 250)()
        address_arg = _values.buffer(where.to_bytes(2, "big")) if extended else where
        self._run_tag(function, tag.epc, tag.epc_words, bank_code, address_arg, count,
                      _values.buffer(secret), *tag.mask_args(), data)
        return bytes(data[:2 * count])

    def write(self, epc: Optional[BytesLike] = None, bank: BankLike = Bank.USER,
              address: int = 0, data: BytesLike = b"", password: PasswordLike = NO_PASSWORD,
              mask: Optional[MaskLike] = None) -> None:
        """Writes whole words to a tag's bank from word address (0 to 255)."""
        self._write("WriteData_G2", epc, bank, address, data, password, mask, False)

    def write_ext(self, epc: Optional[BytesLike] = None, bank: BankLike = Bank.USER,
                  address: int = 0, data: BytesLike = b"", password: PasswordLike = NO_PASSWORD,
                  mask: Optional[MaskLike] = None) -> None:
        """As write, from a two-byte word address (0 to 65535)."""
        self._write("ExtWriteData_G2", epc, bank, address, data, password, mask, True)

    def block_write(self, epc: Optional[BytesLike] = None, bank: BankLike = Bank.USER,
                    address: int = 0, data: BytesLike = b"",
                    password: PasswordLike = NO_PASSWORD,
                    mask: Optional[MaskLike] = None) -> None:
        """As write, as one block write."""
        self._write("BlockWrite_G2", epc, bank, address, data, password, mask, False)

    def _write(self, function: str, epc: Optional[BytesLike], bank: BankLike, address: int,
               data: BytesLike, password: PasswordLike, mask: Optional[MaskLike],
               extended: bool) -> None:
        bank_code = _bank(bank)
        where = _word_address(address, extended)
        secret = _values.password("password", password)
        tag = target(epc, mask)
        room = MAX_REQUEST_DATA - _MEMORY_FIELDS - tag.request_bytes - int(extended)
        words = _values.data("data", data, 2, room - room % 2, words=True)
        address_arg = _values.buffer(where.to_bytes(2, "big")) if extended else where
        self._run_tag(function, tag.epc, len(words) // 2, tag.epc_words, bank_code, address_arg,
                      _values.buffer(words), _values.buffer(secret), *tag.mask_args())

    def block_erase(self, epc: Optional[BytesLike] = None, bank: BankLike = Bank.USER,
                    address: int = 0, words: int = 1, password: PasswordLike = NO_PASSWORD,
                    mask: Optional[MaskLike] = None) -> None:
        """Erases words (1 to 255) of a tag's bank from word address (0 to 255)."""
        bank_code = _bank(bank)
        where = _word_address(address, False)
        count = _values.integer("words", words, 1, 0xFF)
        secret = _values.password("password", password)
        tag = target(epc, mask)
        self._run_tag("BlockErase_G2", tag.epc, tag.epc_words, bank_code, where, count,
                      _values.buffer(secret), *tag.mask_args())

    def write_epc(self, new_epc: BytesLike, password: PasswordLike = NO_PASSWORD) -> None:
        """Writes a new EPC (1 to 123 words) into the tag in the field."""
        code = _values.data("new_epc", new_epc, 2, 2 * MAX_NEW_EPC_WORDS, words=True)
        secret = _values.password("password", password)
        self._run_tag("WriteEPC_G2", _values.buffer(secret), _values.buffer(code),
                      len(code) // 2)
