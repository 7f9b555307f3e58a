"""Values are checked before anything is sent: each bad value raises
ValueError or TypeError naming the argument and its range, and no frame
goes out."""
import datetime

import pytest

import quorlin

EPC = bytes.fromhex("E2003412013C000000001001")
UID = bytes.fromhex("E004010000000001")
PW = b"\0\0\0\0"

# (what, call, exception, words the message must hold)
BAD = [
    ("a 100 000-byte write", lambda r: r.write(EPC, "user", 0, bytes(100_000)),
     ValueError, "data wants 2 to 230 bytes, got 100000"),
    ("a write too long for one frame", lambda r: r.write(EPC, "user", 0, bytes(232)),
     ValueError, "data wants 2 to 230 bytes, got 232"),
    ("an odd write", lambda r: r.write(EPC, "user", 0, b"\x01\x02\x03"),
     ValueError, "data wants whole 16-bit words"),
    ("an empty write", lambda r: r.write(EPC, "user", 0, b""), ValueError, "data wants 2 to"),
    ("read at word 257", lambda r: r.read(EPC, "user", 257, 1),
     ValueError, "address wants 0 to 255, got 257 (read_ext"),
    ("read_ext beyond 65535", lambda r: r.read_ext(EPC, "user", 65536, 1),
     ValueError, "address wants 0 to 65535, got 65536"),
    ("a negative address", lambda r: r.read(EPC, "user", -1, 1),
     ValueError, "address wants 0 to 255, got -1"),
    ("126 words", lambda r: r.read(EPC, "user", 0, 126), ValueError, "words wants 1 to 125, got 126"),
    ("0 words", lambda r: r.read(EPC, "user", 0, 0), ValueError, "words wants 1 to 125, got 0"),
    ("a float word count", lambda r: r.read(EPC, "user", 0, 1.5), TypeError, "words wants an int"),
    ("a 1-byte password", lambda r: r.read(EPC, "user", 0, 1, password=b"\x01"),
     ValueError, "password wants exactly 4 bytes, got 1"),
    ("a 5-byte kill password", lambda r: r.kill(EPC, bytes(5)),
     ValueError, "kill_password wants exactly 4 bytes, got 5"),
    ("a password beyond 32 bits", lambda r: r.lock(EPC, "user", "locked", 2**32),
     ValueError, "password wants 0 to 4294967295"),
    ("an unknown bank", lambda r: r.read(EPC, "flash", 0, 1), ValueError, "bank wants one of reserved (0)"),
    ("bank 4", lambda r: r.read(EPC, 4, 0, 1), ValueError, "bank wants one of"),
    ("a bank of the wrong type", lambda r: r.read(EPC, 1.0, 0, 1), TypeError, "bank wants a Bank"),
    ("an odd EPC", lambda r: r.read(EPC[:-1], "tid", 0, 1), ValueError, "epc wants whole 16-bit words"),
    ("an EPC of 32 words", lambda r: r.read(bytes(64), "tid", 0, 1), ValueError, "epc wants 0 to 62 bytes"),
    ("EPC text that is no hex", lambda r: r.read("E2-zz", "tid", 0, 1), ValueError, "epc wants bytes or hex text"),
    ("an EPC of the wrong type", lambda r: r.read(12, "tid", 0, 1), TypeError, "epc wants bytes"),
    ("no tag named", lambda r: r.read(None, "tid", 0, 1), ValueError, "name the tag by epc or by mask"),
    ("EPC and mask", lambda r: r.read(EPC, "tid", 0, 1, mask=("epc", 32, 8, b"\x30")),
     ValueError, "not both"),
    ("mask data shorter than its bits", lambda r: r.read(mask=("epc", 32, 12, b"\x30"), bank="tid"),
     ValueError, "mask data wants exactly 2 bytes, got 1"),
    ("mask of 256 bits", lambda r: r.inventory(mask=("epc", 0, 256, bytes(32))),
     ValueError, "mask bits wants 0 to 255, got 256"),
    ("mask address beyond 16 bits", lambda r: r.inventory(mask=("epc", 65536, 8, b"\0")),
     ValueError, "mask bit_address wants 0 to 65535"),
    ("Q 16", lambda r: r.inventory(q=16), ValueError, "q wants 0 to 15, got 16"),
    ("session 4", lambda r: r.inventory(session=4), ValueError, "session wants 0 to 3, got 4"),
    ("a pair block of 3 bytes", lambda r: r.inventory(pair=b"\0\0\0"), ValueError, "pair wants exactly 2 bytes"),
    ("a buffer inventory with Q 16", lambda r: r.buffer_inventory(q=16), ValueError, "q wants 0 to 15"),
    ("a lock area by a wrong name", lambda r: r.lock(EPC, "everything", "locked"), ValueError, "area wants one of kill_password (0)"),
    ("a lock state of 4", lambda r: r.lock(EPC, "user", 4), ValueError, "state wants one of open (0)"),
    ("block 256", lambda r: r.block_lock(EPC, 256), ValueError, "block wants 0 to 255, got 256"),
    ("erase of 0 words", lambda r: r.block_erase(EPC, "user", 0, 0), ValueError, "words wants 1 to 255"),
    ("an EPC of 124 words to write", lambda r: r.write_epc(bytes(248)), ValueError, "new_epc wants 2 to 246 bytes"),
    ("EAS armed as 1", lambda r: r.configure_eas(EPC, 1), TypeError, "armed wants True or False"),
    ("Monza setting 256", lambda r: r.set_monza4qt(EPC, 256), ValueError, "setting wants 0 to 255"),
    ("a 7-byte UID", lambda r: r.read_6b(UID[:7], 8, 1), ValueError, "uid wants exactly 8 bytes, got 7"),
    ("a 6B read of 251 bytes", lambda r: r.read_6b(UID, 0, 251), ValueError, "count wants 1 to 250, got 251"),
    ("a 6B write of 243 bytes", lambda r: r.write_6b(UID, 8, bytes(243)), ValueError, "data wants 1 to 242 bytes, got 243"),
    ("a 6B address of 256", lambda r: r.lock_6b(UID, 256), ValueError, "address wants 0 to 255, got 256"),
    ("a 6B condition of 4", lambda r: r.inventory_6b(4), ValueError, "condition wants one of equal (0)"),
    ("6B compare of 7 bytes", lambda r: r.inventory_6b("equal", 0, 0x80, bytes(7)), ValueError, "compare wants exactly 8 bytes"),
    ("an unknown region", lambda r: r.set_region("mars"), ValueError, "region wants one of user (0), china (1)"),
    ("an EU channel beyond the band", lambda r: r.set_region("eu", 0, 15), ValueError, "high_channel wants 0 to 14, got 15"),
    ("channels the wrong way round", lambda r: r.set_region("us", 10, 5), ValueError, "high_channel wants 10 to 49, got 5"),
    ("power 31 dBm", lambda r: r.set_power(31), ValueError, "dbm wants 0 to 30, got 31"),
    ("a scan time of 150 ms", lambda r: r.set_scan_time(150), ValueError, "milliseconds wants a multiple of 100"),
    ("a scan time of 30 s", lambda r: r.set_scan_time(30000), ValueError, "milliseconds wants 100 to 25500"),
    ("a baud rate of 14400", lambda r: r.set_baud_rate(14400), ValueError, "baud wants one of 9600, 19200, 38400, 57600, 115200, got 14400"),
    ("address 0xFF", lambda r: r.set_address(0xFF), ValueError, "address wants 0 to 254, got 255"),
    ("work mode 3", lambda r: r.set_work_mode(3), ValueError, "mode wants one of answer (0), active (1), trigger (2)"),
    ("work mode by a wrong name", lambda r: r.set_work_mode("passive"), ValueError, "mode wants one of answer"),
    ("a clock in 1999", lambda r: r.set_clock(datetime.datetime(1999, 12, 31)), ValueError,
     "when.year (the clock counts years from 2000) wants 2000 to 2255, got 1999"),
    ("a clock that is no datetime", lambda r: r.set_clock("2024-01-01"), TypeError, "when wants a datetime"),
    ("a 3-byte serial number", lambda r: r.set_serial_number(b"\1\2\3"), ValueError, "serial wants exactly 4 bytes"),
    ("a beep of 1", lambda r: r.set_beep(1), TypeError, "on wants True or False"),
    ("a GPIO byte of 256", lambda r: r.set_gpio(256), ValueError, "gpio wants 0 to 255, got 256"),
    ("a reader mask of 9 bits and 1 byte", lambda r: r.set_reader_mask(("epc", 0, 9, b"\1")), ValueError, "mask data wants exactly 2 bytes"),
    ("a power list of 30 bytes", lambda r: r.solidify_power_list(bytes(30)), ValueError, "power_list wants exactly 31 bytes, got 30"),
    ("an A value of 3 bytes", lambda r: r.set_a_value(0, bytes(3), bytes(4)), ValueError, "first wants exactly 4 bytes"),
    ("a DC offset of 3 bytes", lambda r: r.set_dc_offset(bytes(3)), ValueError, "offset wants exactly 2 bytes"),
    ("self-test mode as 1", lambda r: r.self_test_mode(1), TypeError, "on wants True or False"),
    ("251 bytes through AT mode", lambda r: r.transparent(bytes(251)), ValueError, "data wants 1 to 250 bytes, got 251"),
    ("nothing through AT mode", lambda r: r.transparent(b""), ValueError, "data wants 1 to 250 bytes, got 0"),
    ("watch of 0 rounds", lambda r: r.inventory_watch(rounds=0), ValueError, "rounds wants 1 to"),
]


