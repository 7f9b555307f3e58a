"""The Python bindings against the simulated reader over TCP and a pty."""
import ctypes
import errno
import os
import re
import socket
import subprocess
import sys

import pytest

import quorlin
from quorlin import _exports

# The simulator's standard field: three tags; the third guards its user bank.
FIRST_EPC = bytes.fromhex("E2003412013C000000001001")
GUARDED_EPC = bytes.fromhex("300000000000000000000003")
GUARDED_PASSWORD = bytes.fromhex("12345678")


@pytest.fixture(params=["tcp", "pty"])
def reader(request, sim):
    if request.param == "tcp":
        opened = quorlin.Reader.open_tcp("localhost", sim.tcp)  # a host name, resolved
    else:
        opened = quorlin.Reader.open_serial(sim.pty)
    with opened as r:
        yield r


def test_info_names_the_reader_and_its_scan_time(reader):
    info = reader.info()
    assert info.address == 0x00
    assert len(info.information) == 12
    assert info.scan_time_ms == 1000


def test_inventory_gives_the_epcs(reader):
    epcs = reader.inventory()
    assert len(epcs) == 3
    assert epcs[0] == FIRST_EPC
    assert GUARDED_EPC in epcs


def test_read_and_write_words(reader):
    assert reader.read(FIRST_EPC, "tid", 0, 4)[:4] == bytes.fromhex("E2801105")
    reader.write(FIRST_EPC, "user", 2, "CAFE F00D")
    assert reader.read(FIRST_EPC.hex(), quorlin.BANKS["user"], 2, 2) == bytes.fromhex("CAFEF00D")


def test_a_tag_error_carries_its_code_and_text(reader):
    with pytest.raises(quorlin.TagError) as caught:
        reader.write(GUARDED_EPC, "user", 0, b"\x01\x02")
    assert caught.value.tag_error == 0x04
    assert str(caught.value) == "WriteData_G2: tag error 0x04: memory locked"
    reader.write(GUARDED_EPC, "user", 0, b"\x01\x02", password=GUARDED_PASSWORD)


def test_selecting_by_mask(reader):
    # The guarded tag's EPC starts with 0x30 at bit 0x20 of the EPC bank.
    assert reader.read(mask=("epc", 0x20, 8, b"\x30"), bank="tid", words=4)[6:] == b"\x71\x03"
    with pytest.raises(ValueError, match="words wants 1 to 125, got 126"):
        reader.read(FIRST_EPC, "user", 0, 126)


def test_a_failed_open_raises_with_the_result_text():
    with socket.socket() as closed:
        closed.bind(("127.0.0.1", 0))
        port = closed.getsockname()[1]
    with pytest.raises(quorlin.QuorlinError) as caught:
        quorlin.Reader.open_tcp("127.0.0.1", port)
    assert caught.value.result == _exports.ResultCommError
    assert str(caught.value).startswith("OpenNetPort: ResultCommError (0x30): ")


def test_a_failed_open_says_what_the_system_said():
    if not quorlin.native().has("GetLastOpenError"):
        pytest.skip("this library does not report why an open failed")
    with socket.socket() as closed:
        closed.bind(("127.0.0.1", 0))
        port = closed.getsockname()[1]
    with pytest.raises(quorlin.ReaderConnectionError) as caught:
        quorlin.Reader.open_tcp("127.0.0.1", port)
    assert isinstance(caught.value, ConnectionError)
    assert caught.value.system_error == errno.ECONNREFUSED
    assert str(caught.value).endswith(": " + os.strerror(errno.ECONNREFUSED))


def changelog_version():
    """The version of the changelog's newest entry: a statement of the
    version made apart from the header's macros and the generated table."""
    changelog = os.path.join(os.path.dirname(__file__), "..", "..", "CHANGELOG.md")
    with open(changelog, encoding="utf-8") as text:
        for line in text:
            match = re.match(r"## (\d+\.\d+\.\d+)", line)
            if match:
                return match.group(1)
    raise AssertionError("no version in CHANGELOG.md")


def test_texts_and_version():
    assert quorlin.result_text(0xFB) == "reader status 0xFB: no tag answered"
    assert quorlin.result_text(0x42) == "reader status 0x42"
    assert quorlin.tag_error_text(-1) == "no tag error"
    assert quorlin.library_version() == quorlin.__version__
    assert quorlin.library_version() == changelog_version()


