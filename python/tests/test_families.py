"""Every family of the Reader against the simulated reader."""
import datetime

import pytest

import quorlin
from conftest import ACCESS, KILL

FIRST_EPC = bytes.fromhex("E2003412013C000000001001")
TAG = bytes.fromhex("AABBCCDDEEFF001122334455")
MONZA = bytes.fromhex("111122223333444455556666")
UID = bytes.fromhex("E004010000000001")
UID_A1 = bytes.fromhex("E0040100000000A1")


@pytest.fixture(scope="module")
def reader(sim):
    with quorlin.Reader.open_tcp("127.0.0.1", sim.tcp) as r:
        yield r


# ---- Gen2 memory ---------------------------------------------------------

def test_inventory_forms_find_the_field(reader):
    epcs = reader.inventory()
    assert len(epcs) == 3 and epcs[0] == FIRST_EPC
    assert reader.inventory(q=0, session=3) == epcs
    assert reader.inventory(mask=quorlin.Mask("epc", 0x20, 8, b"\x30")) == [epcs[2]]
    assert reader.inventory(mask=("epc", 0x20, 8, b"\x31")) == []
    assert reader.fast_inventory() == epcs
    assert reader.single_tag() == FIRST_EPC


def test_memory_round_trips(scenario_reader):
    r = scenario_reader
    assert r.read(TAG, quorlin.Bank.USER, 0, 4, ACCESS) == bytes.fromhex("0102030405060708")
    r.write(TAG, "user", 1, "CAFE", ACCESS)
    assert r.read(TAG, "user", 0, 2, ACCESS) == bytes.fromhex("0102CAFE")
    r.block_write(TAG, "user", 2, bytearray(b"\x11\x22\x33\x44"), ACCESS)
    r.write_ext(TAG, "user", 0, memoryview(b"\xAB\xCD"), ACCESS)
    assert r.read_ext(TAG, "user", 0, 4, ACCESS) == bytes.fromhex("ABCDCAFE11223344")
    r.block_erase(TAG, "user", 1, 1, ACCESS)
    assert r.read(TAG, "user", 0, 2, ACCESS) == bytes.fromhex("ABCD0000")
    # By mask: the tag whose EPC starts with AA at bit 0x20.
    assert r.read(mask=("epc", 0x20, 8, b"\xAA"), bank="tid", words=2) == bytes.fromhex("E2801105")


def test_the_largest_write_that_fits_one_frame_reaches_the_tag(scenario_reader):
    # 115 words do not fit the user bank: the tag says so, so it was sent.
    with pytest.raises(quorlin.TagError) as caught:
        scenario_reader.write(TAG, "user", 0, bytes(230), ACCESS)
    assert caught.value.tag_error == 0x03


def test_write_epc_renames_the_tag(start_sim, tmp_path):
    path = tmp_path / "one.json"
    path.write_text('{"tags": [{"epc": "AABBCCDDEEFF001122334455"}]}')
    simulator = start_sim("--scenario", str(path))
    with quorlin.Reader.open_tcp("127.0.0.1", simulator.tcp) as r:
        r.write_epc("1234 5678")
        assert r.inventory() == [bytes.fromhex("12345678")]


# ---- Gen2 lock, kill, privacy, EAS, Monza 4QT ----------------------------

def test_lock_keeps_the_bank_from_a_write_without_the_password(scenario_reader):
    r = scenario_reader
    r.lock(TAG, quorlin.LockArea.USER, "locked", ACCESS)
    with pytest.raises(quorlin.TagError) as caught:
        r.write(TAG, "user", 0, b"\0\1")
    assert caught.value.tag_error == 0x04 and caught.value.result == quorlin.Result.TAG_ERROR
    r.write(TAG, "user", 0, b"\0\1", int(ACCESS, 16))  # the password as an int
    r.block_lock(TAG, 1, ACCESS)
    with pytest.raises(quorlin.TagError):
        r.write(TAG, "user", 2, b"\0\1", ACCESS)


def test_kill_takes_the_tag_out_of_the_field(scenario_reader):
    with pytest.raises(quorlin.TagError):
        scenario_reader.kill(TAG, ACCESS)  # the access password kills nothing
    scenario_reader.kill(TAG, KILL)
    assert scenario_reader.inventory() == [MONZA]


def test_privacy_hides_the_tag_until_it_is_reset(scenario_reader):
    r = scenario_reader
    assert r.check_privacy() == 0
    r.set_privacy(TAG, ACCESS)
    assert r.inventory() == [MONZA] and r.check_privacy() == 1
    r.reset_privacy(ACCESS)
    assert sorted(r.inventory()) == sorted([TAG, MONZA]) and r.check_privacy() == 0
    r.set_privacy_any(ACCESS)
    assert len(r.inventory()) == 1