@pytest.fixture(scope="module")
def reader(sim):
    with quorlin.Reader.open_tcp("127.0.0.1", sim.tcp) as r:
        yield r


@pytest.mark.parametrize("what, call, kind, words", BAD, ids=[row[0] for row in BAD])
def test_a_bad_value_is_refused_before_anything_is_sent(reader, trace, what, call, kind, words):
    with pytest.raises(kind) as caught:
        call(reader)
    assert words in str(caught.value)
    assert trace.sent == []


# Opens refuse bad values too, before they try anything.
BAD_OPENS = [
    ("TCP port 80", lambda: quorlin.Reader.open_tcp("127.0.0.1", 80), ValueError, "port wants 1024 to 65535, got 80"),
    ("an IPv6 address", lambda: quorlin.Reader.open_tcp("::1", 6000), ValueError, "the readers speak IPv4, not IPv6"),
    ("a bracketed IPv6 address", lambda: quorlin.Reader.open_tcp("[::1]", 6000), ValueError, "got '[::1]'"),
    ("a host that is no str", lambda: quorlin.Reader.open_tcp(b"127.0.0.1", 6000), TypeError, "host wants a str"),
    ("COM 256", lambda: quorlin.Reader.open_serial(256), ValueError, "device wants 1 to 255, got 256"),
    ("COMX", lambda: quorlin.Reader.open_serial("COMX"), ValueError, "device wants COM1 to COM255"),
    ("a baud rate of 1200", lambda: quorlin.Reader.open_serial(1, 1200), ValueError, "baud wants one of 9600"),
    ("reader address 256", lambda: quorlin.Reader.open_tcp("127.0.0.1", 6000, 256), ValueError, "address wants 0 to 255"),
]


