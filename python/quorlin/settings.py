"""Reader settings: region, address, power, rates, work mode, autonomous
operation, clock and I/O."""
from __future__ import annotations

import ctypes
import datetime
from dataclasses import dataclass
from typing import Optional, Union

from . import _values
from ._link import Link
from ._native import native
from ._target import MaskLike, as_mask
from ._values import BytesLike
from .enums import CHANNEL_BITS, BaudRate, Region, WorkMode

# RF power in dBm; scan time in steps of 100 ms, in one byte.
MAX_POWER_DBM = 30
SCAN_TIME_STEP_MS = 100
# The clock counts years from 2000 in one byte.
CLOCK_FIRST_YEAR = 2000
CLOCK_LAST_YEAR = CLOCK_FIRST_YEAR + 0xFF
# 0xFF reaches any reader: it is nobody's own address.
LAST_ADDRESS = 0xFE
MASK_BYTES = 32


def region_bytes(region: Region, low: int, high: int) -> tuple[int, int]:
    """The two region bytes of a band's channels low to high."""
    return (int(region) >> 2 & 3) << 6 | high, (int(region) & 3) << 6 | low


@dataclass(frozen=True)
class RegionSetting:
    """A band and the channels of it the reader hops over."""

    region: Optional[Region]  # None: a band this package has no name for
    band: int
    low_channel: int
    high_channel: int

    @classmethod
    def decode(cls, first: int, second: int) -> RegionSetting:
        band = (first >> 6) << 2 | second >> 6
        try:
            region: Optional[Region] = Region(band)
        except ValueError:
            region = None
        return cls(region, band, second & CHANNEL_BITS, first & CHANNEL_BITS)

    @property
    def low_mhz(self) -> Optional[float]:
        return None if self.region is None else self.region.mhz(self.low_channel)

    @property
    def high_mhz(self) -> Optional[float]:
        return None if self.region is None else self.region.mhz(self.high_channel)


@dataclass(frozen=True)
class SystemParameters:
    """The reader's work-mode and autonomous-operation settings."""

    work_mode: Union[WorkMode, int]
    tag_type: int
    inventory_interval: int
    auto_response: bytes
    trigger_time: int
    eas_sensitivity: int
    tid_parameter: bytes
    mask_bits: int
    mask: bytes
    mask_bank: Optional[int]  # None in the short form
    beep: Optional[int]
    pulse_output: Optional[int]
    raw: bytes


