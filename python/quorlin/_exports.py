"""Made by scripts/generate_bindings.py from api/exports.txt and api/quorlin.h; do not edit.

The restype and argtypes of every export of the Quorlin library, with the
symbol it has in libquorlin.so and in Quorlin.dll (None where it has none).
Class members take the object first; the DLL's constructor returns it.
"""
from ctypes import CFUNCTYPE, POINTER, c_char_p, c_int, c_ubyte, c_uint, c_void_p

VERSION = (0, 1, 0)
VERSION_TEXT = "0.1.0"

# The header's enum constants.
ResultOk = 0
ResultNoData = 0x0E
ResultCommError = 0x30
ResultCrcError = 0x31
ResultPortOpened = 0x35
ResultPortInvalid = 0x37
ResultCommandMismatch = 0xEE
ResultParameterError = 0xFF
TraceSent = 0
TraceReceived = 1
TraceTimedOut = 2
TraceOverflow = 3

QuorlinFrameTrace = CFUNCTYPE(None, c_void_p, c_int, c_int, POINTER(c_ubyte), c_int)

# name: (restype, argtypes, ELF symbol, DLL symbol)
EXPORTS = {
    "OpenComPort": (c_int, [c_int, POINTER(c_ubyte), c_ubyte, POINTER(c_int)], "OpenComPort", "OpenComPort"),
    "AutoOpenComPort": (c_int, [POINTER(c_int), POINTER(c_ubyte), c_ubyte, POINTER(c_int)], "AutoOpenComPort", "AutoOpenComPort"),
    "CloseComPort": (c_int, [], "CloseComPort", "CloseComPort"),
    "CloseSpecComPort": (c_int, [c_int], "CloseSpecComPort", "CloseSpecComPort"),
    "OpenNetPort": (c_int, [c_int, c_char_p, POINTER(c_ubyte), POINTER(c_int)], "OpenNetPort", "OpenNetPort"),
    "CloseNetPort": (c_int, [c_int], "CloseNetPort", "CloseNetPort"),
    "OpenUSBPort": (c_int, [POINTER(c_ubyte), POINTER(c_int)], "OpenUSBPort", "OpenUSBPort"),
    "CloseUSBPort": (c_int, [c_int], "CloseUSBPort", "CloseUSBPort"),
    "GetLastOpenError": (c_int, [POINTER(c_int), c_char_p, c_int], "GetLastOpenError", "GetLastOpenError"),
    "GetReaderInformation": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetReaderInformation", "GetReaderInformation"),
    "Inventory_G2": (c_int, [POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, c_ubyte, c_ubyte, c_ubyte, c_ubyte, c_ubyte, POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_int), POINTER(c_int), c_int], "Inventory_G2", "Inventory_G2"),
    "Fast_EPC_Inventory_G2": (c_int, [POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, c_ubyte, POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_int), POINTER(c_int), c_int], "Fast_EPC_Inventory_G2", "Fast_EPC_Inventory_G2"),
    "SingleTagInventory_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_void_p, POINTER(c_int), c_int], "SingleTagInventory_G2", "SingleTagInventory_G2"),
    "ReadData_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_int), c_int], "ReadData_G2", "ReadData_G2"),
    "ExtReadData_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_int), c_int], "ExtReadData_G2", "ExtReadData_G2"),
    "WriteData_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, c_ubyte, POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "WriteData_G2", "WriteData_G2"),
    "BlockWrite_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, c_ubyte, POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "BlockWrite_G2", "BlockWrite_G2"),
    "ExtWriteData_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "ExtWriteData_G2", "ExtWriteData_G2"),
    "BlockErase_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "BlockErase_G2", "BlockErase_G2"),
    "WriteEPC_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_int), c_int], "WriteEPC_G2", "WriteEPC_G2"),
    "KillTag_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "KillTag_G2", "KillTag_G2"),
    "Lock_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "Lock_G2", "Lock_G2"),
    "BlockLock_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "BlockLock_G2", "BlockLock_G2"),
    "SetPrivacyByEPC_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "SetPrivacyByEPC_G2", "SetPrivacyByEPC_G2"),
    "SetPrivacyWithoutEPC_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_int), c_int], "SetPrivacyWithoutEPC_G2", "SetPrivacyWithoutEPC_G2"),
    "ResetPrivacy_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_int), c_int], "ResetPrivacy_G2", "ResetPrivacy_G2"),
    "CheckPrivacy_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_int), c_int], "CheckPrivacy_G2", "CheckPrivacy_G2"),
    "EASConfigure_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "EASConfigure_G2", "EASConfigure_G2"),
    "EASAlarm_G2": (c_int, [POINTER(c_ubyte), POINTER(c_int), c_int], "EASAlarm_G2", "EASAlarm_G2"),
    "GetMonza4QTWorkParamter_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_int), c_int], "GetMonza4QTWorkParamter_G2", "GetMonza4QTWorkParamter_G2"),
    "SetMonza4QTWorkParamter_G2": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "SetMonza4QTWorkParamter_G2", "SetMonza4QTWorkParamter_G2"),
    "InventoryBuffer_G2": (c_int, [POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, c_ubyte, c_ubyte, c_ubyte, c_ubyte, c_ubyte, POINTER(c_int), POINTER(c_int), c_int], "InventoryBuffer_G2", "InventoryBuffer_G2"),
    "ReadBuffer_G2": (c_int, [POINTER(c_ubyte), POINTER(c_int), POINTER(c_int), POINTER(c_ubyte), c_int], "ReadBuffer_G2", "ReadBuffer_G2"),
    "GetBufferCnt_G2": (c_int, [POINTER(c_ubyte), POINTER(c_int), c_int], "GetBufferCnt_G2", "GetBufferCnt_G2"),
    "ClearBuffer_G2": (c_int, [POINTER(c_ubyte), c_int], "ClearBuffer_G2", "ClearBuffer_G2"),
    "SetSaveLen": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetSaveLen", "SetSaveLen"),
    "GetSaveLen": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetSaveLen", "GetSaveLen"),
    "InventorySingle_6B": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), c_int], "InventorySingle_6B", "InventorySingle_6B"),
    "InventoryMultiple_6B": (c_int, [POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_int), c_int], "InventoryMultiple_6B", "InventoryMultiple_6B"),
    "ReadData_6B": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "ReadData_6B", "ReadData_6B"),
    "WriteData_6B": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "WriteData_6B", "WriteData_6B"),
    "Lock_6B": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_int), c_int], "Lock_6B", "Lock_6B"),
    "CheckLock_6B": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_int), c_int], "CheckLock_6B", "CheckLock_6B"),
    "SetDAC": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetDAC", "SetDAC"),
    "GetDAC": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetDAC", "GetDAC"),
    "CheckPowerParameter": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "CheckPowerParameter", "CheckPowerParameter"),
    "SolidifyDACandPowerlist": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), c_int], "SolidifyDACandPowerlist", "SolidifyDACandPowerlist"),
    "GetStartInformation": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetStartInformation", "GetStartInformation"),
    "RfOutput": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "RfOutput", "RfOutput"),
    "DeleteRfOutput": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "DeleteRfOutput", "DeleteRfOutput"),
    "GetADValue": (c_int, [POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_int], "GetADValue", "GetADValue"),
    "SetAValue": (c_int, [POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), POINTER(c_ubyte), c_int], "SetAValue", "SetAValue"),
    "AutoTable": (c_int, [POINTER(c_ubyte), c_int], "AutoTable", "AutoTable"),
    "AutoOffset": (c_int, [POINTER(c_ubyte), c_int], "AutoOffset", "AutoOffset"),
    "GetAdjustPara": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetAdjustPara", "GetAdjustPara"),
    "GetCheckPWR": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetCheckPWR", "GetCheckPWR"),
    "SetQS": (c_int, [POINTER(c_ubyte), c_ubyte, c_ubyte, c_int], "SetQS", "SetQS"),
    "GetQS": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetQS", "GetQS"),
    "SetDCOffset": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "SetDCOffset", "SetDCOffset"),
    "InSelfTestMode": (c_int, [POINTER(c_ubyte), c_int, c_int], "InSelfTestMode", "InSelfTestMode"),
    "EnableTestFreq": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_ubyte, c_int], "EnableTestFreq", "EnableTestFreq"),
    "SetFlashRom": (c_int, [POINTER(c_ubyte), c_int], "SetFlashRom", "SetFlashRom"),
    "ChangeATMode": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "ChangeATMode", "ChangeATMode"),
    "TransparentCMD": (c_int, [POINTER(c_ubyte), c_ubyte, c_ubyte, POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), c_int], "TransparentCMD", "TransparentCMD"),
    "SetRegion": (c_int, [POINTER(c_ubyte), c_ubyte, c_ubyte, c_int], "SetRegion", "SetRegion"),
    "SetAddress": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetAddress", "SetAddress"),
    "SetInventoryScanTime": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetInventoryScanTime", "SetInventoryScanTime"),
    "SetBaudRate": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetBaudRate", "SetBaudRate"),
    "SetRfPower": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetRfPower", "SetRfPower"),
    "BuzzerAndLEDControl": (c_int, [POINTER(c_ubyte), c_ubyte, c_ubyte, c_ubyte, c_int], "BuzzerAndLEDControl", "BuzzerAndLEDControl"),
    "SetAntennaMultiplexing": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetAntennaMultiplexing", "SetAntennaMultiplexing"),
    "SetTagCustomFunction": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "SetTagCustomFunction", "SetTagCustomFunction"),
    "SetSerialNumberGuard": (c_int, [POINTER(c_ubyte)], "SetSerialNumberGuard", "SetSerialNumberGuard"),
    "SetSeriaNo": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "SetSeriaNo", "SetSeriaNo"),
    "GetSeriaNo": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetSeriaNo", "GetSeriaNo"),
    "SetWorkTime": (c_int, [POINTER(c_ubyte), c_ubyte, c_ubyte, c_int], "SetWorkTime", "SetWorkTime"),
    "GetWorkTime": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetWorkTime", "GetWorkTime"),
    "SetCheckAnt": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetCheckAnt", "SetCheckAnt"),
    "SetCommType": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetCommType", "SetCommType"),
    "GetModuleVersion": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetModuleVersion", "GetModuleVersion"),
    "SetCustomFunction": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetCustomFunction", "SetCustomFunction"),
    "GetCustomFunction": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetCustomFunction", "GetCustomFunction"),
    "SetWorkMode": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetWorkMode", "SetWorkMode"),
    "GetSystemParameter": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetSystemParameter", "GetSystemParameter"),
    "SetEASSensitivity": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetEASSensitivity", "SetEASSensitivity"),
    "SetMask": (c_int, [POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_ubyte, POINTER(c_ubyte), c_int], "SetMask", "SetMask"),
    "SetResponsePamametersofAuto_runningMode": (c_int, [POINTER(c_ubyte), c_ubyte, c_ubyte, c_int], "SetResponsePamametersofAuto_runningMode", "SetResponsePamametersofAuto_runningMode"),
    "SetInventoryInterval": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetInventoryInterval", "SetInventoryInterval"),
    "SelectTagType": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SelectTagType", "SelectTagType"),
    "SetBeepNotification": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetBeepNotification", "SetBeepNotification"),
    "SetReal_timeClock": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "SetReal_timeClock", "SetReal_timeClock"),
    "GetTime": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetTime", "GetTime"),
    "SetRelay": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetRelay", "SetRelay"),
    "SetGPIO": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetGPIO", "SetGPIO"),
    "GetGPIOStatus": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetGPIOStatus", "GetGPIOStatus"),
    "SetNotificationPulseOutput": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetNotificationPulseOutput", "SetNotificationPulseOutput"),
    "SetTriggerTime": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetTriggerTime", "SetTriggerTime"),
    "SetTIDParameter": (c_int, [POINTER(c_ubyte), c_ubyte, c_ubyte, c_int], "SetTIDParameter", "SetTIDParameter"),
    "SetRevDelay": (c_int, [POINTER(c_ubyte), c_ubyte, c_int], "SetRevDelay", "SetRevDelay"),
    "GetRevDelay": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), c_int], "GetRevDelay", "GetRevDelay"),
    "ReadActiveModeData": (c_int, [POINTER(c_ubyte), POINTER(c_int), c_int], "ReadActiveModeData", "ReadActiveModeData"),
    "GetTagBufferInfo": (c_int, [POINTER(c_ubyte), POINTER(c_ubyte), POINTER(c_int), c_int], "GetTagBufferInfo", "GetTagBufferInfo"),
    "ClearTagBuffer": (c_int, [POINTER(c_ubyte), c_int], "ClearTagBuffer", "ClearTagBuffer"),
    "SetUsbDriverDirectory": (c_int, [c_char_p], "SetUsbDriverDirectory", None),
    "SetComPortDevice": (c_int, [c_int, c_char_p], "SetComPortDevice", None),
    "GetLibraryVersion": (c_char_p, [], "GetLibraryVersion", "GetLibraryVersion"),
    "GetResultText": (c_char_p, [c_int], "GetResultText", "GetResultText"),
    "GetTagErrorText": (c_char_p, [c_int], "GetTagErrorText", "GetTagErrorText"),
    "SetFrameTrace": (c_int, [QuorlinFrameTrace, c_void_p], "SetFrameTrace", "SetFrameTrace"),
    "OpenCom": (c_int, [c_int, c_ubyte], "_Z7OpenComih", "?OpenCom@@YAHHE@Z"),
    "OpenNet": (c_int, [c_int, c_char_p], "_Z7OpenNetiPKc", "?OpenNet@@YAHHPEBD@Z"),
    "OpenUSB": (c_int, [POINTER(c_int)], "_Z7OpenUSBPi", "?OpenUSB@@YAHPEAH@Z"),
    "SendDataToPort": (c_int, [POINTER(c_ubyte), c_uint, c_int], "_Z14SendDataToPortPhji", "?SendDataToPort@@YAHPEAEIH@Z"),
    "GetDataFromPort": (c_int, [POINTER(c_ubyte), POINTER(c_int), c_int], "_Z15GetDataFromPortPhPii", "?GetDataFromPort@@YAHPEAEPEAHH@Z"),
    "GetInventoryDataFromPort1": (c_int, [POINTER(c_ubyte), POINTER(c_int), c_int], "_Z25GetInventoryDataFromPort1PhPii", "?GetInventoryDataFromPort1@@YAHPEAEPEAHH@Z"),
    "GetDataFromPort2": (c_int, [POINTER(c_ubyte), POINTER(c_int), c_int], "_Z16GetDataFromPort2PhPii", "?GetDataFromPort2@@YAHPEAEPEAHH@Z"),
    "ATGetDataFromPort": (c_int, [POINTER(c_ubyte), POINTER(c_int), c_int], "_Z17ATGetDataFromPortPhPii", "?ATGetDataFromPort@@YAHPEAEPEAHH@Z"),
    "GetDataFromPort1": (c_int, [POINTER(c_ubyte), POINTER(c_int), c_int], "_Z16GetDataFromPort1PhPii", "?GetDataFromPort1@@YAHPEAEPEAHH@Z"),
    "GetCRC": (None, [POINTER(c_ubyte), c_int], "_Z6GetCRCPhi", "?GetCRC@@YAXPEAEH@Z"),
    "CheckCRC": (c_int, [POINTER(c_ubyte), c_int], "_Z8CheckCRCPhi", "?CheckCRC@@YAHPEAEH@Z"),
    "CQuorlin_CQuorlin": (c_void_p, [c_void_p], "_ZN8CQuorlinC1Ev", "??0CQuorlin@@QEAA@XZ"),
    "CQuorlin_operator_assign": (c_void_p, [c_void_p, c_void_p], "_ZN8CQuorlinaSERKS_", "??4CQuorlin@@QEAAAEAV0@AEBV0@@Z"),
    "GetDataFromPort_buff": (c_int, [POINTER(c_ubyte), POINTER(c_int), c_int], "_Z20GetDataFromPort_buffPhPii", "?GetDataFromPort_buff@@YAHPEAEPEAHH@Z"),
    "GetBufferDataFromPort": (c_int, [POINTER(c_ubyte), POINTER(c_int), c_int], "_Z21GetBufferDataFromPortPhPii", "?GetBufferDataFromPort@@YAHPEAEPEAHH@Z"),
}