@pytest.mark.parametrize("what, call, kind, words", BAD_OPENS, ids=[row[0] for row in BAD_OPENS])
def test_a_bad_open_is_refused_before_anything_is_tried(trace, what, call, kind, words):
    with pytest.raises(kind) as caught:
        call()
    assert words in str(caught.value)
    assert trace.sent == []


# Bytes go in as bytes, bytearray, memoryview, a list of ints or hex text.
@pytest.mark.parametrize("epc", [EPC, bytearray(EPC), memoryview(EPC), list(EPC), EPC.hex(),
                                 EPC.hex(" ").upper(), EPC.hex(":"), "0x" + EPC.hex()],
                         ids=["bytes", "bytearray", "memoryview", "list", "hex", "spaced hex",
                              "colon hex", "0x hex"])
def test_bytes_go_in_in_every_form(reader, epc):
    assert reader.read(epc, quorlin.Bank.TID, 0, 2) == bytes.fromhex("E2801105")


class _SlowMapping:
    """A library whose SetComPortDevice takes its time, as a loaded machine's
    does, so that threads mapping paths at once overlap."""

    def __init__(self):
        self.mapped = {}

    def SetComPortDevice(self, com, path):
        import time
        time.sleep(0.001)
        self.mapped[com] = path
        return 0


def test_device_paths_opened_at_once_get_a_com_number_each(monkeypatch):
    import threading
    from quorlin import reader as module
    library = _SlowMapping()
    monkeypatch.setattr(module, "native", lambda: library)
    monkeypatch.setattr(module, "_mapped_coms", {})
    paths = [f"/dev/ttyUSB{n}" for n in range(16)]
    numbers = {}
    threads = [threading.Thread(target=lambda p=p: numbers.update({p: module._com_for(p)}))
               for p in paths]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert len(set(numbers.values())) == len(paths)
    assert {library.mapped[numbers[p]] for p in paths} == {p.encode() for p in paths}
    # Every number from the top down is taken once; then none is left.
    for n in range(len(paths), module.LAST_COM):
        module._com_for(f"/dev/ttyS{n}")
    with pytest.raises(ValueError, match="no COM number is left"):
        module._com_for("/dev/ttyACM0")
    assert min(library.mapped) == 1
