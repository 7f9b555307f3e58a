// Made by scripts/generate_bindings.py from api/exports.txt and api/quorlin.h; do not edit.
//
// P/Invoke declarations of every export of Quorlin.dll. The DLL is x64 only: run
// the application as a 64-bit process. What each function does and returns is
// in api/quorlin.h. Pointers to bytes are byte[] (sized as the header says),
// ReaderAddress is ref byte, int outputs are ref int, and functions returning a
// static string give an IntPtr and a companion without Get that returns the
// string (GetResultText -> ResultText).
using System;
using System.Runtime.InteropServices;

namespace Quorlin
{
    public static class NativeMethods
    {
        public const string Dll = "Quorlin.dll";
        public const int VersionMajor = 0;
        public const int VersionMinor = 1;
        public const int VersionPatch = 0;

        public const int ResultOk = 0;
        public const int ResultNoData = 0x0E;
        public const int ResultCommError = 0x30;
        public const int ResultCrcError = 0x31;
        public const int ResultPortOpened = 0x35;
        public const int ResultPortInvalid = 0x37;
        public const int ResultCommandMismatch = 0xEE;
        public const int ResultParameterError = 0xFF;
        public const int TraceSent = 0;
        public const int TraceReceived = 1;
        public const int TraceTimedOut = 2;
        public const int TraceOverflow = 3;

        [UnmanagedFunctionPointer(CallingConvention.Cdecl)]
        public delegate void QuorlinFrameTrace(IntPtr context, int PortIndex, int direction, IntPtr bytes, int length);

