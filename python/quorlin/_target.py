"""How a Gen2 command names its tag: by EPC, or by a mask over tag memory."""
from __future__ import annotations

import ctypes
from dataclasses import dataclass
from typing import Any, Optional, Tuple, Union

from . import _values
from ._values import BytesLike
from .enums import Bank

# The EPC-length byte that selects by the mask instead; the most EPC words
# a request can name.
BY_MASK = 0xFF
MAX_EPC_WORDS = 31
MAX_MASK_BITS = 255
# Bank, two address bytes and the length byte in front of the mask bits.
MASK_HEAD_BYTES = 4


@dataclass(frozen=True)
class Mask:
    """Selects the tags whose bank holds data from bit_address on, bits long."""

    bank: Union[Bank, str, int]
    bit_address: int
    bits: int
    data: BytesLike = b""

    def checked(self) -> tuple[int, bytes, int, bytes]:
        bank = _values.named("mask bank", Bank, self.bank)
        address = _values.integer("mask bit_address", self.bit_address, 0, 0xFFFF)
        bits = _values.integer("mask bits", self.bits, 0, MAX_MASK_BITS)
        size = (bits + 7) // 8
        data = _values.data("mask data", self.data, size, size)
        return int(bank), address.to_bytes(2, "big"), bits, data

    @property
    def request_bytes(self) -> int:
        return MASK_HEAD_BYTES + (self.checked()[2] + 7) // 8


MaskLike = Union[Mask, Tuple[Any, int, int, Any]]


def as_mask(mask: Optional[MaskLike]) -> Optional[Mask]:
    if mask is None or isinstance(mask, Mask):
        return mask
    if isinstance(mask, tuple) and len(mask) == 4:
        return Mask(*mask)
    raise TypeError("mask wants a quorlin.Mask or (bank, bit_address, bits, data)")


@dataclass
class Target:
    """The ctypes arguments that name the tag, ready for the call."""

    epc_words: int
    epc: ctypes.Array[ctypes.c_ubyte]
    mask_bank: int
    mask_address: ctypes.Array[ctypes.c_ubyte]
    mask_bits: int
    mask_data: ctypes.Array[ctypes.c_ubyte]
    request_bytes: int  # what naming the tag adds to the request

    def mask_args(
            self) -> tuple[int, ctypes.Array[ctypes.c_ubyte], int, ctypes.Array[ctypes.c_ubyte]]:
        return self.mask_bank, self.mask_address, self.mask_bits, self.mask_data


def target(epc: Optional[BytesLike], mask: Optional[MaskLike]) -> Target:
    """The tag by EPC (0 to 31 words) or by mask; one of them, not both."""
    chosen = as_mask(mask)
    if chosen is not None:
        if epc is not None:
            raise ValueError("name the tag by epc or by mask, not both")
        bank, address, bits, data = chosen.checked()
        return Target(BY_MASK, _values.buffer(b""), bank, _values.buffer(address), bits,
                      _values.buffer(data), MASK_HEAD_BYTES + len(data))
    if epc is None:
        raise ValueError("name the tag by epc or by mask")
    code = _values.data("epc", epc, 0, 2 * MAX_EPC_WORDS, words=True)
    return Target(len(code) // 2, _values.buffer(code), 0, _values.buffer(b"\0\0"), 0,
                  _values.buffer(b""), len(code))


def select_block(mask: Optional[MaskLike]) -> tuple[int, ctypes.Array[ctypes.c_ubyte], int,
                                                   ctypes.Array[ctypes.c_ubyte], int]:
    """An inventory's mask block and its switch: (bank, address, bits, data, on)."""
    chosen = as_mask(mask)
    if chosen is None:
        return 0, _values.buffer(b"\0\0"), 0, _values.buffer(b""), 0
    bank, address, bits, data = chosen.checked()
    return bank, _values.buffer(address), bits, _values.buffer(data), 1
