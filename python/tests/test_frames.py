"""Finding frames and records in what a reader sends."""
import random

import pytest

import quorlin


def frame(body):
    """body (Len left out) with its Len and CRC, made by the library."""
    data = bytes([len(body) + 2]) + body
    work = (quorlin._values.buffer(data, len(data) + 2))
    quorlin.native().GetCRC(work, len(data))
    return bytes(work[:len(data) + 2])


A = frame(bytes.fromhex("00EE00000101" "0C" "E2003412013C000000001001"))
B = frame(bytes.fromhex("00EE0000020103") + b"\x30\x00\x00")
END = frame(bytes.fromhex("00EE00"))

# (what, stream, frames found, bytes left to wait for)
CASES = [
    ("one frame", A, [A], b""),
    ("two frames", A + B, [A, B], b""),
    ("the shortest frame", END, [END], b""),
    ("a frame cut at its end waits", A + B[:5], [A], B[:5]),
    ("a frame cut at its front is passed over", A[7:] + B, [B], b""),
    ("a bad CRC costs that frame only", A[:-1] + b"\x00" + B, [B], b""),
    ("noise between frames", A + b"\x01\x02\x03" + B, [A, B], b""),
    ("nothing", b"", [], b""),
]


@pytest.mark.parametrize("what, stream, frames, rest", CASES, ids=[c[0] for c in CASES])
def test_split_frames(what, stream, frames, rest):
    found, left = quorlin.split_frames(stream)
    assert [f.raw for f in found] == frames
    assert left == rest


def test_a_frame_gives_its_fields():
    (found,), _ = quorlin.split_frames(A)
    assert (found.address, found.command, found.status) == (0x00, 0xEE, 0x00)
    assert found.data[3] == 0x0C and found.data[4:] == bytes.fromhex("E2003412013C000000001001")


def test_any_bytes_give_only_whole_checked_frames():
    rng = random.Random(20)
    pieces = [A, B, END, b"\x05", b"\xff", b"\x00"]
    for _ in range(2000):
        stream = b"".join(rng.choice(pieces) if rng.random() < 0.5 else
                          bytes(rng.randrange(256) for _ in range(rng.randrange(8)))
                          for _ in range(rng.randrange(6)))
        cut = rng.randrange(len(stream) + 1)
        found, left = quorlin.split_frames(stream[cut:])
        for f in found:
            assert len(f.raw) == f.raw[0] + 1 and quorlin.frames.crc_ok(f.raw)
        assert len(left) <= 256 and stream.endswith(left)


# The record parsers take whole records only, in order, whatever the bytes.
PARSERS = [
    ("inventory records", quorlin.gen2.split_records, lambda epc: bytes([len(epc)]) + epc,
     lambda raw: raw[0] + 1),
    ("tag-buffer records", quorlin.active.split_tag_records, lambda r: r.raw,
     lambda raw: 12 + raw[11] if len(raw) >= 12 else len(raw) + 1),
]


@pytest.mark.parametrize("what, split, raw_of, size_of", PARSERS, ids=[p[0] for p in PARSERS])
def test_record_parsers_take_whole_records_only(what, split, raw_of, size_of):
    rng = random.Random(24)
    for _ in range(3000):
        stream = bytes(rng.randrange(256) if rng.random() < 0.7 else rng.randrange(16)
                       for _ in range(rng.randrange(80)))
        records = split(stream)
        laid = b"".join(raw_of(r) for r in records)
        assert stream.startswith(laid)
        rest = stream[len(laid):]
        assert not rest or size_of(rest) > len(rest)  # only a cut record is left