class Settings(Link):
    """Reader settings of a Reader."""

    # ---- basic settings --------------------------------------------------

    def set_region(self, region: Union[Region, str, int], low_channel: Optional[int] = None,
                   high_channel: Optional[int] = None) -> None:
        """Sets the band (Region or its name: "eu", "us", ...) and the channels
        the reader hops over, by default all of the band's."""
        band = _values.named("region", Region, region)
        last = band.channels - 1
        low = 0 if low_channel is None else _values.integer("low_channel", low_channel, 0, last)
        high = last if high_channel is None else _values.integer("high_channel", high_channel,
                                                                  low, last)
        self._run("SetRegion", *region_bytes(band, low, high))

    def set_address(self, address: int) -> None:
        """Gives the reader a new bus address (0 to 254); later calls use it."""
        self._run("SetAddress", _values.integer("address", address, 0, LAST_ADDRESS))

    def set_scan_time(self, milliseconds: int) -> None:
        """Sets the inventory scan time: 100 to 25500 ms, in steps of 100."""
        ms = _values.integer("milliseconds", milliseconds, SCAN_TIME_STEP_MS,
                             0xFF * SCAN_TIME_STEP_MS)
        if ms % SCAN_TIME_STEP_MS:
            raise ValueError(f"milliseconds wants a multiple of {SCAN_TIME_STEP_MS}, got {ms}")
        self._run("SetInventoryScanTime", ms // SCAN_TIME_STEP_MS)

    def set_baud_rate(self, rate: Union[BaudRate, int]) -> None:
        """Changes the reader's serial rate (9600 to 115200 bit/s); on a
        serial link the host port follows."""
        self._run("SetBaudRate", int(BaudRate.of(rate)))

    def set_power(self, dbm: int) -> None:
        """Sets the RF power, 0 to 30 dBm."""
        self._run("SetRfPower", _values.integer("dbm", dbm, 0, MAX_POWER_DBM))

    def set_buzzer_and_led(self, on_time: int, off_time: int, times: int) -> None:
        """Drives the buzzer and LED with its three control bytes."""
        self._run("BuzzerAndLEDControl", _values.byte("on_time", on_time),
                  _values.byte("off_time", off_time), _values.byte("times", times))

    def set_antenna(self, antenna: int) -> None:
        """Sets the antenna multiplexing byte."""
        self._run("SetAntennaMultiplexing", _values.byte("antenna", antenna))

    def set_antenna_check(self, on: bool) -> None:
        """Turns the antenna check on or off."""
        self._run("SetCheckAnt", int(_flag("on", on)))

    def set_comm_type(self, comm_type: int) -> None:
        """Sets the communication type byte."""
        self._run("SetCommType", _values.byte("comm_type", comm_type))

    def set_tag_custom_function(self, function: int) -> int:
        """Sets the tag custom function; the reader answers the one in force."""
        value = ctypes.c_ubyte(_values.byte("function", function))
        self._run("SetTagCustomFunction", ctypes.byref(value))
        return value.value

    def set_serial_number(self, serial: BytesLike) -> None:
        """Sets the reader's serial number (4 bytes)."""
        number = _values.data("serial", serial, 4, 4)
        self._run("SetSeriaNo", _values.buffer(number))

    def serial_number(self) -> bytes:
        """The reader's serial number (4 bytes)."""
        number = (ctypes.c_ubyte * 4)()
        self._run("GetSeriaNo", number)
        return bytes(number)

    def set_work_time(self, work_time: BytesLike) -> None:
        """Sets the work time (2 bytes)."""
        value = _values.data("work_time", work_time, 2, 2)
        self._run("SetWorkTime", value[0], value[1])

    def work_time(self) -> bytes:
        """The work time (2 bytes)."""
        first, second = ctypes.c_ubyte(0), ctypes.c_ubyte(0)
        self._run("GetWorkTime", ctypes.byref(first), ctypes.byref(second))
        return bytes([first.value, second.value])

    def module_version(self) -> bytes:
        """The module version (2 bytes)."""
        version = (ctypes.c_ubyte * 2)()
        self._run("GetModuleVersion", version)
        return bytes(version)

    def set_custom_function(self, function: int) -> None:
        """Sets the custom-function byte."""
        self._run("SetCustomFunction", _values.byte("function", function))

    def custom_function(self) -> int:
        """The custom-function byte."""
        value = ctypes.c_ubyte(0)
        self._run("GetCustomFunction", ctypes.byref(value))
        return value.value

    # ---- work mode and autonomous operation ------------------------------

    def set_work_mode(self, mode: Union[WorkMode, str, int]) -> None:
        """Sets the work mode: answer, active or trigger."""
        self._run("SetWorkMode", int(_values.named("mode", WorkMode, mode)))

    def system_parameters(self) -> SystemParameters:
        """The work-mode and autonomous-operation settings, decoded."""
        singles = [ctypes.c_ubyte(0) for _ in range(8)]
        pair = (ctypes.c_ubyte * 2)()
        block = (ctypes.c_ubyte * MASK_BYTES)()
        tail = [ctypes.c_ubyte(0) for _ in range(3)]
        # The short form carries no bytes 42 to 44 and sets the first to 0:
        # a marker in the last shows whether they came.
        tail[2].value = 0xA5
        tail[1].value = 0x5A
        self._run("GetSystemParameter", *map(ctypes.byref, singles[:7]), pair,
                  ctypes.byref(singles[7]), block, *map(ctypes.byref, tail))
        head = bytes(s.value for s in singles[:7])
        raw = head + bytes(pair) + bytes([singles[7].value]) + bytes(block)
        long_form = not (tail[0].value == 0 and tail[1].value == 0x5A and tail[2].value == 0xA5)
        if long_form:
            raw += bytes(t.value for t in tail)
        try:
            mode: Union[WorkMode, int] = WorkMode(head[0])
        except ValueError:
            mode = head[0]
        return SystemParameters(
            work_mode=mode, tag_type=head[1], inventory_interval=head[2],
            auto_response=head[3:5], trigger_time=head[5], eas_sensitivity=head[6],
            tid_parameter=bytes(pair), mask_bits=singles[7].value,
            mask=bytes(block)[:(singles[7].value + 7) // 8],
            mask_bank=tail[0].value if long_form else None,
            beep=tail[1].value if long_form else None,
            pulse_output=tail[2].value if long_form else None, raw=raw)

    def set_eas_sensitivity(self, sensitivity: int) -> None:
        """Sets the EAS sensitivity byte."""
        self._run("SetEASSensitivity", _values.byte("sensitivity", sensitivity))

    def set_reader_mask(self, mask: MaskLike) -> None:
        """Sets the mask the reader selects by in its autonomous modes."""
        chosen = as_mask(mask)
        if chosen is None:
            raise TypeError("mask wants a quorlin.Mask or (bank, bit_address, bits, data)")
        bank, address, bits, data = chosen.checked()
        self._run("SetMask", bank, _values.buffer(address), bits,
                  _values.buffer(data, MASK_BYTES))

    def set_auto_response(self, first: int, second: int) -> None:
        """Sets the two response parameters of the autonomous mode."""
        self._run("SetResponsePamametersofAuto_runningMode", _values.byte("first", first),
                  _values.byte("second", second))

    def set_inventory_interval(self, interval: int) -> None:
        """Sets the autonomous inventory interval byte (the simulator: 10-ms units)."""
        self._run("SetInventoryInterval", _values.byte("interval", interval))

    def set_tag_type(self, tag_type: int) -> None:
        """Selects the tag type byte of the autonomous modes."""
        self._run("SelectTagType", _values.byte("tag_type", tag_type))

    def set_beep(self, on: bool) -> None:
        """Turns the beep on a tag read on or off."""
        self._run("SetBeepNotification", int(_flag("on", on)))

    def set_clock(self, when: Optional[datetime.datetime] = None) -> None:
        """Sets the reader's clock: when, or now (UTC); years 2000 to 2255."""
        moment = when or datetime.datetime.now(datetime.timezone.utc)
        if not isinstance(moment, datetime.datetime):
            raise TypeError(f"when wants a datetime, got {type(moment).__name__}")
        if moment.tzinfo is not None:
            moment = moment.astimezone(datetime.timezone.utc)
        _values.integer("when.year (the clock counts years from 2000)", moment.year,
                        CLOCK_FIRST_YEAR, CLOCK_LAST_YEAR)
        clock = bytes([moment.year - CLOCK_FIRST_YEAR, moment.month, moment.day, moment.hour,
                       moment.minute, moment.second])
        self._run("SetReal_timeClock", _values.buffer(clock))

    def clock(self) -> datetime.datetime:
        """The reader's clock, read as UTC."""
        clock = (ctypes.c_ubyte * 6)()
        self._run("GetTime", clock)
        year, month, day, hour, minute, second = bytes(clock)
        try:
            return datetime.datetime(CLOCK_FIRST_YEAR + year, month, day, hour, minute, second,
                                     tzinfo=datetime.timezone.utc)
        except ValueError:
            raise ValueError(f"the reader's clock bytes are no date: {bytes(clock).hex(' ')}")

    def set_relay(self, relay: int) -> None:
        """Sets the relay byte."""
        self._run("SetRelay", _values.byte("relay", relay))

    def set_gpio(self, gpio: int) -> None:
        """Sets the general-purpose outputs (one bit each)."""
        self._run("SetGPIO", _values.byte("gpio", gpio))

    def gpio(self) -> int:
        """The general-purpose inputs and outputs."""
        value = ctypes.c_ubyte(0)
        self._run("GetGPIOStatus", ctypes.byref(value))
        return value.value

    def set_pulse_output(self, pulse: int) -> None:
        """Sets the notification pulse output byte."""
        self._run("SetNotificationPulseOutput", _values.byte("pulse", pulse))

    def set_trigger_time(self, trigger_time: int) -> None:
        """Sets the trigger time byte (the simulator: seconds, 0 for one round)."""
        self._run("SetTriggerTime", _values.byte("trigger_time", trigger_time))

    def set_tid_parameter(self, first: int, second: int) -> None:
        """Sets the two TID parameter bytes."""
        self._run("SetTIDParameter", _values.byte("first", first), _values.byte("second", second))

    def set_response_delay(self, delay: int) -> None:
        """Sets the response delay byte."""
        self._run("SetRevDelay", _values.byte("delay", delay))

    def response_delay(self) -> int:
        """The response delay byte."""
        value = ctypes.c_ubyte(0)
        self._run("GetRevDelay", ctypes.byref(value))
        return value.value


def _flag(name: str, value: object) -> bool:
    if not isinstance(value, bool):
        raise TypeError(f"{name} wants True or False, got {type(value).__name__}")
    return value


def set_serial_number_guard(guard: Optional[BytesLike] = None) -> None:
    """Sets the two guard bytes sent in front of every new serial number;
    None restores the default."""
    if guard is None:
        native().SetSerialNumberGuard(None)
        return
    native().SetSerialNumberGuard(_values.buffer(_values.data("guard", guard, 2, 2)))
