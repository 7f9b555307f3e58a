"""The reader's RF calibration and factory-test commands. Values pass
through as the reader has them, multi-byte values in memory order."""
from __future__ import annotations

import ctypes

from . import _values
from ._link import Link
from ._values import BytesLike

POWER_LIST_BYTES = 31
ADJUST_BYTES = 148
START_INFO_BYTES = 9
A_VALUE_BYTES = 4


class Calibration(Link):
    """Calibration and factory test of a Reader."""

    def set_dac(self, dac: int) -> None:
        """Sets the DAC value."""
        self._run("SetDAC", _values.byte("dac", dac))

    def dac(self) -> int:
        """The DAC value."""
        value = ctypes.c_ubyte(0)
        self._run("GetDAC", ctypes.byref(value))
        return value.value

    def check_power_parameter(self) -> int:
        """The reader's answer byte to its power-parameter check."""
        value = ctypes.c_ubyte(0)
        self._run("CheckPowerParameter", ctypes.byref(value))
        return value.value

    def solidify_power_list(self, power_list: BytesLike) -> int:
        """Sends the 31-byte power list and has the reader commit it with the
        DAC value; the reader's answer byte."""
        values = _values.data("power_list", power_list, POWER_LIST_BYTES, POWER_LIST_BYTES)
        answer = ctypes.c_ubyte(0)
        self._run("SolidifyDACandPowerlist", _values.buffer(values), ctypes.byref(answer))
        return answer.value

    def start_information(self) -> bytes:
        """The nine start-up information bytes."""
        info = [ctypes.c_ubyte(0) for _ in range(START_INFO_BYTES)]
        self._run("GetStartInformation", *map(ctypes.byref, info))
        return bytes(b.value for b in info)

    def rf_output(self, value: int) -> None:
        """Starts the RF output with the reader's value byte."""
        self._run("RfOutput", _values.byte("value", value))

    def stop_rf_output(self) -> int:
        """Stops the RF output; the reader's answer byte."""
        answer = ctypes.c_ubyte(0)
        self._run("DeleteRfOutput", ctypes.byref(answer))
        return answer.value

    def ad_value(self, channel: int) -> bytes:
        """The 2-byte AD value of a channel."""
        value = (ctypes.c_ubyte * 2)()
        self._run("GetADValue", _values.byte("channel", channel), value)
        return bytes(value)

    def set_a_value(self, index: int, first: BytesLike, second: BytesLike) -> None:
        """Sets the two 4-byte A values of index."""
        one = _values.data("first", first, A_VALUE_BYTES, A_VALUE_BYTES)
        two = _values.data("second", second, A_VALUE_BYTES, A_VALUE_BYTES)
        self._run("SetAValue", _values.byte("index", index), _values.buffer(one),
                  _values.buffer(two))

    def auto_table(self) -> None:
        """Runs the automatic power-table calibration (up to 12 s)."""
        self._run("AutoTable")

    def auto_offset(self) -> None:
        """Runs the automatic offset calibration (up to 12 s)."""
        self._run("AutoOffset")

    def adjust_parameters(self) -> bytes:
        """The 148 bytes of adjustment parameters."""
        values = (ctypes.c_ubyte * ADJUST_BYTES)()
        self._run("GetAdjustPara", values)
        return bytes(values)

    def check_power(self) -> tuple[bytes, bytes]:
        """The two 2-byte power check values."""
        first, second = (ctypes.c_ubyte * 2)(), (ctypes.c_ubyte * 2)()
        self._run("GetCheckPWR", first, second)
        return bytes(first), bytes(second)

    def set_qs(self, first: int, second: int) -> None:
        """Sets the QS pair."""
        self._run("SetQS", _values.byte("first", first), _values.byte("second", second))

    def qs(self) -> tuple[int, int]:
        """The QS pair."""
        first, second = ctypes.c_ubyte(0), ctypes.c_ubyte(0)
        self._run("GetQS", ctypes.byref(first), ctypes.byref(second))
        return first.value, second.value

    def set_dc_offset(self, offset: BytesLike) -> None:
        """Sets the 2-byte DC offset."""
        value = _values.data("offset", offset, 2, 2)
        self._run("SetDCOffset", _values.buffer(value))

    def self_test_mode(self, on: bool) -> None:
        """Enters (True) or leaves (False) the reader's self-test mode."""
        if not isinstance(on, bool):
            raise TypeError(f"on wants True or False, got {type(on).__name__}")
        self._run("InSelfTestMode", int(on))

    def enable_test_frequency(self, frequency: BytesLike, value: int) -> None:
        """Sets a test frequency: its 4 bytes, then the value byte."""
        f = _values.data("frequency", frequency, 4, 4)
        self._run("EnableTestFreq", _values.buffer(f), _values.byte("value", value))

    def commit_to_flash(self) -> None:
        """Has the reader write its settings to flash."""
        self._run("SetFlashRom")
