"""Gen2 tag state: lock, kill, privacy, EAS and the Monza 4QT work parameter."""
from __future__ import annotations

import ctypes
from typing import Optional, Union

from . import _values
from ._link import Link
from ._target import MaskLike, target
from ._values import BytesLike
from .enums import LockArea, LockState, Result
from .errors import check
from .gen2 import NO_PASSWORD, PasswordLike


class Gen2TagState(Link):
    """Gen2 lock, kill, privacy, EAS and Monza 4QT commands of a Reader."""

    def kill(self, epc: Optional[BytesLike] = None, kill_password: PasswordLike = NO_PASSWORD,
             mask: Optional[MaskLike] = None) -> None:
        """Kills the tag for good with its kill password (4 bytes)."""
        secret = _values.password("kill_password", kill_password)
        tag = target(epc, mask)
        self._run_tag("KillTag_G2", tag.epc, tag.epc_words, _values.buffer(secret),
                      *tag.mask_args())

    def lock(self, epc: Optional[BytesLike] = None,
             area: Union[LockArea, str, int] = LockArea.USER,
             state: Union[LockState, str, int] = LockState.LOCKED,
             password: PasswordLike = NO_PASSWORD, mask: Optional[MaskLike] = None) -> None:
        """Locks or opens an area of the tag: its passwords or a bank."""
        area_code = _values.named("area", LockArea, area)
        state_code = _values.named("state", LockState, state)
        secret = _values.password("password", password)
        tag = target(epc, mask)
        self._run_tag("Lock_G2", tag.epc, tag.epc_words, int(area_code), int(state_code),
                      _values.buffer(secret), *tag.mask_args())

    def block_lock(self, epc: Optional[BytesLike] = None, block: int = 0,
                   password: PasswordLike = NO_PASSWORD,
                   mask: Optional[MaskLike] = None) -> None:
        """Permalocks one block (0 to 255) of user memory."""
        number = _values.byte("block", block)
        secret = _values.password("password", password)
        tag = target(epc, mask)
        self._run_tag("BlockLock_G2", tag.epc, tag.epc_words, _values.buffer(secret), number,
                      *tag.mask_args())

    def set_privacy(self, epc: Optional[BytesLike] = None,
                    password: PasswordLike = NO_PASSWORD,
                    mask: Optional[MaskLike] = None) -> None:
        """Puts the tag named by EPC or mask into privacy: it answers no more."""
        secret = _values.password("password", password)
        tag = target(epc, mask)
        self._run_tag("SetPrivacyByEPC_G2", tag.epc, tag.epc_words, _values.buffer(secret),
                      *tag.mask_args())

    def set_privacy_any(self, password: PasswordLike = NO_PASSWORD) -> None:
        """Puts a tag in the field into privacy, naming none."""
        secret = _values.password("password", password)
        self._run_tag("SetPrivacyWithoutEPC_G2", _values.buffer(secret))

    def reset_privacy(self, password: PasswordLike = NO_PASSWORD) -> None:
        """Brings tags out of privacy."""
        secret = _values.password("password", password)
        self._run_tag("ResetPrivacy_G2", _values.buffer(secret))

    def check_privacy(self) -> int:
        """The reader's privacy state byte (the simulator: 1 while a tag is in privacy)."""
        state = ctypes.c_ubyte(0)
        self._run_tag("CheckPrivacy_G2", ctypes.byref(state))
        return state.value

    def configure_eas(self, epc: Optional[BytesLike] = None, armed: bool = True,
                      password: PasswordLike = NO_PASSWORD,
                      mask: Optional[MaskLike] = None) -> None:
        """Arms (or disarms) the tag's EAS bit."""
        if not isinstance(armed, bool):
            raise TypeError(f"armed wants True or False, got {type(armed).__name__}")
        secret = _values.password("password", password)
        tag = target(epc, mask)
        self._run_tag("EASConfigure_G2", tag.epc, tag.epc_words, _values.buffer(secret),
                      int(armed), *tag.mask_args())

    def eas_alarm(self) -> bool:
        """Whether the reader reports an EAS alarm (an armed tag in the field)."""
        tag_error = ctypes.c_int(-1)
        result = self._raw("EASAlarm_G2", ctypes.byref(tag_error))
        if result == Result.NO_TAG:
            return False
        check("EASAlarm_G2", result)
        return True

    def monza4qt(self, epc: Optional[BytesLike] = None, password: PasswordLike = NO_PASSWORD,
                 mask: Optional[MaskLike] = None) -> int:
        """A Monza 4QT tag's work setting byte."""
        secret = _values.password("password", password)
        tag = target(epc, mask)
        setting = ctypes.c_ubyte(0)
        self._run_tag("GetMonza4QTWorkParamter_G2", tag.epc, tag.epc_words,
                      _values.buffer(secret), *tag.mask_args(), ctypes.byref(setting))
        return setting.value

    def set_monza4qt(self, epc: Optional[BytesLike] = None, setting: int = 0,
                     password: PasswordLike = NO_PASSWORD,
                     mask: Optional[MaskLike] = None) -> None:
        """Sets a Monza 4QT tag's work setting byte (0 to 255)."""
        value = _values.byte("setting", setting)
        secret = _values.password("password", password)
        tag = target(epc, mask)
        self._run_tag("SetMonza4QTWorkParamter_G2", tag.epc, tag.epc_words, value,
                      _values.buffer(secret), *tag.mask_args())
