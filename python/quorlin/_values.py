"""Checks of the values a caller gives, made before anything is sent: each
refusal names the argument and the range it takes."""
from __future__ import annotations

import ctypes
import enum
from typing import Type, TypeVar, Union

# What the package takes wherever bytes go in: bytes, bytearray, memoryview,
# a list of ints, or hex text ("E2 00 34", "e2:00:34", "0xE20034").
BytesLike = Union[bytes, bytearray, memoryview, str, "list[int]", "tuple[int, ...]"]
E = TypeVar("E", bound=enum.IntEnum)


def integer(name: str, value: object, low: int, high: int) -> int:
    """An int from low to high; bool and float are refused."""
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} wants an int from {low} to {high}, got {type(value).__name__}")
    if not low <= value <= high:
        raise ValueError(f"{name} wants {low} to {high}, got {value}")
    return int(value)


def byte(name: str, value: object) -> int:
    return integer(name, value, 0, 0xFF)


def named(name: str, kind: Type[E], value: object) -> E:
    """A member of kind, by member, name (any case) or number."""
    if isinstance(value, kind):
        return value
    if isinstance(value, str):
        try:
            return kind[value.upper().replace("-", "_")]
        except KeyError:
            pass
    elif isinstance(value, int) and not isinstance(value, bool):
        try:
            return kind(value)
        except ValueError:
            pass
    else:
        raise TypeError(f"{name} wants a {kind.__name__}, a name or a number, "
                        f"got {type(value).__name__}")
    names = ", ".join(f"{m.name.lower()} ({m.value})" for m in kind)
    raise ValueError(f"{name} wants one of {names}, got {value!r}")


def data(name: str, value: object, low: int = 0, high: int = 0xFF, words: bool = False) -> bytes:
    """Bytes, from low to high of them; whole 16-bit words when words."""
    if isinstance(value, str):
        text = value.strip()
        if text[:2].lower() == "0x":
            text = text[2:]
        try:
            result = bytes.fromhex(text.replace(":", " ").replace("-", " "))
        except ValueError:
            raise ValueError(f"{name} wants bytes or hex text, got {value!r}") from None
    elif isinstance(value, (bytes, bytearray, memoryview)):
        result = bytes(value)
    elif isinstance(value, (list, tuple)):
        try:
            result = bytes(value)
        except (TypeError, ValueError):
            raise ValueError(f"{name} wants byte values 0 to 255") from None
    else:
        raise TypeError(f"{name} wants bytes or hex text, got {type(value).__name__}")
    if words and len(result) % 2:
        raise ValueError(f"{name} wants whole 16-bit words (an even number of bytes), "
                         f"got {len(result)} bytes")
    if not low <= len(result) <= high:
        unit = "bytes"
        if low == high:
            raise ValueError(f"{name} wants exactly {low} {unit}, got {len(result)}")
        raise ValueError(f"{name} wants {low} to {high} {unit}, got {len(result)}")
    return result


def password(name: str, value: object) -> bytes:
    """A Gen2 password: 4 bytes, or an int of 32 bits."""
    if isinstance(value, int) and not isinstance(value, bool):
        return integer(name, value, 0, 0xFFFFFFFF).to_bytes(4, "big")
    return data(name, value, 4, 4)


def buffer(content: bytes, size: int = 0) -> ctypes.Array[ctypes.c_ubyte]:
    """A ctypes byte array holding content, at least size bytes (and at
    least one, so that a pointer is always valid)."""
    array = (ctypes.c_ubyte * max(len(content), size, 1))()
    ctypes.memmove(array, content, len(content))
    return array