def test_every_export_resolves_with_its_types():
    native = quorlin.native()
    for name, (restype, argtypes, elf, _dll) in _exports.EXPORTS.items():
        function = getattr(native, name)
        assert function.argtypes == argtypes, name
        assert function.restype == restype, name


# A few signatures written out by hand from api/quorlin.h, one of each kind
# of parameter, so that a fault in the generated table cannot agree with
# itself.
_UBYTE_P = ctypes.POINTER(ctypes.c_ubyte)
_INT_P = ctypes.POINTER(ctypes.c_int)
HAND_WRITTEN_SIGNATURES = {
    "OpenNetPort": [ctypes.c_int, ctypes.c_char_p, _UBYTE_P, _INT_P],
    "CloseNetPort": [ctypes.c_int],
    "OpenUSBPort": [_UBYTE_P, _INT_P],
    "GetReaderInformation": [_UBYTE_P] * 12 + [ctypes.c_int],
    "ReadData_G2": [_UBYTE_P, _UBYTE_P, ctypes.c_ubyte, ctypes.c_ubyte, ctypes.c_ubyte,
                    ctypes.c_ubyte, _UBYTE_P, ctypes.c_ubyte, _UBYTE_P, ctypes.c_ubyte,
                    _UBYTE_P, _UBYTE_P, _INT_P, ctypes.c_int],
    "CheckCRC": [_UBYTE_P, ctypes.c_int],
}


@pytest.mark.parametrize("name", sorted(HAND_WRITTEN_SIGNATURES))
def test_signatures_match_the_header_as_written_by_hand(name):
    function = getattr(quorlin.native(), name)
    assert function.argtypes == HAND_WRITTEN_SIGNATURES[name]
    assert function.restype == ctypes.c_int


def test_the_frame_trace_sees_the_exchange(sim):
    seen = []
    quorlin.set_frame_trace(lambda port, direction, data: seen.append((port, direction, data)))
    try:
        with quorlin.Reader.open_tcp("127.0.0.1", sim.tcp) as r:
            r.info()
    finally:
        quorlin.set_frame_trace(None)
    probe = bytes.fromhex("04FF211995")
    assert seen[0] == (sim.tcp, _exports.TraceSent, probe)
    assert seen[1][1] == _exports.TraceReceived and seen[1][2][2] == 0x21
    assert len(seen) == 4  # the open's probe, then the information
    with quorlin.Reader.open_tcp("127.0.0.1", sim.tcp) as r:
        r.info()
    assert len(seen) == 4


def test_the_python_example_runs(sim):
    example = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "python",
                           "quorlin_example.py")
    out = subprocess.run([sys.executable, example, "127.0.0.1", str(sim.tcp)], check=True,
                         capture_output=True, text=True, timeout=30).stdout
    assert "3 tags" in out
    assert "TID of the first tag: E2 80 11 05" in out


def test_the_frame_trace_masks_the_password(sim):
    seen = []
    quorlin.set_frame_trace(
        lambda port, direction, data: seen.append((direction, data, quorlin.native().FrameTraceMasked())))
    try:
        with quorlin.Reader.open_tcp("127.0.0.1", sim.tcp) as r:
            r.write(epc=GUARDED_EPC, bank="user", data=b"\x01\x02", password=GUARDED_PASSWORD)
    finally:
        quorlin.set_frame_trace(None)
    assert all(GUARDED_PASSWORD not in data for _, data, _ in seen)
    write = [data for direction, data, masked in seen
             if direction == _exports.TraceSent and masked == 1]
    assert len(write) == 1 and write[0].endswith(b"\x01\x02\0\0\0\0" + write[0][-2:])


def test_a_frame_capture_is_an_owner_only_pcapng_without_the_password(sim, tmp_path):
    path = tmp_path / "session.pcapng"
    quorlin.start_frame_capture(path)
    try:
        with pytest.raises(quorlin.ParameterError):
            quorlin.start_frame_capture(tmp_path / "second.pcapng")  # one at a time
        with quorlin.Reader.open_tcp("127.0.0.1", sim.tcp) as r:
            r.write(epc=GUARDED_EPC, bank="user", data=b"\x01\x02", password=GUARDED_PASSWORD)
    finally:
        quorlin.stop_frame_capture()
    quorlin.stop_frame_capture()  # none running: nothing to do
    content = path.read_bytes()
    assert content[:4] == b"\x0a\x0d\x0d\x0a"  # a section header block
    assert b"tcp:127.0.0.1:" in content  # the link's interface
    assert GUARDED_PASSWORD not in content
    assert path.stat().st_mode & 0o777 == 0o600