def test_eas_arms_and_disarms_the_alarm(scenario_reader):
    r = scenario_reader
    assert r.eas_alarm() is False
    r.configure_eas(TAG, True, ACCESS)
    assert r.eas_alarm() is True
    r.configure_eas(mask=("epc", 0x20, 8, b"\xAA"), armed=False, password=ACCESS)
    assert r.eas_alarm() is False


def test_monza4qt_work_setting(scenario_reader):
    r = scenario_reader
    assert r.monza4qt(MONZA) == 0x40
    r.set_monza4qt(MONZA, 0x20, ACCESS)
    assert r.monza4qt(MONZA) == 0x20
    with pytest.raises(quorlin.TagError) as caught:
        r.monza4qt(TAG)  # not a Monza 4QT
    assert caught.value.tag_error == 0x00


def test_no_tag_is_a_status_error_of_its_own(reader):
    with pytest.raises(quorlin.NoTagError) as caught:
        reader.read(bytes(12), "tid", 0, 1)
    assert caught.value.result == quorlin.Result.NO_TAG
    assert isinstance(caught.value, quorlin.ReaderStatusError)
    assert str(caught.value) == "ReadData_G2: reader status 0xFB: no tag answered"


# ---- the reader-side Gen2 buffer -----------------------------------------

def test_the_reader_side_buffer(scenario_reader):
    r = scenario_reader
    r.buffer_clear()
    assert r.buffer_count() == 0
    assert r.buffer_inventory(mask=("epc", 0x20, 8, b"\x11")) == (1, 1)
    assert r.buffer_inventory() == (2, 2)
    assert r.buffer_read() == [MONZA, TAG] and r.buffer_count() == 2
    r.set_save_length(1)
    assert r.save_length() == 1


# ---- ISO 18000-6B --------------------------------------------------------

def test_6b_inventory_read_write_and_lock(reader):
    assert reader.inventory_6b_single() == UID + bytes([0x10, 0x11])
    assert reader.inventory_6b() == [UID, UID[:-1] + b"\x02", bytes.fromhex("E004020000000003")]
    # Tags whose byte 2 is above 1.
    assert reader.inventory_6b("greater", 0, 0x20, bytes.fromhex("0000010000000000")) == \
        [bytes.fromhex("E004020000000003")]
    assert reader.read_6b(UID, 8, 8) == bytes(range(0x10, 0x18))
    reader.write_6b(UID.hex(), 20, b"\xAA\xBB")
    assert reader.read_6b(UID, 20, 2) == b"\xAA\xBB"
    assert reader.is_locked_6b(UID, 20) is False
    reader.lock_6b(UID, 20)
    assert reader.is_locked_6b(UID, 20) is True
    with pytest.raises(quorlin.TagError) as caught:
        reader.write_6b(UID, 20, b"\x00")
    assert caught.value.tag_error == 0x04


def test_6b_without_a_tag_gives_none(scenario_reader):
    # A mask of 0 compares nothing: "not equal" picks no tag.
    assert scenario_reader.inventory_6b("not_equal", 0, 0, bytes(8)) == []
    assert scenario_reader.read_6b(UID_A1, 8, 2) == b"\x50\x41"
    with pytest.raises(quorlin.NoTagError):
        scenario_reader.read_6b(UID, 8, 2)


# ---- settings ------------------------------------------------------------

def _info(attribute):
    return lambda r: getattr(r.info(), attribute)