        [DllImport(Dll, EntryPoint = "OpenComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int OpenComPort(int comNumber, ref byte ReaderAddress, byte baudCode, ref int portIndexOut);

        [DllImport(Dll, EntryPoint = "AutoOpenComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int AutoOpenComPort(ref int comNumberOut, ref byte ReaderAddress, byte baudCode, ref int portIndexOut);

        [DllImport(Dll, EntryPoint = "CloseComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int CloseComPort();

        [DllImport(Dll, EntryPoint = "CloseSpecComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int CloseSpecComPort(int comNumber);

        [DllImport(Dll, EntryPoint = "OpenNetPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int OpenNetPort(int tcpPort, [MarshalAs(UnmanagedType.LPStr)] string ipAddress, ref byte ReaderAddress, ref int portIndexOut);

        [DllImport(Dll, EntryPoint = "CloseNetPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int CloseNetPort(int PortIndex);

        [DllImport(Dll, EntryPoint = "OpenUSBPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int OpenUSBPort(ref byte ReaderAddress, ref int portIndexOut);

        [DllImport(Dll, EntryPoint = "CloseUSBPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int CloseUSBPort(int PortIndex);

        [DllImport(Dll, EntryPoint = "GetLastOpenError", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetLastOpenError(ref int systemError, byte[] text, int textSize);

        [DllImport(Dll, EntryPoint = "GetReaderInformation", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetReaderInformation(ref byte ReaderAddress, byte[] versionInfo, byte[] dataByte2, byte[] dataByte3, byte[] dataByte4, byte[] dataByte5, byte[] dataByte6, byte[] scanTime, byte[] dataByte8, byte[] dataByte9, byte[] dataByte10, byte[] dataByte11, int PortIndex);

        [DllImport(Dll, EntryPoint = "Inventory_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Inventory_G2(ref byte ReaderAddress, byte param0, byte param1, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte maskSwitch, byte pairByte0, byte pairByte1, byte pairSwitch, byte tripleByte0, byte tripleByte1, byte tripleByte2, byte tripleSwitch, byte[] records, byte[] firstDataByte, ref int recordBytes, ref int tagCount, int PortIndex);

        [DllImport(Dll, EntryPoint = "Fast_EPC_Inventory_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Fast_EPC_Inventory_G2(ref byte ReaderAddress, byte dataByte0, byte dataByte1, byte dataByte2, byte dataByte4, byte[] dataByte3InFirstByteOut, byte[] records, ref int recordBytes, ref int tagCount, int PortIndex);

        [DllImport(Dll, EntryPoint = "SingleTagInventory_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SingleTagInventory_G2(ref byte ReaderAddress, byte[] tagData, IntPtr unused, ref int firstDataByte, int PortIndex);

        [DllImport(Dll, EntryPoint = "ReadData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int ReadData_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] data, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "ExtReadData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int ExtReadData_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte[] wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] data, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "WriteData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int WriteData_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "BlockWrite_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int BlockWrite_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "ExtWriteData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int ExtWriteData_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte[] wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "BlockErase_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int BlockErase_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "WriteEPC_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int WriteEPC_G2(ref byte ReaderAddress, byte[] password, byte[] newEpc, byte epcWords, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "KillTag_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int KillTag_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] killPassword, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "Lock_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Lock_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte firstLockByte, byte secondLockByte, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "BlockLock_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int BlockLock_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte blockLockByte, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetPrivacyByEPC_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetPrivacyByEPC_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetPrivacyWithoutEPC_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetPrivacyWithoutEPC_G2(ref byte ReaderAddress, byte[] password, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "ResetPrivacy_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int ResetPrivacy_G2(ref byte ReaderAddress, byte[] password, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "CheckPrivacy_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int CheckPrivacy_G2(ref byte ReaderAddress, byte[] privacyState, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "EASConfigure_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int EASConfigure_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte easByte, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "EASAlarm_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int EASAlarm_G2(ref byte ReaderAddress, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetMonza4QTWorkParamter_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetMonza4QTWorkParamter_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] workSetting, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetMonza4QTWorkParamter_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetMonza4QTWorkParamter_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte workSetting, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "InventoryBuffer_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int InventoryBuffer_G2(ref byte ReaderAddress, byte param0, byte param1, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte maskSwitch, byte pairByte0, byte pairByte1, byte pairSwitch, byte tripleByte0, byte tripleByte1, byte tripleByte2, byte tripleSwitch, ref int firstCount, ref int secondCount, int PortIndex);

        [DllImport(Dll, EntryPoint = "ReadBuffer_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int ReadBuffer_G2(ref byte ReaderAddress, ref int recordBytes, ref int recordCount, byte[] records, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetBufferCnt_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetBufferCnt_G2(ref byte ReaderAddress, ref int bufferCount, int PortIndex);

        [DllImport(Dll, EntryPoint = "ClearBuffer_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int ClearBuffer_G2(ref byte ReaderAddress, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetSaveLen", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetSaveLen(ref byte ReaderAddress, byte saveLength, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetSaveLen", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetSaveLen(ref byte ReaderAddress, byte[] saveLength, int PortIndex);

        [DllImport(Dll, EntryPoint = "InventorySingle_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int InventorySingle_6B(ref byte ReaderAddress, byte[] firstDataByte, byte[] tagData, int PortIndex);

        [DllImport(Dll, EntryPoint = "InventoryMultiple_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int InventoryMultiple_6B(ref byte ReaderAddress, byte condition, byte startAddress, byte byteMask, byte[] compareData, byte[] firstDataByte, byte[] tagData, ref int secondDataByte, int PortIndex);

        [DllImport(Dll, EntryPoint = "ReadData_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int ReadData_6B(ref byte ReaderAddress, byte[] uid, byte startAddress, byte byteCount, byte[] data, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "WriteData_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int WriteData_6B(ref byte ReaderAddress, byte[] uid, byte startAddress, byte[] bytes, byte byteCount, byte[] bytesWritten, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "Lock_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int Lock_6B(ref byte ReaderAddress, byte[] uid, byte address, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "CheckLock_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int CheckLock_6B(ref byte ReaderAddress, byte[] uid, byte address, byte[] lockState, ref int tagError, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetDAC", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetDAC(ref byte ReaderAddress, byte dac, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetDAC", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetDAC(ref byte ReaderAddress, byte[] dac, int PortIndex);

        [DllImport(Dll, EntryPoint = "CheckPowerParameter", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int CheckPowerParameter(ref byte ReaderAddress, byte[] result, int PortIndex);

        [DllImport(Dll, EntryPoint = "SolidifyDACandPowerlist", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SolidifyDACandPowerlist(ref byte ReaderAddress, byte[] powerList, byte[] result, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetStartInformation", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetStartInformation(ref byte ReaderAddress, byte[] info0, byte[] info1, byte[] info2, byte[] info3, byte[] info4, byte[] info5, byte[] info6, byte[] info7, byte[] info8, int PortIndex);

        [DllImport(Dll, EntryPoint = "RfOutput", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int RfOutput(ref byte ReaderAddress, byte value, int PortIndex);

        [DllImport(Dll, EntryPoint = "DeleteRfOutput", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int DeleteRfOutput(ref byte ReaderAddress, byte[] result, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetADValue", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetADValue(ref byte ReaderAddress, byte channel, byte[] adValue, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetAValue", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetAValue(ref byte ReaderAddress, byte index, byte[] first, byte[] second, int PortIndex);

        [DllImport(Dll, EntryPoint = "AutoTable", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int AutoTable(ref byte ReaderAddress, int PortIndex);

        [DllImport(Dll, EntryPoint = "AutoOffset", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int AutoOffset(ref byte ReaderAddress, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetAdjustPara", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetAdjustPara(ref byte ReaderAddress, byte[] parameters, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetCheckPWR", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetCheckPWR(ref byte ReaderAddress, byte[] first, byte[] second, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetQS", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetQS(ref byte ReaderAddress, byte first, byte second, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetQS", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetQS(ref byte ReaderAddress, byte[] first, byte[] second, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetDCOffset", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetDCOffset(ref byte ReaderAddress, byte[] offset, int PortIndex);

        [DllImport(Dll, EntryPoint = "InSelfTestMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int InSelfTestMode(ref byte ReaderAddress, int on, int PortIndex);

        [DllImport(Dll, EntryPoint = "EnableTestFreq", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int EnableTestFreq(ref byte ReaderAddress, byte[] frequency, byte value, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetFlashRom", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetFlashRom(ref byte ReaderAddress, int PortIndex);

        [DllImport(Dll, EntryPoint = "ChangeATMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int ChangeATMode(ref byte ReaderAddress, byte mode, int PortIndex);

        [DllImport(Dll, EntryPoint = "TransparentCMD", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int TransparentCMD(ref byte ReaderAddress, byte parameter, byte count, byte[] bytes, byte[] dataLength, byte[] data, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetRegion", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetRegion(ref byte ReaderAddress, byte region0, byte region1, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetAddress", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetAddress(ref byte ReaderAddress, byte newAddress, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetInventoryScanTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetInventoryScanTime(ref byte ReaderAddress, byte scanTime, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetBaudRate", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetBaudRate(ref byte ReaderAddress, byte baudCode, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetRfPower", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetRfPower(ref byte ReaderAddress, byte power, int PortIndex);

        [DllImport(Dll, EntryPoint = "BuzzerAndLEDControl", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int BuzzerAndLEDControl(ref byte ReaderAddress, byte control0, byte control1, byte control2, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetAntennaMultiplexing", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetAntennaMultiplexing(ref byte ReaderAddress, byte antenna, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetTagCustomFunction", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetTagCustomFunction(ref byte ReaderAddress, byte[] function, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetSerialNumberGuard", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetSerialNumberGuard(byte[] guard);

        [DllImport(Dll, EntryPoint = "SetSeriaNo", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetSeriaNo(ref byte ReaderAddress, byte[] serialNumber, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetSeriaNo", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetSeriaNo(ref byte ReaderAddress, byte[] serialNumber, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetWorkTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetWorkTime(ref byte ReaderAddress, byte workTime0, byte workTime1, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetWorkTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetWorkTime(ref byte ReaderAddress, byte[] workTime0, byte[] workTime1, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetCheckAnt", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetCheckAnt(ref byte ReaderAddress, byte checkAnt, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetCommType", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetCommType(ref byte ReaderAddress, byte commType, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetModuleVersion", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetModuleVersion(ref byte ReaderAddress, byte[] version, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetCustomFunction", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetCustomFunction(ref byte ReaderAddress, byte function, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetCustomFunction", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetCustomFunction(ref byte ReaderAddress, byte[] function, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetWorkMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetWorkMode(ref byte ReaderAddress, byte workMode, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetSystemParameter", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetSystemParameter(ref byte ReaderAddress, byte[] parameter0, byte[] parameter1, byte[] parameter2, byte[] parameter3, byte[] parameter4, byte[] parameter5, byte[] parameter6, byte[] pair, byte[] parameter9, byte[] block, byte[] longForm0, byte[] longForm1, byte[] longForm2, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetEASSensitivity", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetEASSensitivity(ref byte ReaderAddress, byte sensitivity, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetMask", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetMask(ref byte ReaderAddress, byte bank, byte[] startAddress, byte bitLength, byte[] mask, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetResponsePamametersofAuto_runningMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetResponsePamametersofAuto_runningMode(ref byte ReaderAddress, byte parameter0, byte parameter1, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetInventoryInterval", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetInventoryInterval(ref byte ReaderAddress, byte interval, int PortIndex);

        [DllImport(Dll, EntryPoint = "SelectTagType", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SelectTagType(ref byte ReaderAddress, byte tagType, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetBeepNotification", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetBeepNotification(ref byte ReaderAddress, byte beep, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetReal_timeClock", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetReal_timeClock(ref byte ReaderAddress, byte[] clock, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetTime(ref byte ReaderAddress, byte[] clock, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetRelay", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetRelay(ref byte ReaderAddress, byte relay, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetGPIO", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetGPIO(ref byte ReaderAddress, byte gpio, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetGPIOStatus", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetGPIOStatus(ref byte ReaderAddress, byte[] gpio, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetNotificationPulseOutput", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetNotificationPulseOutput(ref byte ReaderAddress, byte pulse, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetTriggerTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetTriggerTime(ref byte ReaderAddress, byte triggerTime, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetTIDParameter", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetTIDParameter(ref byte ReaderAddress, byte parameter0, byte parameter1, int PortIndex);

        [DllImport(Dll, EntryPoint = "SetRevDelay", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetRevDelay(ref byte ReaderAddress, byte delay, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetRevDelay", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetRevDelay(ref byte ReaderAddress, byte[] delay, int PortIndex);

        [DllImport(Dll, EntryPoint = "ReadActiveModeData", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int ReadActiveModeData(byte[] data, ref int count, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetTagBufferInfo", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetTagBufferInfo(ref byte ReaderAddress, byte[] records, ref int recordBytes, int PortIndex);

        [DllImport(Dll, EntryPoint = "ClearTagBuffer", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int ClearTagBuffer(ref byte ReaderAddress, int PortIndex);

        [DllImport(Dll, EntryPoint = "GetLibraryVersion", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr GetLibraryVersion();
        public static string LibraryVersion() => Marshal.PtrToStringAnsi(GetLibraryVersion());

        [DllImport(Dll, EntryPoint = "GetResultText", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr GetResultText(int result);
        public static string ResultText(int result) => Marshal.PtrToStringAnsi(GetResultText(result));

        [DllImport(Dll, EntryPoint = "GetTagErrorText", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr GetTagErrorText(int tagError);
        public static string TagErrorText(int tagError) => Marshal.PtrToStringAnsi(GetTagErrorText(tagError));

        [DllImport(Dll, EntryPoint = "SetFrameTrace", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetFrameTrace(QuorlinFrameTrace callback, IntPtr context);

        [DllImport(Dll, EntryPoint = "SetFrameTraceRaw", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SetFrameTraceRaw(int raw);

        [DllImport(Dll, EntryPoint = "FrameTraceMasked", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int FrameTraceMasked();

        [DllImport(Dll, EntryPoint = "StartFrameCapture", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int StartFrameCapture([MarshalAs(UnmanagedType.LPStr)] string path);

        [DllImport(Dll, EntryPoint = "StopFrameCapture", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int StopFrameCapture();

        [DllImport(Dll, EntryPoint = "?OpenCom@@YAHHE@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int OpenCom(int comNumber, byte baudCode);

        [DllImport(Dll, EntryPoint = "?OpenNet@@YAHHPEBD@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int OpenNet(int tcpPort, [MarshalAs(UnmanagedType.LPStr)] string ipAddress);

        [DllImport(Dll, EntryPoint = "?OpenUSB@@YAHPEAH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int OpenUSB(ref int slotOut);

        [DllImport(Dll, EntryPoint = "?SendDataToPort@@YAHPEAEIH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int SendDataToPort(byte[] frame, uint length, int PortIndex);

        [DllImport(Dll, EntryPoint = "?GetDataFromPort@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetDataFromPort(byte[] buffer, ref int length, int PortIndex);

        [DllImport(Dll, EntryPoint = "?GetInventoryDataFromPort1@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetInventoryDataFromPort1(byte[] buffer, ref int length, int PortIndex);

        [DllImport(Dll, EntryPoint = "?GetDataFromPort2@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetDataFromPort2(byte[] buffer, ref int length, int PortIndex);

        [DllImport(Dll, EntryPoint = "?ATGetDataFromPort@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int ATGetDataFromPort(byte[] buffer, ref int length, int PortIndex);

        [DllImport(Dll, EntryPoint = "?GetDataFromPort1@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetDataFromPort1(byte[] buffer, ref int length, int PortIndex);

        [DllImport(Dll, EntryPoint = "?GetCRC@@YAXPEAEH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void GetCRC(byte[] data, int length);

        [DllImport(Dll, EntryPoint = "?CheckCRC@@YAHPEAEH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int CheckCRC(byte[] data, int length);

        [DllImport(Dll, EntryPoint = "??0CQuorlin@@QEAA@XZ", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr CQuorlin_CQuorlin(IntPtr self);

        [DllImport(Dll, EntryPoint = "??4CQuorlin@@QEAAAEAV0@AEBV0@@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr CQuorlin_operator_assign(IntPtr self, IntPtr other);

        [DllImport(Dll, EntryPoint = "?GetDataFromPort_buff@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetDataFromPort_buff(byte[] buffer, ref int length, int PortIndex);

        [DllImport(Dll, EntryPoint = "?GetBufferDataFromPort@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int GetBufferDataFromPort(byte[] buffer, ref int length, int PortIndex);
    }
}
