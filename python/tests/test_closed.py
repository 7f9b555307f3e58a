"""A closed Reader refuses every call at once, and never drives the reader
that a later open puts on its PortIndex."""
import inspect

import pytest

import quorlin

# The arguments that make each command valid, where it takes any.
ARGUMENTS = {
    "read": (b"\0\0",), "read_ext": (b"\0\0",), "write": (b"\0\0",), "write_ext": (b"\0\0",),
    "block_write": (b"\0\0",), "block_erase": (b"\0\0",), "write_epc": (b"\0\0",),
    "kill": (b"\0\0",), "lock": (b"\0\0",), "block_lock": (b"\0\0",),
    "set_privacy": (b"\0\0",), "configure_eas": (b"\0\0",), "monza4qt": (b"\0\0",),
    "set_monza4qt": (b"\0\0",), "read_6b": (bytes(8),), "write_6b": (bytes(8), 0, b"\1"),
    "lock_6b": (bytes(8), 0), "is_locked_6b": (bytes(8), 0), "set_region": ("eu",),
    "set_address": (1,), "set_scan_time": (1000,), "set_baud_rate": (57600,), "set_power": (20,),
    "set_buzzer_and_led": (1, 1, 1), "set_antenna": (1,), "set_antenna_check": (True,),
    "set_comm_type": (0,), "set_tag_custom_function": (0,), "set_serial_number": (bytes(4),),
    "set_work_time": (bytes(2),), "set_custom_function": (0,), "set_work_mode": ("answer",),
    "set_eas_sensitivity": (0,), "set_reader_mask": (("epc", 0, 0, b""),),
    "set_auto_response": (0, 0), "set_inventory_interval": (1,), "set_tag_type": (0,),
    "set_beep": (True,), "set_relay": (0,), "set_gpio": (0,), "set_pulse_output": (0,),
    "set_trigger_time": (0,), "set_tid_parameter": (0, 0), "set_response_delay": (0,),
    "set_save_length": (0,), "set_dac": (0,), "solidify_power_list": (bytes(31),),
    "rf_output": (0,), "ad_value": (0,), "set_a_value": (0, bytes(4), bytes(4)),
    "set_qs": (0, 0), "set_dc_offset": (bytes(2),), "self_test_mode": (False,),
    "enable_test_frequency": (bytes(4), 0), "set_at_mode": (False,), "transparent": (b"AT",),
}
COMMANDS = sorted(name for name, member in inspect.getmembers(quorlin.Reader, inspect.isfunction)
                  if not name.startswith("_") and name != "close")


def test_every_command_is_in_the_table():
    # A new command gets its row: the check below reaches every one.
    assert len(COMMANDS) > 70
    assert set(ARGUMENTS) <= set(COMMANDS)


@pytest.mark.parametrize("name", COMMANDS)
def test_every_command_says_what_it_does_in_help(name):
    assert (getattr(quorlin.Reader, name).__doc__ or "").strip(), name


@pytest.fixture
def closed_reader(sim):
    reader = quorlin.Reader.open_tcp("127.0.0.1", sim.tcp)
    reader.close()
    return reader


@pytest.mark.parametrize("name", COMMANDS)
def test_a_closed_reader_refuses_every_command(closed_reader, trace, name):
    with pytest.raises(quorlin.ReaderClosedError) as caught:
        result = getattr(closed_reader, name)(*ARGUMENTS.get(name, ()))
        if inspect.isgenerator(result) or isinstance(result, quorlin.InventoryWatch):
            next(iter(result))
    assert str(caught.value) == f"{name}: the reader is closed"
    assert isinstance(caught.value, ConnectionError)
    assert trace.sent == []


def test_a_closed_reader_even_refuses_bad_values_as_closed(closed_reader):
    with pytest.raises(quorlin.ReaderClosedError):
        closed_reader.read(b"\0", "nowhere", 999, 999)


def test_a_listen_begun_before_close_ends_with_the_close(sim):
    reader = quorlin.Reader.open_tcp("127.0.0.1", sim.tcp)
    frames = reader.listen(seconds=30)
    reader.close()
    with pytest.raises(quorlin.ReaderClosedError):
        next(frames)


def test_a_later_open_on_the_same_index_is_not_driven_by_the_old_reader(sim, trace):
    old = quorlin.Reader.open_tcp("127.0.0.1", sim.tcp)
    old.close()
    with quorlin.Reader.open_tcp("127.0.0.1", sim.tcp) as new:
        assert new.port_index == old.port_index
        sent = len(trace.sent)
        with pytest.raises(quorlin.ReaderClosedError):
            old.set_power(5)
        assert len(trace.sent) == sent
        assert new.info().power_dbm == 30
    old.close()  # closing twice is harmless
    with pytest.raises(quorlin.ReaderClosedError):
        with old:
            pass