SETTINGS = [
    ("region by name", lambda r: r.set_region("eu"),
     lambda r: (r.info().region.region, r.info().region.low_mhz, r.info().region.high_mhz),
     (quorlin.Region.EU, 865.1, 867.9)),
    ("region channels", lambda r: r.set_region(quorlin.Region.US, 2, 10),
     lambda r: (r.info().region.region, r.info().region.low_mhz, r.info().region.high_mhz),
     (quorlin.Region.US, 903.75, 907.75)),
    ("power", lambda r: r.set_power(26), _info("power_dbm"), 26),
    ("scan time", lambda r: r.set_scan_time(300), _info("scan_time_ms"), 300),
    ("antenna", lambda r: r.set_antenna(2), _info("antenna"), 2),
    ("antenna check", lambda r: r.set_antenna_check(True), _info("antenna_check"), 1),
    ("tag custom function", lambda r: r.set_tag_custom_function(3), lambda r: None, None),
    ("serial number", lambda r: r.set_serial_number("20250001"), lambda r: r.serial_number(),
     bytes.fromhex("20250001")),
    ("work time", lambda r: r.set_work_time(b"\x01\x02"), lambda r: r.work_time(), b"\x01\x02"),
    ("custom function", lambda r: r.set_custom_function(7), lambda r: r.custom_function(), 7),
    ("module version", lambda r: None, lambda r: r.module_version(), b"\x02\x05"),
    ("work mode", lambda r: r.set_work_mode("trigger"),
     lambda r: r.system_parameters().work_mode, quorlin.WorkMode.TRIGGER),
    ("inventory interval", lambda r: r.set_inventory_interval(20),
     lambda r: r.system_parameters().inventory_interval, 20),
    ("tag type", lambda r: r.set_tag_type(1), lambda r: r.system_parameters().tag_type, 1),
    ("auto response", lambda r: r.set_auto_response(1, 2),
     lambda r: r.system_parameters().auto_response, b"\x01\x02"),
    ("trigger time", lambda r: r.set_trigger_time(5), lambda r: r.system_parameters().trigger_time, 5),
    ("EAS sensitivity", lambda r: r.set_eas_sensitivity(9),
     lambda r: r.system_parameters().eas_sensitivity, 9),
    ("TID parameter", lambda r: r.set_tid_parameter(0, 6),
     lambda r: r.system_parameters().tid_parameter, b"\x00\x06"),
    ("reader mask", lambda r: r.set_reader_mask(("tid", 0, 12, b"\xE2\x80")),
     lambda r: (r.system_parameters().mask_bank, r.system_parameters().mask_bits,
                r.system_parameters().mask), (2, 12, b"\xE2\x80")),
    ("beep", lambda r: r.set_beep(True), lambda r: r.system_parameters().beep, 1),
    ("pulse output", lambda r: r.set_pulse_output(3), lambda r: r.system_parameters().pulse_output, 3),
    ("clock", lambda r: r.set_clock(datetime.datetime(2031, 7, 4, 12, 30, 15)),
     lambda r: r.clock().replace(second=0), datetime.datetime(2031, 7, 4, 12, 30, tzinfo=datetime.timezone.utc)),
    ("GPIO", lambda r: r.set_gpio(0x05), lambda r: r.gpio(), 0x05),
    ("relay", lambda r: r.set_relay(1), lambda r: None, None),
    ("response delay", lambda r: r.set_response_delay(4), lambda r: r.response_delay(), 4),
    ("buzzer and LED", lambda r: r.set_buzzer_and_led(1, 2, 3), lambda r: None, None),
    ("comm type", lambda r: r.set_comm_type(1), lambda r: None, None),
]


@pytest.mark.parametrize("what, change, look, expected", SETTINGS, ids=[s[0] for s in SETTINGS])
def test_a_setting_reads_back(scenario_reader, what, change, look, expected):
    change(scenario_reader)
    assert look(scenario_reader) == expected


def test_the_clock_is_set_to_now_in_utc(scenario_reader):
    scenario_reader.set_clock()
    now = datetime.datetime.now(datetime.timezone.utc)
    assert abs((scenario_reader.clock() - now).total_seconds()) < 5


def test_the_short_system_parameters_have_no_tail(start_sim):
    simulator = start_sim("--short-sysparam")
    with quorlin.Reader.open_tcp("127.0.0.1", simulator.tcp) as r:
        parameters = r.system_parameters()
    assert parameters.mask_bank is None and len(parameters.raw) == 42


def test_a_new_address_is_used_by_later_calls(scenario_reader):
    scenario_reader.set_address(0x21)
    assert scenario_reader.address == 0x21
    assert scenario_reader.info().address == 0x21


def test_the_baud_rate_moves_the_serial_link(start_sim):
    simulator = start_sim()
    with quorlin.Reader.open_serial(simulator.pty, 57600) as r:
        r.set_baud_rate(115200)
        assert r.info().scan_time_ms == 1000  # the host followed the reader
        r.set_baud_rate(quorlin.BaudRate.B57600)
        assert r.inventory()


def test_usb_through_the_driver_stand_in(start_sim, tmp_path):
    simulator = start_sim("--usb", str(tmp_path))
    quorlin.set_usb_driver_directory(str(tmp_path))
    try:
        with quorlin.Reader.open_usb() as r:
            assert 256 <= r.port_index <= 1023
            assert r.info().scan_time_ms == 1000
            assert r.inventory()[0] == FIRST_EPC
            assert r.read(FIRST_EPC, "tid", 0, 2) == bytes.fromhex("E2801105")
    finally:
        quorlin.set_usb_driver_directory(None)
    assert simulator.announced["usb"].startswith(str(tmp_path))


def test_reader_information_is_decoded(reader):
    info = reader.info()
    assert (info.version, info.reader_type, info.power_dbm, info.scan_time_ms) == ("3.01", 0x0F, 30, 1000)
    assert info.region.region == quorlin.Region.USER
    assert (info.region.low_channel, info.region.high_channel) == (0, 62)
    assert str(info).startswith("reader 0x00 version 3.01 type 0x0F, USER 902.6-927.4 MHz, 30 dBm")


# ---- work mode, active-mode frames and the tag-record buffer --------------

def test_active_mode_frames_come_as_an_iterator(start_sim):
    simulator = start_sim()
    with quorlin.Reader.open_tcp("127.0.0.1", simulator.tcp) as r:
        r.set_inventory_interval(1)
        r.set_work_mode(quorlin.WorkMode.ACTIVE)
        frames = []
        for frame in r.listen(seconds=10):
            frames.append(frame)
            if len(frames) == 6:
                break
    assert all(f.command == 0xEE and f.status == 0 for f in frames)
    # Sequence number (2), antenna, EPC length, EPC: the simulator's tags.
    epcs = {f.data[4:4 + f.data[3]] for f in frames}
    assert FIRST_EPC in epcs
    sequence = [int.from_bytes(f.data[:2], "big") for f in frames]
    assert sequence == sorted(sequence)


def test_the_tag_record_buffer(start_sim):
    simulator = start_sim("--tag-buffer", "3")
    with quorlin.Reader.open_tcp("127.0.0.1", simulator.tcp) as r:
        records = r.tag_buffer()
        assert len(records) == 3
        assert all(len(rec.raw) == 12 + rec.raw[11] and rec.data for rec in records)
        r.clear_tag_buffer()
        assert r.tag_buffer() == []


# ---- calibration and AT mode ----------------------------------------------

def test_calibration(scenario_reader):
    r = scenario_reader
    assert r.dac() == 0x80 and r.qs() == (0x10, 0x20)
    r.set_dac(0x40)
    assert r.adjust_parameters()[0] == 0x40 and len(r.adjust_parameters()) == 148
    forward, reflected = r.check_power()
    assert int.from_bytes(forward, "little") == 100 + 4 * 0x40
    assert int.from_bytes(reflected, "little") == 5 + 0x40 // 8
    assert int.from_bytes(r.ad_value(2), "little") == 0x200 + 0x20 + 0x40
    r.set_qs(1, 2)
    r.set_dc_offset(b"\x00\x07")
    assert r.qs() == (1, 2) and r.adjust_parameters()[1:3] == b"\x00\x07"
    r.auto_offset()
    assert r.adjust_parameters()[1:3] == (2 * 0x40).to_bytes(2, "little")
    r.auto_table()
    assert r.adjust_parameters()[5:8] == bytes([0x10, 0x16, 0x1C])
    assert r.check_power_parameter() == 1
    assert r.solidify_power_list(bytes(range(31))) == sum(range(31)) & 0xFF
    r.set_a_value(1, b"\1\2\3\4", b"\5\6\7\x08")
    assert r.adjust_parameters()[44:52] == bytes(range(1, 9))
    r.rf_output(9)
    assert r.stop_rf_output() == 9
    r.enable_test_frequency(b"\0\0\x03\x84", 1)
    r.self_test_mode(True)
    assert r.start_information()[6] == 1
    r.commit_to_flash()


def test_at_mode_on_a_serial_link(sim):
    with quorlin.Reader.open_serial(sim.pty) as r:
        r.set_at_mode(True)
        try:
            assert r.transparent(b"AT\r\n") == b"\r\nOK\r\n"
            r.transparent(b"AT+NAME=dock\r\n")
            assert r.transparent(b"AT+NAME?\r\n") == b"\r\n+NAME: dock\r\n\r\nOK\r\n"
        finally:
            r.set_at_mode(False)


def test_at_mode_is_refused_on_tcp(reader):
    with pytest.raises(quorlin.ReaderConnectionError) as caught:
        reader.set_at_mode(True)
    assert caught.value.result == quorlin.Result.PORT_INVALID


# ---- inventory_watch -------------------------------------------------------

def test_inventory_watch_counts_reads_and_last_seen(reader):
    watch = reader.inventory_watch(rounds=3)
    sightings = list(watch)
    assert len(sightings) == 9
    assert [s.new for s in sightings[:3]] == [True] * 3 and not any(s.new for s in sightings[3:])
    assert {s.epc: s.reads for s in sightings[-3:]} == {e: 3 for e in reader.inventory()}
    first = watch.tags[FIRST_EPC]
    assert first.last_seen >= first.first_seen and first.last_seen.tzinfo == datetime.timezone.utc
    assert list(reader.inventory_watch(rounds=1, mask=("epc", 0x20, 8, b"\x31"))) == []
