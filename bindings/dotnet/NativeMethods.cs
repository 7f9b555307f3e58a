// Made by scripts/generate_bindings.py from api/exports.txt and api/quorlin.h; do not edit.
//
// P/Invoke declarations of every export, for Quorlin.dll on Windows (x64: run
// the application as a 64-bit process) and libquorlin.so.0 on Linux, chosen at
// run time: each method calls the DLL's entry point (decorated where the DLL
// decorates it) on Windows and the shared object's plain name elsewhere. What
// each function does and returns is in api/quorlin.h. Pointers to bytes are
// byte[] (sized as the header says), ReaderAddress is ref byte, int outputs are
// ref int, and functions returning a static string give an IntPtr and a
// companion without Get that returns the string (GetResultText -> ResultText).
// Reader.cs wraps these in a Reader class.
using System;
using System.Runtime.InteropServices;

namespace Quorlin
{
    public static class NativeMethods
    {
        public const string Dll = "Quorlin.dll";
        public const string SharedObject = "libquorlin.so.0";
        public static readonly bool OnWindows = Environment.OSVersion.Platform == PlatformID.Win32NT;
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

        public static int OpenComPort(int comNumber, ref byte ReaderAddress, byte baudCode, ref int portIndexOut)
        {
            return OnWindows ? Windows.OpenComPort(comNumber, ref ReaderAddress, baudCode, ref portIndexOut) : Posix.OpenComPort(comNumber, ref ReaderAddress, baudCode, ref portIndexOut);
        }

        public static int AutoOpenComPort(ref int comNumberOut, ref byte ReaderAddress, byte baudCode, ref int portIndexOut)
        {
            return OnWindows ? Windows.AutoOpenComPort(ref comNumberOut, ref ReaderAddress, baudCode, ref portIndexOut) : Posix.AutoOpenComPort(ref comNumberOut, ref ReaderAddress, baudCode, ref portIndexOut);
        }

        public static int CloseComPort()
        {
            return OnWindows ? Windows.CloseComPort() : Posix.CloseComPort();
        }

        public static int CloseSpecComPort(int comNumber)
        {
            return OnWindows ? Windows.CloseSpecComPort(comNumber) : Posix.CloseSpecComPort(comNumber);
        }

        public static int OpenNetPort(int tcpPort, string ipAddress, ref byte ReaderAddress, ref int portIndexOut)
        {
            return OnWindows ? Windows.OpenNetPort(tcpPort, ipAddress, ref ReaderAddress, ref portIndexOut) : Posix.OpenNetPort(tcpPort, ipAddress, ref ReaderAddress, ref portIndexOut);
        }

        public static int CloseNetPort(int PortIndex)
        {
            return OnWindows ? Windows.CloseNetPort(PortIndex) : Posix.CloseNetPort(PortIndex);
        }

        public static int OpenUSBPort(ref byte ReaderAddress, ref int portIndexOut)
        {
            return OnWindows ? Windows.OpenUSBPort(ref ReaderAddress, ref portIndexOut) : Posix.OpenUSBPort(ref ReaderAddress, ref portIndexOut);
        }

        public static int CloseUSBPort(int PortIndex)
        {
            return OnWindows ? Windows.CloseUSBPort(PortIndex) : Posix.CloseUSBPort(PortIndex);
        }

        public static int GetLastOpenError(ref int systemError, byte[] text, int textSize)
        {
            return OnWindows ? Windows.GetLastOpenError(ref systemError, text, textSize) : Posix.GetLastOpenError(ref systemError, text, textSize);
        }

        public static int GetReaderInformation(ref byte ReaderAddress, byte[] versionInfo, byte[] dataByte2, byte[] dataByte3, byte[] dataByte4, byte[] dataByte5, byte[] dataByte6, byte[] scanTime, byte[] dataByte8, byte[] dataByte9, byte[] dataByte10, byte[] dataByte11, int PortIndex)
        {
            return OnWindows ? Windows.GetReaderInformation(ref ReaderAddress, versionInfo, dataByte2, dataByte3, dataByte4, dataByte5, dataByte6, scanTime, dataByte8, dataByte9, dataByte10, dataByte11, PortIndex) : Posix.GetReaderInformation(ref ReaderAddress, versionInfo, dataByte2, dataByte3, dataByte4, dataByte5, dataByte6, scanTime, dataByte8, dataByte9, dataByte10, dataByte11, PortIndex);
        }

        public static int Inventory_G2(ref byte ReaderAddress, byte param0, byte param1, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte maskSwitch, byte pairByte0, byte pairByte1, byte pairSwitch, byte tripleByte0, byte tripleByte1, byte tripleByte2, byte tripleSwitch, byte[] records, byte[] firstDataByte, ref int recordBytes, ref int tagCount, int PortIndex)
        {
            return OnWindows ? Windows.Inventory_G2(ref ReaderAddress, param0, param1, maskBank, maskAddress, maskBitLength, maskData, maskSwitch, pairByte0, pairByte1, pairSwitch, tripleByte0, tripleByte1, tripleByte2, tripleSwitch, records, firstDataByte, ref recordBytes, ref tagCount, PortIndex) : Posix.Inventory_G2(ref ReaderAddress, param0, param1, maskBank, maskAddress, maskBitLength, maskData, maskSwitch, pairByte0, pairByte1, pairSwitch, tripleByte0, tripleByte1, tripleByte2, tripleSwitch, records, firstDataByte, ref recordBytes, ref tagCount, PortIndex);
        }

        public static int Fast_EPC_Inventory_G2(ref byte ReaderAddress, byte dataByte0, byte dataByte1, byte dataByte2, byte dataByte4, byte[] dataByte3InFirstByteOut, byte[] records, ref int recordBytes, ref int tagCount, int PortIndex)
        {
            return OnWindows ? Windows.Fast_EPC_Inventory_G2(ref ReaderAddress, dataByte0, dataByte1, dataByte2, dataByte4, dataByte3InFirstByteOut, records, ref recordBytes, ref tagCount, PortIndex) : Posix.Fast_EPC_Inventory_G2(ref ReaderAddress, dataByte0, dataByte1, dataByte2, dataByte4, dataByte3InFirstByteOut, records, ref recordBytes, ref tagCount, PortIndex);
        }

        public static int SingleTagInventory_G2(ref byte ReaderAddress, byte[] tagData, IntPtr unused, ref int firstDataByte, int PortIndex)
        {
            return OnWindows ? Windows.SingleTagInventory_G2(ref ReaderAddress, tagData, unused, ref firstDataByte, PortIndex) : Posix.SingleTagInventory_G2(ref ReaderAddress, tagData, unused, ref firstDataByte, PortIndex);
        }

        public static int ReadData_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] data, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.ReadData_G2(ref ReaderAddress, epc, epcWords, bank, wordAddress, wordCount, password, maskBank, maskAddress, maskBitLength, maskData, data, ref tagError, PortIndex) : Posix.ReadData_G2(ref ReaderAddress, epc, epcWords, bank, wordAddress, wordCount, password, maskBank, maskAddress, maskBitLength, maskData, data, ref tagError, PortIndex);
        }

        public static int ExtReadData_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte[] wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] data, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.ExtReadData_G2(ref ReaderAddress, epc, epcWords, bank, wordAddress, wordCount, password, maskBank, maskAddress, maskBitLength, maskData, data, ref tagError, PortIndex) : Posix.ExtReadData_G2(ref ReaderAddress, epc, epcWords, bank, wordAddress, wordCount, password, maskBank, maskAddress, maskBitLength, maskData, data, ref tagError, PortIndex);
        }

        public static int WriteData_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.WriteData_G2(ref ReaderAddress, epc, wordCount, epcWords, bank, wordAddress, words, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex) : Posix.WriteData_G2(ref ReaderAddress, epc, wordCount, epcWords, bank, wordAddress, words, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex);
        }

        public static int BlockWrite_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.BlockWrite_G2(ref ReaderAddress, epc, wordCount, epcWords, bank, wordAddress, words, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex) : Posix.BlockWrite_G2(ref ReaderAddress, epc, wordCount, epcWords, bank, wordAddress, words, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex);
        }

        public static int ExtWriteData_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte[] wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.ExtWriteData_G2(ref ReaderAddress, epc, wordCount, epcWords, bank, wordAddress, words, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex) : Posix.ExtWriteData_G2(ref ReaderAddress, epc, wordCount, epcWords, bank, wordAddress, words, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex);
        }

        public static int BlockErase_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.BlockErase_G2(ref ReaderAddress, epc, epcWords, bank, wordAddress, wordCount, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex) : Posix.BlockErase_G2(ref ReaderAddress, epc, epcWords, bank, wordAddress, wordCount, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex);
        }

        public static int WriteEPC_G2(ref byte ReaderAddress, byte[] password, byte[] newEpc, byte epcWords, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.WriteEPC_G2(ref ReaderAddress, password, newEpc, epcWords, ref tagError, PortIndex) : Posix.WriteEPC_G2(ref ReaderAddress, password, newEpc, epcWords, ref tagError, PortIndex);
        }

        public static int KillTag_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] killPassword, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.KillTag_G2(ref ReaderAddress, epc, epcWords, killPassword, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex) : Posix.KillTag_G2(ref ReaderAddress, epc, epcWords, killPassword, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex);
        }

        public static int Lock_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte firstLockByte, byte secondLockByte, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.Lock_G2(ref ReaderAddress, epc, epcWords, firstLockByte, secondLockByte, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex) : Posix.Lock_G2(ref ReaderAddress, epc, epcWords, firstLockByte, secondLockByte, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex);
        }

        public static int BlockLock_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte blockLockByte, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.BlockLock_G2(ref ReaderAddress, epc, epcWords, password, blockLockByte, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex) : Posix.BlockLock_G2(ref ReaderAddress, epc, epcWords, password, blockLockByte, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex);
        }

        public static int SetPrivacyByEPC_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.SetPrivacyByEPC_G2(ref ReaderAddress, epc, epcWords, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex) : Posix.SetPrivacyByEPC_G2(ref ReaderAddress, epc, epcWords, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex);
        }

        public static int SetPrivacyWithoutEPC_G2(ref byte ReaderAddress, byte[] password, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.SetPrivacyWithoutEPC_G2(ref ReaderAddress, password, ref tagError, PortIndex) : Posix.SetPrivacyWithoutEPC_G2(ref ReaderAddress, password, ref tagError, PortIndex);
        }

        public static int ResetPrivacy_G2(ref byte ReaderAddress, byte[] password, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.ResetPrivacy_G2(ref ReaderAddress, password, ref tagError, PortIndex) : Posix.ResetPrivacy_G2(ref ReaderAddress, password, ref tagError, PortIndex);
        }

        public static int CheckPrivacy_G2(ref byte ReaderAddress, byte[] privacyState, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.CheckPrivacy_G2(ref ReaderAddress, privacyState, ref tagError, PortIndex) : Posix.CheckPrivacy_G2(ref ReaderAddress, privacyState, ref tagError, PortIndex);
        }

        public static int EASConfigure_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte easByte, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.EASConfigure_G2(ref ReaderAddress, epc, epcWords, password, easByte, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex) : Posix.EASConfigure_G2(ref ReaderAddress, epc, epcWords, password, easByte, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex);
        }

        public static int EASAlarm_G2(ref byte ReaderAddress, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.EASAlarm_G2(ref ReaderAddress, ref tagError, PortIndex) : Posix.EASAlarm_G2(ref ReaderAddress, ref tagError, PortIndex);
        }

        public static int GetMonza4QTWorkParamter_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] workSetting, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.GetMonza4QTWorkParamter_G2(ref ReaderAddress, epc, epcWords, password, maskBank, maskAddress, maskBitLength, maskData, workSetting, ref tagError, PortIndex) : Posix.GetMonza4QTWorkParamter_G2(ref ReaderAddress, epc, epcWords, password, maskBank, maskAddress, maskBitLength, maskData, workSetting, ref tagError, PortIndex);
        }

        public static int SetMonza4QTWorkParamter_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte workSetting, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.SetMonza4QTWorkParamter_G2(ref ReaderAddress, epc, epcWords, workSetting, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex) : Posix.SetMonza4QTWorkParamter_G2(ref ReaderAddress, epc, epcWords, workSetting, password, maskBank, maskAddress, maskBitLength, maskData, ref tagError, PortIndex);
        }

        public static int InventoryBuffer_G2(ref byte ReaderAddress, byte param0, byte param1, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte maskSwitch, byte pairByte0, byte pairByte1, byte pairSwitch, byte tripleByte0, byte tripleByte1, byte tripleByte2, byte tripleSwitch, ref int firstCount, ref int secondCount, int PortIndex)
        {
            return OnWindows ? Windows.InventoryBuffer_G2(ref ReaderAddress, param0, param1, maskBank, maskAddress, maskBitLength, maskData, maskSwitch, pairByte0, pairByte1, pairSwitch, tripleByte0, tripleByte1, tripleByte2, tripleSwitch, ref firstCount, ref secondCount, PortIndex) : Posix.InventoryBuffer_G2(ref ReaderAddress, param0, param1, maskBank, maskAddress, maskBitLength, maskData, maskSwitch, pairByte0, pairByte1, pairSwitch, tripleByte0, tripleByte1, tripleByte2, tripleSwitch, ref firstCount, ref secondCount, PortIndex);
        }

        public static int ReadBuffer_G2(ref byte ReaderAddress, ref int recordBytes, ref int recordCount, byte[] records, int PortIndex)
        {
            return OnWindows ? Windows.ReadBuffer_G2(ref ReaderAddress, ref recordBytes, ref recordCount, records, PortIndex) : Posix.ReadBuffer_G2(ref ReaderAddress, ref recordBytes, ref recordCount, records, PortIndex);
        }

        public static int GetBufferCnt_G2(ref byte ReaderAddress, ref int bufferCount, int PortIndex)
        {
            return OnWindows ? Windows.GetBufferCnt_G2(ref ReaderAddress, ref bufferCount, PortIndex) : Posix.GetBufferCnt_G2(ref ReaderAddress, ref bufferCount, PortIndex);
        }

        public static int ClearBuffer_G2(ref byte ReaderAddress, int PortIndex)
        {
            return OnWindows ? Windows.ClearBuffer_G2(ref ReaderAddress, PortIndex) : Posix.ClearBuffer_G2(ref ReaderAddress, PortIndex);
        }

        public static int SetSaveLen(ref byte ReaderAddress, byte saveLength, int PortIndex)
        {
            return OnWindows ? Windows.SetSaveLen(ref ReaderAddress, saveLength, PortIndex) : Posix.SetSaveLen(ref ReaderAddress, saveLength, PortIndex);
        }

        public static int GetSaveLen(ref byte ReaderAddress, byte[] saveLength, int PortIndex)
        {
            return OnWindows ? Windows.GetSaveLen(ref ReaderAddress, saveLength, PortIndex) : Posix.GetSaveLen(ref ReaderAddress, saveLength, PortIndex);
        }

        public static int InventorySingle_6B(ref byte ReaderAddress, byte[] firstDataByte, byte[] tagData, int PortIndex)
        {
            return OnWindows ? Windows.InventorySingle_6B(ref ReaderAddress, firstDataByte, tagData, PortIndex) : Posix.InventorySingle_6B(ref ReaderAddress, firstDataByte, tagData, PortIndex);
        }

        public static int InventoryMultiple_6B(ref byte ReaderAddress, byte condition, byte startAddress, byte byteMask, byte[] compareData, byte[] firstDataByte, byte[] tagData, ref int secondDataByte, int PortIndex)
        {
            return OnWindows ? Windows.InventoryMultiple_6B(ref ReaderAddress, condition, startAddress, byteMask, compareData, firstDataByte, tagData, ref secondDataByte, PortIndex) : Posix.InventoryMultiple_6B(ref ReaderAddress, condition, startAddress, byteMask, compareData, firstDataByte, tagData, ref secondDataByte, PortIndex);
        }

        public static int ReadData_6B(ref byte ReaderAddress, byte[] uid, byte startAddress, byte byteCount, byte[] data, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.ReadData_6B(ref ReaderAddress, uid, startAddress, byteCount, data, ref tagError, PortIndex) : Posix.ReadData_6B(ref ReaderAddress, uid, startAddress, byteCount, data, ref tagError, PortIndex);
        }

        public static int WriteData_6B(ref byte ReaderAddress, byte[] uid, byte startAddress, byte[] bytes, byte byteCount, byte[] bytesWritten, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.WriteData_6B(ref ReaderAddress, uid, startAddress, bytes, byteCount, bytesWritten, ref tagError, PortIndex) : Posix.WriteData_6B(ref ReaderAddress, uid, startAddress, bytes, byteCount, bytesWritten, ref tagError, PortIndex);
        }

        public static int Lock_6B(ref byte ReaderAddress, byte[] uid, byte address, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.Lock_6B(ref ReaderAddress, uid, address, ref tagError, PortIndex) : Posix.Lock_6B(ref ReaderAddress, uid, address, ref tagError, PortIndex);
        }

        public static int CheckLock_6B(ref byte ReaderAddress, byte[] uid, byte address, byte[] lockState, ref int tagError, int PortIndex)
        {
            return OnWindows ? Windows.CheckLock_6B(ref ReaderAddress, uid, address, lockState, ref tagError, PortIndex) : Posix.CheckLock_6B(ref ReaderAddress, uid, address, lockState, ref tagError, PortIndex);
        }

        public static int SetDAC(ref byte ReaderAddress, byte dac, int PortIndex)
        {
            return OnWindows ? Windows.SetDAC(ref ReaderAddress, dac, PortIndex) : Posix.SetDAC(ref ReaderAddress, dac, PortIndex);
        }

        public static int GetDAC(ref byte ReaderAddress, byte[] dac, int PortIndex)
        {
            return OnWindows ? Windows.GetDAC(ref ReaderAddress, dac, PortIndex) : Posix.GetDAC(ref ReaderAddress, dac, PortIndex);
        }

        public static int CheckPowerParameter(ref byte ReaderAddress, byte[] result, int PortIndex)
        {
            return OnWindows ? Windows.CheckPowerParameter(ref ReaderAddress, result, PortIndex) : Posix.CheckPowerParameter(ref ReaderAddress, result, PortIndex);
        }

        public static int SolidifyDACandPowerlist(ref byte ReaderAddress, byte[] powerList, byte[] result, int PortIndex)
        {
            return OnWindows ? Windows.SolidifyDACandPowerlist(ref ReaderAddress, powerList, result, PortIndex) : Posix.SolidifyDACandPowerlist(ref ReaderAddress, powerList, result, PortIndex);
        }

        public static int GetStartInformation(ref byte ReaderAddress, byte[] info0, byte[] info1, byte[] info2, byte[] info3, byte[] info4, byte[] info5, byte[] info6, byte[] info7, byte[] info8, int PortIndex)
        {
            return OnWindows ? Windows.GetStartInformation(ref ReaderAddress, info0, info1, info2, info3, info4, info5, info6, info7, info8, PortIndex) : Posix.GetStartInformation(ref ReaderAddress, info0, info1, info2, info3, info4, info5, info6, info7, info8, PortIndex);
        }

        public static int RfOutput(ref byte ReaderAddress, byte value, int PortIndex)
        {
            return OnWindows ? Windows.RfOutput(ref ReaderAddress, value, PortIndex) : Posix.RfOutput(ref ReaderAddress, value, PortIndex);
        }

        public static int DeleteRfOutput(ref byte ReaderAddress, byte[] result, int PortIndex)
        {
            return OnWindows ? Windows.DeleteRfOutput(ref ReaderAddress, result, PortIndex) : Posix.DeleteRfOutput(ref ReaderAddress, result, PortIndex);
        }

        public static int GetADValue(ref byte ReaderAddress, byte channel, byte[] adValue, int PortIndex)
        {
            return OnWindows ? Windows.GetADValue(ref ReaderAddress, channel, adValue, PortIndex) : Posix.GetADValue(ref ReaderAddress, channel, adValue, PortIndex);
        }

        public static int SetAValue(ref byte ReaderAddress, byte index, byte[] first, byte[] second, int PortIndex)
        {
            return OnWindows ? Windows.SetAValue(ref ReaderAddress, index, first, second, PortIndex) : Posix.SetAValue(ref ReaderAddress, index, first, second, PortIndex);
        }

        public static int AutoTable(ref byte ReaderAddress, int PortIndex)
        {
            return OnWindows ? Windows.AutoTable(ref ReaderAddress, PortIndex) : Posix.AutoTable(ref ReaderAddress, PortIndex);
        }

        public static int AutoOffset(ref byte ReaderAddress, int PortIndex)
        {
            return OnWindows ? Windows.AutoOffset(ref ReaderAddress, PortIndex) : Posix.AutoOffset(ref ReaderAddress, PortIndex);
        }

        public static int GetAdjustPara(ref byte ReaderAddress, byte[] parameters, int PortIndex)
        {
            return OnWindows ? Windows.GetAdjustPara(ref ReaderAddress, parameters, PortIndex) : Posix.GetAdjustPara(ref ReaderAddress, parameters, PortIndex);
        }

        public static int GetCheckPWR(ref byte ReaderAddress, byte[] first, byte[] second, int PortIndex)
        {
            return OnWindows ? Windows.GetCheckPWR(ref ReaderAddress, first, second, PortIndex) : Posix.GetCheckPWR(ref ReaderAddress, first, second, PortIndex);
        }

        public static int SetQS(ref byte ReaderAddress, byte first, byte second, int PortIndex)
        {
            return OnWindows ? Windows.SetQS(ref ReaderAddress, first, second, PortIndex) : Posix.SetQS(ref ReaderAddress, first, second, PortIndex);
        }

        public static int GetQS(ref byte ReaderAddress, byte[] first, byte[] second, int PortIndex)
        {
            return OnWindows ? Windows.GetQS(ref ReaderAddress, first, second, PortIndex) : Posix.GetQS(ref ReaderAddress, first, second, PortIndex);
        }

        public static int SetDCOffset(ref byte ReaderAddress, byte[] offset, int PortIndex)
        {
            return OnWindows ? Windows.SetDCOffset(ref ReaderAddress, offset, PortIndex) : Posix.SetDCOffset(ref ReaderAddress, offset, PortIndex);
        }

        public static int InSelfTestMode(ref byte ReaderAddress, int on, int PortIndex)
        {
            return OnWindows ? Windows.InSelfTestMode(ref ReaderAddress, on, PortIndex) : Posix.InSelfTestMode(ref ReaderAddress, on, PortIndex);
        }

        public static int EnableTestFreq(ref byte ReaderAddress, byte[] frequency, byte value, int PortIndex)
        {
            return OnWindows ? Windows.EnableTestFreq(ref ReaderAddress, frequency, value, PortIndex) : Posix.EnableTestFreq(ref ReaderAddress, frequency, value, PortIndex);
        }

        public static int SetFlashRom(ref byte ReaderAddress, int PortIndex)
        {
            return OnWindows ? Windows.SetFlashRom(ref ReaderAddress, PortIndex) : Posix.SetFlashRom(ref ReaderAddress, PortIndex);
        }

        public static int ChangeATMode(ref byte ReaderAddress, byte mode, int PortIndex)
        {
            return OnWindows ? Windows.ChangeATMode(ref ReaderAddress, mode, PortIndex) : Posix.ChangeATMode(ref ReaderAddress, mode, PortIndex);
        }

        public static int TransparentCMD(ref byte ReaderAddress, byte parameter, byte count, byte[] bytes, byte[] dataLength, byte[] data, int PortIndex)
        {
            return OnWindows ? Windows.TransparentCMD(ref ReaderAddress, parameter, count, bytes, dataLength, data, PortIndex) : Posix.TransparentCMD(ref ReaderAddress, parameter, count, bytes, dataLength, data, PortIndex);
        }

        public static int SetRegion(ref byte ReaderAddress, byte region0, byte region1, int PortIndex)
        {
            return OnWindows ? Windows.SetRegion(ref ReaderAddress, region0, region1, PortIndex) : Posix.SetRegion(ref ReaderAddress, region0, region1, PortIndex);
        }

        public static int SetAddress(ref byte ReaderAddress, byte newAddress, int PortIndex)
        {
            return OnWindows ? Windows.SetAddress(ref ReaderAddress, newAddress, PortIndex) : Posix.SetAddress(ref ReaderAddress, newAddress, PortIndex);
        }

        public static int SetInventoryScanTime(ref byte ReaderAddress, byte scanTime, int PortIndex)
        {
            return OnWindows ? Windows.SetInventoryScanTime(ref ReaderAddress, scanTime, PortIndex) : Posix.SetInventoryScanTime(ref ReaderAddress, scanTime, PortIndex);
        }

        public static int SetBaudRate(ref byte ReaderAddress, byte baudCode, int PortIndex)
        {
            return OnWindows ? Windows.SetBaudRate(ref ReaderAddress, baudCode, PortIndex) : Posix.SetBaudRate(ref ReaderAddress, baudCode, PortIndex);
        }

        public static int SetRfPower(ref byte ReaderAddress, byte power, int PortIndex)
        {
            return OnWindows ? Windows.SetRfPower(ref ReaderAddress, power, PortIndex) : Posix.SetRfPower(ref ReaderAddress, power, PortIndex);
        }

        public static int BuzzerAndLEDControl(ref byte ReaderAddress, byte control0, byte control1, byte control2, int PortIndex)
        {
            return OnWindows ? Windows.BuzzerAndLEDControl(ref ReaderAddress, control0, control1, control2, PortIndex) : Posix.BuzzerAndLEDControl(ref ReaderAddress, control0, control1, control2, PortIndex);
        }

        public static int SetAntennaMultiplexing(ref byte ReaderAddress, byte antenna, int PortIndex)
        {
            return OnWindows ? Windows.SetAntennaMultiplexing(ref ReaderAddress, antenna, PortIndex) : Posix.SetAntennaMultiplexing(ref ReaderAddress, antenna, PortIndex);
        }

        public static int SetTagCustomFunction(ref byte ReaderAddress, byte[] function, int PortIndex)
        {
            return OnWindows ? Windows.SetTagCustomFunction(ref ReaderAddress, function, PortIndex) : Posix.SetTagCustomFunction(ref ReaderAddress, function, PortIndex);
        }

        public static int SetSerialNumberGuard(byte[] guard)
        {
            return OnWindows ? Windows.SetSerialNumberGuard(guard) : Posix.SetSerialNumberGuard(guard);
        }

        public static int SetSeriaNo(ref byte ReaderAddress, byte[] serialNumber, int PortIndex)
        {
            return OnWindows ? Windows.SetSeriaNo(ref ReaderAddress, serialNumber, PortIndex) : Posix.SetSeriaNo(ref ReaderAddress, serialNumber, PortIndex);
        }

        public static int GetSeriaNo(ref byte ReaderAddress, byte[] serialNumber, int PortIndex)
        {
            return OnWindows ? Windows.GetSeriaNo(ref ReaderAddress, serialNumber, PortIndex) : Posix.GetSeriaNo(ref ReaderAddress, serialNumber, PortIndex);
        }

        public static int SetWorkTime(ref byte ReaderAddress, byte workTime0, byte workTime1, int PortIndex)
        {
            return OnWindows ? Windows.SetWorkTime(ref ReaderAddress, workTime0, workTime1, PortIndex) : Posix.SetWorkTime(ref ReaderAddress, workTime0, workTime1, PortIndex);
        }

        public static int GetWorkTime(ref byte ReaderAddress, byte[] workTime0, byte[] workTime1, int PortIndex)
        {
            return OnWindows ? Windows.GetWorkTime(ref ReaderAddress, workTime0, workTime1, PortIndex) : Posix.GetWorkTime(ref ReaderAddress, workTime0, workTime1, PortIndex);
        }

        public static int SetCheckAnt(ref byte ReaderAddress, byte checkAnt, int PortIndex)
        {
            return OnWindows ? Windows.SetCheckAnt(ref ReaderAddress, checkAnt, PortIndex) : Posix.SetCheckAnt(ref ReaderAddress, checkAnt, PortIndex);
        }

        public static int SetCommType(ref byte ReaderAddress, byte commType, int PortIndex)
        {
            return OnWindows ? Windows.SetCommType(ref ReaderAddress, commType, PortIndex) : Posix.SetCommType(ref ReaderAddress, commType, PortIndex);
        }

        public static int GetModuleVersion(ref byte ReaderAddress, byte[] version, int PortIndex)
        {
            return OnWindows ? Windows.GetModuleVersion(ref ReaderAddress, version, PortIndex) : Posix.GetModuleVersion(ref ReaderAddress, version, PortIndex);
        }

        public static int SetCustomFunction(ref byte ReaderAddress, byte function, int PortIndex)
        {
            return OnWindows ? Windows.SetCustomFunction(ref ReaderAddress, function, PortIndex) : Posix.SetCustomFunction(ref ReaderAddress, function, PortIndex);
        }

        public static int GetCustomFunction(ref byte ReaderAddress, byte[] function, int PortIndex)
        {
            return OnWindows ? Windows.GetCustomFunction(ref ReaderAddress, function, PortIndex) : Posix.GetCustomFunction(ref ReaderAddress, function, PortIndex);
        }

        public static int SetWorkMode(ref byte ReaderAddress, byte workMode, int PortIndex)
        {
            return OnWindows ? Windows.SetWorkMode(ref ReaderAddress, workMode, PortIndex) : Posix.SetWorkMode(ref ReaderAddress, workMode, PortIndex);
        }

        public static int GetSystemParameter(ref byte ReaderAddress, byte[] parameter0, byte[] parameter1, byte[] parameter2, byte[] parameter3, byte[] parameter4, byte[] parameter5, byte[] parameter6, byte[] pair, byte[] parameter9, byte[] block, byte[] longForm0, byte[] longForm1, byte[] longForm2, int PortIndex)
        {
            return OnWindows ? Windows.GetSystemParameter(ref ReaderAddress, parameter0, parameter1, parameter2, parameter3, parameter4, parameter5, parameter6, pair, parameter9, block, longForm0, longForm1, longForm2, PortIndex) : Posix.GetSystemParameter(ref ReaderAddress, parameter0, parameter1, parameter2, parameter3, parameter4, parameter5, parameter6, pair, parameter9, block, longForm0, longForm1, longForm2, PortIndex);
        }

        public static int SetEASSensitivity(ref byte ReaderAddress, byte sensitivity, int PortIndex)
        {
            return OnWindows ? Windows.SetEASSensitivity(ref ReaderAddress, sensitivity, PortIndex) : Posix.SetEASSensitivity(ref ReaderAddress, sensitivity, PortIndex);
        }

        public static int SetMask(ref byte ReaderAddress, byte bank, byte[] startAddress, byte bitLength, byte[] mask, int PortIndex)
        {
            return OnWindows ? Windows.SetMask(ref ReaderAddress, bank, startAddress, bitLength, mask, PortIndex) : Posix.SetMask(ref ReaderAddress, bank, startAddress, bitLength, mask, PortIndex);
        }

        public static int SetResponsePamametersofAuto_runningMode(ref byte ReaderAddress, byte parameter0, byte parameter1, int PortIndex)
        {
            return OnWindows ? Windows.SetResponsePamametersofAuto_runningMode(ref ReaderAddress, parameter0, parameter1, PortIndex) : Posix.SetResponsePamametersofAuto_runningMode(ref ReaderAddress, parameter0, parameter1, PortIndex);
        }

        public static int SetInventoryInterval(ref byte ReaderAddress, byte interval, int PortIndex)
        {
            return OnWindows ? Windows.SetInventoryInterval(ref ReaderAddress, interval, PortIndex) : Posix.SetInventoryInterval(ref ReaderAddress, interval, PortIndex);
        }

        public static int SelectTagType(ref byte ReaderAddress, byte tagType, int PortIndex)
        {
            return OnWindows ? Windows.SelectTagType(ref ReaderAddress, tagType, PortIndex) : Posix.SelectTagType(ref ReaderAddress, tagType, PortIndex);
        }

        public static int SetBeepNotification(ref byte ReaderAddress, byte beep, int PortIndex)
        {
            return OnWindows ? Windows.SetBeepNotification(ref ReaderAddress, beep, PortIndex) : Posix.SetBeepNotification(ref ReaderAddress, beep, PortIndex);
        }

        public static int SetReal_timeClock(ref byte ReaderAddress, byte[] clock, int PortIndex)
        {
            return OnWindows ? Windows.SetReal_timeClock(ref ReaderAddress, clock, PortIndex) : Posix.SetReal_timeClock(ref ReaderAddress, clock, PortIndex);
        }

        public static int GetTime(ref byte ReaderAddress, byte[] clock, int PortIndex)
        {
            return OnWindows ? Windows.GetTime(ref ReaderAddress, clock, PortIndex) : Posix.GetTime(ref ReaderAddress, clock, PortIndex);
        }

        public static int SetRelay(ref byte ReaderAddress, byte relay, int PortIndex)
        {
            return OnWindows ? Windows.SetRelay(ref ReaderAddress, relay, PortIndex) : Posix.SetRelay(ref ReaderAddress, relay, PortIndex);
        }

        public static int SetGPIO(ref byte ReaderAddress, byte gpio, int PortIndex)
        {
            return OnWindows ? Windows.SetGPIO(ref ReaderAddress, gpio, PortIndex) : Posix.SetGPIO(ref ReaderAddress, gpio, PortIndex);
        }

        public static int GetGPIOStatus(ref byte ReaderAddress, byte[] gpio, int PortIndex)
        {
            return OnWindows ? Windows.GetGPIOStatus(ref ReaderAddress, gpio, PortIndex) : Posix.GetGPIOStatus(ref ReaderAddress, gpio, PortIndex);
        }

        public static int SetNotificationPulseOutput(ref byte ReaderAddress, byte pulse, int PortIndex)
        {
            return OnWindows ? Windows.SetNotificationPulseOutput(ref ReaderAddress, pulse, PortIndex) : Posix.SetNotificationPulseOutput(ref ReaderAddress, pulse, PortIndex);
        }

        public static int SetTriggerTime(ref byte ReaderAddress, byte triggerTime, int PortIndex)
        {
            return OnWindows ? Windows.SetTriggerTime(ref ReaderAddress, triggerTime, PortIndex) : Posix.SetTriggerTime(ref ReaderAddress, triggerTime, PortIndex);
        }

        public static int SetTIDParameter(ref byte ReaderAddress, byte parameter0, byte parameter1, int PortIndex)
        {
            return OnWindows ? Windows.SetTIDParameter(ref ReaderAddress, parameter0, parameter1, PortIndex) : Posix.SetTIDParameter(ref ReaderAddress, parameter0, parameter1, PortIndex);
        }

        public static int SetRevDelay(ref byte ReaderAddress, byte delay, int PortIndex)
        {
            return OnWindows ? Windows.SetRevDelay(ref ReaderAddress, delay, PortIndex) : Posix.SetRevDelay(ref ReaderAddress, delay, PortIndex);
        }

        public static int GetRevDelay(ref byte ReaderAddress, byte[] delay, int PortIndex)
        {
            return OnWindows ? Windows.GetRevDelay(ref ReaderAddress, delay, PortIndex) : Posix.GetRevDelay(ref ReaderAddress, delay, PortIndex);
        }

        public static int ReadActiveModeData(byte[] data, ref int count, int PortIndex)
        {
            return OnWindows ? Windows.ReadActiveModeData(data, ref count, PortIndex) : Posix.ReadActiveModeData(data, ref count, PortIndex);
        }

        public static int GetTagBufferInfo(ref byte ReaderAddress, byte[] records, ref int recordBytes, int PortIndex)
        {
            return OnWindows ? Windows.GetTagBufferInfo(ref ReaderAddress, records, ref recordBytes, PortIndex) : Posix.GetTagBufferInfo(ref ReaderAddress, records, ref recordBytes, PortIndex);
        }

        public static int ClearTagBuffer(ref byte ReaderAddress, int PortIndex)
        {
            return OnWindows ? Windows.ClearTagBuffer(ref ReaderAddress, PortIndex) : Posix.ClearTagBuffer(ref ReaderAddress, PortIndex);
        }

        public static int SetUsbDriverDirectory(string path)
        {
            if (OnWindows) throw NotInTheDll("SetUsbDriverDirectory");
            return Posix.SetUsbDriverDirectory(path);
        }

        public static int SetComPortDevice(int comNumber, string devicePath)
        {
            if (OnWindows) throw NotInTheDll("SetComPortDevice");
            return Posix.SetComPortDevice(comNumber, devicePath);
        }

        public static IntPtr GetLibraryVersion()
        {
            return OnWindows ? Windows.GetLibraryVersion() : Posix.GetLibraryVersion();
        }
        public static string LibraryVersion() => Marshal.PtrToStringAnsi(GetLibraryVersion());

        public static IntPtr GetResultText(int result)
        {
            return OnWindows ? Windows.GetResultText(result) : Posix.GetResultText(result);
        }
        public static string ResultText(int result) => Marshal.PtrToStringAnsi(GetResultText(result));

        public static IntPtr GetTagErrorText(int tagError)
        {
            return OnWindows ? Windows.GetTagErrorText(tagError) : Posix.GetTagErrorText(tagError);
        }
        public static string TagErrorText(int tagError) => Marshal.PtrToStringAnsi(GetTagErrorText(tagError));

        public static int SetFrameTrace(QuorlinFrameTrace callback, IntPtr context)
        {
            return OnWindows ? Windows.SetFrameTrace(callback, context) : Posix.SetFrameTrace(callback, context);
        }

        public static int SetFrameTraceRaw(int raw)
        {
            return OnWindows ? Windows.SetFrameTraceRaw(raw) : Posix.SetFrameTraceRaw(raw);
        }

        public static int FrameTraceMasked()
        {
            return OnWindows ? Windows.FrameTraceMasked() : Posix.FrameTraceMasked();
        }

        public static int StartFrameCapture(string path)
        {
            return OnWindows ? Windows.StartFrameCapture(path) : Posix.StartFrameCapture(path);
        }

        public static int StopFrameCapture()
        {
            return OnWindows ? Windows.StopFrameCapture() : Posix.StopFrameCapture();
        }

        public static int OpenCom(int comNumber, byte baudCode)
        {
            return OnWindows ? Windows.OpenCom(comNumber, baudCode) : Posix.OpenCom(comNumber, baudCode);
        }

        public static int OpenNet(int tcpPort, string ipAddress)
        {
            return OnWindows ? Windows.OpenNet(tcpPort, ipAddress) : Posix.OpenNet(tcpPort, ipAddress);
        }

        public static int OpenUSB(ref int slotOut)
        {
            return OnWindows ? Windows.OpenUSB(ref slotOut) : Posix.OpenUSB(ref slotOut);
        }

        public static int SendDataToPort(byte[] frame, uint length, int PortIndex)
        {
            return OnWindows ? Windows.SendDataToPort(frame, length, PortIndex) : Posix.SendDataToPort(frame, length, PortIndex);
        }

        public static int GetDataFromPort(byte[] buffer, ref int length, int PortIndex)
        {
            return OnWindows ? Windows.GetDataFromPort(buffer, ref length, PortIndex) : Posix.GetDataFromPort(buffer, ref length, PortIndex);
        }

        public static int GetInventoryDataFromPort1(byte[] buffer, ref int length, int PortIndex)
        {
            return OnWindows ? Windows.GetInventoryDataFromPort1(buffer, ref length, PortIndex) : Posix.GetInventoryDataFromPort1(buffer, ref length, PortIndex);
        }

        public static int GetDataFromPort2(byte[] buffer, ref int length, int PortIndex)
        {
            return OnWindows ? Windows.GetDataFromPort2(buffer, ref length, PortIndex) : Posix.GetDataFromPort2(buffer, ref length, PortIndex);
        }

        public static int ATGetDataFromPort(byte[] buffer, ref int length, int PortIndex)
        {
            return OnWindows ? Windows.ATGetDataFromPort(buffer, ref length, PortIndex) : Posix.ATGetDataFromPort(buffer, ref length, PortIndex);
        }

        public static int GetDataFromPort1(byte[] buffer, ref int length, int PortIndex)
        {
            return OnWindows ? Windows.GetDataFromPort1(buffer, ref length, PortIndex) : Posix.GetDataFromPort1(buffer, ref length, PortIndex);
        }

        public static void GetCRC(byte[] data, int length)
        {
            if (OnWindows) Windows.GetCRC(data, length);
            else Posix.GetCRC(data, length);
        }

        public static int CheckCRC(byte[] data, int length)
        {
            return OnWindows ? Windows.CheckCRC(data, length) : Posix.CheckCRC(data, length);
        }

        public static IntPtr CQuorlin_CQuorlin(IntPtr self)
        {
            return OnWindows ? Windows.CQuorlin_CQuorlin(self) : Posix.CQuorlin_CQuorlin(self);
        }

        public static IntPtr CQuorlin_operator_assign(IntPtr self, IntPtr other)
        {
            return OnWindows ? Windows.CQuorlin_operator_assign(self, other) : Posix.CQuorlin_operator_assign(self, other);
        }

        public static int GetDataFromPort_buff(byte[] buffer, ref int length, int PortIndex)
        {
            return OnWindows ? Windows.GetDataFromPort_buff(buffer, ref length, PortIndex) : Posix.GetDataFromPort_buff(buffer, ref length, PortIndex);
        }

        public static int GetBufferDataFromPort(byte[] buffer, ref int length, int PortIndex)
        {
            return OnWindows ? Windows.GetBufferDataFromPort(buffer, ref length, PortIndex) : Posix.GetBufferDataFromPort(buffer, ref length, PortIndex);
        }

        static PlatformNotSupportedException NotInTheDll(string name)
        {
            return new PlatformNotSupportedException(name + " is not exported by Quorlin.dll");
        }

        static class Windows
        {
            [DllImport(Dll, EntryPoint = "OpenComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenComPort(int comNumber, ref byte ReaderAddress, byte baudCode, ref int portIndexOut);

            [DllImport(Dll, EntryPoint = "AutoOpenComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int AutoOpenComPort(ref int comNumberOut, ref byte ReaderAddress, byte baudCode, ref int portIndexOut);

            [DllImport(Dll, EntryPoint = "CloseComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CloseComPort();

            [DllImport(Dll, EntryPoint = "CloseSpecComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CloseSpecComPort(int comNumber);

            [DllImport(Dll, EntryPoint = "OpenNetPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenNetPort(int tcpPort, [MarshalAs(UnmanagedType.LPStr)] string ipAddress, ref byte ReaderAddress, ref int portIndexOut);

            [DllImport(Dll, EntryPoint = "CloseNetPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CloseNetPort(int PortIndex);

            [DllImport(Dll, EntryPoint = "OpenUSBPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenUSBPort(ref byte ReaderAddress, ref int portIndexOut);

            [DllImport(Dll, EntryPoint = "CloseUSBPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CloseUSBPort(int PortIndex);

            [DllImport(Dll, EntryPoint = "GetLastOpenError", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetLastOpenError(ref int systemError, byte[] text, int textSize);

            [DllImport(Dll, EntryPoint = "GetReaderInformation", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetReaderInformation(ref byte ReaderAddress, byte[] versionInfo, byte[] dataByte2, byte[] dataByte3, byte[] dataByte4, byte[] dataByte5, byte[] dataByte6, byte[] scanTime, byte[] dataByte8, byte[] dataByte9, byte[] dataByte10, byte[] dataByte11, int PortIndex);

            [DllImport(Dll, EntryPoint = "Inventory_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int Inventory_G2(ref byte ReaderAddress, byte param0, byte param1, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte maskSwitch, byte pairByte0, byte pairByte1, byte pairSwitch, byte tripleByte0, byte tripleByte1, byte tripleByte2, byte tripleSwitch, byte[] records, byte[] firstDataByte, ref int recordBytes, ref int tagCount, int PortIndex);

            [DllImport(Dll, EntryPoint = "Fast_EPC_Inventory_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int Fast_EPC_Inventory_G2(ref byte ReaderAddress, byte dataByte0, byte dataByte1, byte dataByte2, byte dataByte4, byte[] dataByte3InFirstByteOut, byte[] records, ref int recordBytes, ref int tagCount, int PortIndex);

            [DllImport(Dll, EntryPoint = "SingleTagInventory_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SingleTagInventory_G2(ref byte ReaderAddress, byte[] tagData, IntPtr unused, ref int firstDataByte, int PortIndex);

            [DllImport(Dll, EntryPoint = "ReadData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ReadData_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] data, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "ExtReadData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ExtReadData_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte[] wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] data, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "WriteData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int WriteData_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "BlockWrite_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int BlockWrite_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "ExtWriteData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ExtWriteData_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte[] wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "BlockErase_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int BlockErase_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "WriteEPC_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int WriteEPC_G2(ref byte ReaderAddress, byte[] password, byte[] newEpc, byte epcWords, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "KillTag_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int KillTag_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] killPassword, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "Lock_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int Lock_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte firstLockByte, byte secondLockByte, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "BlockLock_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int BlockLock_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte blockLockByte, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetPrivacyByEPC_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetPrivacyByEPC_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetPrivacyWithoutEPC_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetPrivacyWithoutEPC_G2(ref byte ReaderAddress, byte[] password, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "ResetPrivacy_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ResetPrivacy_G2(ref byte ReaderAddress, byte[] password, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "CheckPrivacy_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CheckPrivacy_G2(ref byte ReaderAddress, byte[] privacyState, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "EASConfigure_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int EASConfigure_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte easByte, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "EASAlarm_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int EASAlarm_G2(ref byte ReaderAddress, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetMonza4QTWorkParamter_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetMonza4QTWorkParamter_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] workSetting, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetMonza4QTWorkParamter_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetMonza4QTWorkParamter_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte workSetting, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "InventoryBuffer_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int InventoryBuffer_G2(ref byte ReaderAddress, byte param0, byte param1, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte maskSwitch, byte pairByte0, byte pairByte1, byte pairSwitch, byte tripleByte0, byte tripleByte1, byte tripleByte2, byte tripleSwitch, ref int firstCount, ref int secondCount, int PortIndex);

            [DllImport(Dll, EntryPoint = "ReadBuffer_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ReadBuffer_G2(ref byte ReaderAddress, ref int recordBytes, ref int recordCount, byte[] records, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetBufferCnt_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetBufferCnt_G2(ref byte ReaderAddress, ref int bufferCount, int PortIndex);

            [DllImport(Dll, EntryPoint = "ClearBuffer_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ClearBuffer_G2(ref byte ReaderAddress, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetSaveLen", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetSaveLen(ref byte ReaderAddress, byte saveLength, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetSaveLen", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetSaveLen(ref byte ReaderAddress, byte[] saveLength, int PortIndex);

            [DllImport(Dll, EntryPoint = "InventorySingle_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int InventorySingle_6B(ref byte ReaderAddress, byte[] firstDataByte, byte[] tagData, int PortIndex);

            [DllImport(Dll, EntryPoint = "InventoryMultiple_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int InventoryMultiple_6B(ref byte ReaderAddress, byte condition, byte startAddress, byte byteMask, byte[] compareData, byte[] firstDataByte, byte[] tagData, ref int secondDataByte, int PortIndex);

            [DllImport(Dll, EntryPoint = "ReadData_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ReadData_6B(ref byte ReaderAddress, byte[] uid, byte startAddress, byte byteCount, byte[] data, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "WriteData_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int WriteData_6B(ref byte ReaderAddress, byte[] uid, byte startAddress, byte[] bytes, byte byteCount, byte[] bytesWritten, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "Lock_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int Lock_6B(ref byte ReaderAddress, byte[] uid, byte address, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "CheckLock_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CheckLock_6B(ref byte ReaderAddress, byte[] uid, byte address, byte[] lockState, ref int tagError, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetDAC", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetDAC(ref byte ReaderAddress, byte dac, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetDAC", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetDAC(ref byte ReaderAddress, byte[] dac, int PortIndex);

            [DllImport(Dll, EntryPoint = "CheckPowerParameter", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CheckPowerParameter(ref byte ReaderAddress, byte[] result, int PortIndex);

            [DllImport(Dll, EntryPoint = "SolidifyDACandPowerlist", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SolidifyDACandPowerlist(ref byte ReaderAddress, byte[] powerList, byte[] result, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetStartInformation", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetStartInformation(ref byte ReaderAddress, byte[] info0, byte[] info1, byte[] info2, byte[] info3, byte[] info4, byte[] info5, byte[] info6, byte[] info7, byte[] info8, int PortIndex);

            [DllImport(Dll, EntryPoint = "RfOutput", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int RfOutput(ref byte ReaderAddress, byte value, int PortIndex);

            [DllImport(Dll, EntryPoint = "DeleteRfOutput", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int DeleteRfOutput(ref byte ReaderAddress, byte[] result, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetADValue", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetADValue(ref byte ReaderAddress, byte channel, byte[] adValue, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetAValue", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetAValue(ref byte ReaderAddress, byte index, byte[] first, byte[] second, int PortIndex);

            [DllImport(Dll, EntryPoint = "AutoTable", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int AutoTable(ref byte ReaderAddress, int PortIndex);

            [DllImport(Dll, EntryPoint = "AutoOffset", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int AutoOffset(ref byte ReaderAddress, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetAdjustPara", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetAdjustPara(ref byte ReaderAddress, byte[] parameters, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetCheckPWR", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetCheckPWR(ref byte ReaderAddress, byte[] first, byte[] second, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetQS", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetQS(ref byte ReaderAddress, byte first, byte second, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetQS", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetQS(ref byte ReaderAddress, byte[] first, byte[] second, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetDCOffset", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetDCOffset(ref byte ReaderAddress, byte[] offset, int PortIndex);

            [DllImport(Dll, EntryPoint = "InSelfTestMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int InSelfTestMode(ref byte ReaderAddress, int on, int PortIndex);

            [DllImport(Dll, EntryPoint = "EnableTestFreq", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int EnableTestFreq(ref byte ReaderAddress, byte[] frequency, byte value, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetFlashRom", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetFlashRom(ref byte ReaderAddress, int PortIndex);

            [DllImport(Dll, EntryPoint = "ChangeATMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ChangeATMode(ref byte ReaderAddress, byte mode, int PortIndex);

            [DllImport(Dll, EntryPoint = "TransparentCMD", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int TransparentCMD(ref byte ReaderAddress, byte parameter, byte count, byte[] bytes, byte[] dataLength, byte[] data, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetRegion", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetRegion(ref byte ReaderAddress, byte region0, byte region1, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetAddress", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetAddress(ref byte ReaderAddress, byte newAddress, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetInventoryScanTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetInventoryScanTime(ref byte ReaderAddress, byte scanTime, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetBaudRate", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetBaudRate(ref byte ReaderAddress, byte baudCode, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetRfPower", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetRfPower(ref byte ReaderAddress, byte power, int PortIndex);

            [DllImport(Dll, EntryPoint = "BuzzerAndLEDControl", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int BuzzerAndLEDControl(ref byte ReaderAddress, byte control0, byte control1, byte control2, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetAntennaMultiplexing", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetAntennaMultiplexing(ref byte ReaderAddress, byte antenna, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetTagCustomFunction", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetTagCustomFunction(ref byte ReaderAddress, byte[] function, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetSerialNumberGuard", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetSerialNumberGuard(byte[] guard);

            [DllImport(Dll, EntryPoint = "SetSeriaNo", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetSeriaNo(ref byte ReaderAddress, byte[] serialNumber, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetSeriaNo", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetSeriaNo(ref byte ReaderAddress, byte[] serialNumber, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetWorkTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetWorkTime(ref byte ReaderAddress, byte workTime0, byte workTime1, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetWorkTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetWorkTime(ref byte ReaderAddress, byte[] workTime0, byte[] workTime1, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetCheckAnt", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetCheckAnt(ref byte ReaderAddress, byte checkAnt, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetCommType", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetCommType(ref byte ReaderAddress, byte commType, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetModuleVersion", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetModuleVersion(ref byte ReaderAddress, byte[] version, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetCustomFunction", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetCustomFunction(ref byte ReaderAddress, byte function, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetCustomFunction", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetCustomFunction(ref byte ReaderAddress, byte[] function, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetWorkMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetWorkMode(ref byte ReaderAddress, byte workMode, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetSystemParameter", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetSystemParameter(ref byte ReaderAddress, byte[] parameter0, byte[] parameter1, byte[] parameter2, byte[] parameter3, byte[] parameter4, byte[] parameter5, byte[] parameter6, byte[] pair, byte[] parameter9, byte[] block, byte[] longForm0, byte[] longForm1, byte[] longForm2, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetEASSensitivity", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetEASSensitivity(ref byte ReaderAddress, byte sensitivity, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetMask", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetMask(ref byte ReaderAddress, byte bank, byte[] startAddress, byte bitLength, byte[] mask, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetResponsePamametersofAuto_runningMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetResponsePamametersofAuto_runningMode(ref byte ReaderAddress, byte parameter0, byte parameter1, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetInventoryInterval", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetInventoryInterval(ref byte ReaderAddress, byte interval, int PortIndex);

            [DllImport(Dll, EntryPoint = "SelectTagType", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SelectTagType(ref byte ReaderAddress, byte tagType, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetBeepNotification", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetBeepNotification(ref byte ReaderAddress, byte beep, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetReal_timeClock", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetReal_timeClock(ref byte ReaderAddress, byte[] clock, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetTime(ref byte ReaderAddress, byte[] clock, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetRelay", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetRelay(ref byte ReaderAddress, byte relay, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetGPIO", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetGPIO(ref byte ReaderAddress, byte gpio, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetGPIOStatus", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetGPIOStatus(ref byte ReaderAddress, byte[] gpio, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetNotificationPulseOutput", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetNotificationPulseOutput(ref byte ReaderAddress, byte pulse, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetTriggerTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetTriggerTime(ref byte ReaderAddress, byte triggerTime, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetTIDParameter", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetTIDParameter(ref byte ReaderAddress, byte parameter0, byte parameter1, int PortIndex);

            [DllImport(Dll, EntryPoint = "SetRevDelay", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetRevDelay(ref byte ReaderAddress, byte delay, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetRevDelay", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetRevDelay(ref byte ReaderAddress, byte[] delay, int PortIndex);

            [DllImport(Dll, EntryPoint = "ReadActiveModeData", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ReadActiveModeData(byte[] data, ref int count, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetTagBufferInfo", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetTagBufferInfo(ref byte ReaderAddress, byte[] records, ref int recordBytes, int PortIndex);

            [DllImport(Dll, EntryPoint = "ClearTagBuffer", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ClearTagBuffer(ref byte ReaderAddress, int PortIndex);

            [DllImport(Dll, EntryPoint = "GetLibraryVersion", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern IntPtr GetLibraryVersion();

            [DllImport(Dll, EntryPoint = "GetResultText", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern IntPtr GetResultText(int result);

            [DllImport(Dll, EntryPoint = "GetTagErrorText", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern IntPtr GetTagErrorText(int tagError);

            [DllImport(Dll, EntryPoint = "SetFrameTrace", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetFrameTrace(QuorlinFrameTrace callback, IntPtr context);

            [DllImport(Dll, EntryPoint = "SetFrameTraceRaw", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetFrameTraceRaw(int raw);

            [DllImport(Dll, EntryPoint = "FrameTraceMasked", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int FrameTraceMasked();

            [DllImport(Dll, EntryPoint = "StartFrameCapture", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int StartFrameCapture([MarshalAs(UnmanagedType.LPStr)] string path);

            [DllImport(Dll, EntryPoint = "StopFrameCapture", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int StopFrameCapture();

            [DllImport(Dll, EntryPoint = "?OpenCom@@YAHHE@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenCom(int comNumber, byte baudCode);

            [DllImport(Dll, EntryPoint = "?OpenNet@@YAHHPEBD@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenNet(int tcpPort, [MarshalAs(UnmanagedType.LPStr)] string ipAddress);

            [DllImport(Dll, EntryPoint = "?OpenUSB@@YAHPEAH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenUSB(ref int slotOut);

            [DllImport(Dll, EntryPoint = "?SendDataToPort@@YAHPEAEIH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SendDataToPort(byte[] frame, uint length, int PortIndex);

            [DllImport(Dll, EntryPoint = "?GetDataFromPort@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetDataFromPort(byte[] buffer, ref int length, int PortIndex);

            [DllImport(Dll, EntryPoint = "?GetInventoryDataFromPort1@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetInventoryDataFromPort1(byte[] buffer, ref int length, int PortIndex);

            [DllImport(Dll, EntryPoint = "?GetDataFromPort2@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetDataFromPort2(byte[] buffer, ref int length, int PortIndex);

            [DllImport(Dll, EntryPoint = "?ATGetDataFromPort@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ATGetDataFromPort(byte[] buffer, ref int length, int PortIndex);

            [DllImport(Dll, EntryPoint = "?GetDataFromPort1@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetDataFromPort1(byte[] buffer, ref int length, int PortIndex);

            [DllImport(Dll, EntryPoint = "?GetCRC@@YAXPEAEH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern void GetCRC(byte[] data, int length);

            [DllImport(Dll, EntryPoint = "?CheckCRC@@YAHPEAEH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CheckCRC(byte[] data, int length);

            [DllImport(Dll, EntryPoint = "??0CQuorlin@@QEAA@XZ", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern IntPtr CQuorlin_CQuorlin(IntPtr self);

            [DllImport(Dll, EntryPoint = "??4CQuorlin@@QEAAAEAV0@AEBV0@@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern IntPtr CQuorlin_operator_assign(IntPtr self, IntPtr other);

            [DllImport(Dll, EntryPoint = "?GetDataFromPort_buff@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetDataFromPort_buff(byte[] buffer, ref int length, int PortIndex);

            [DllImport(Dll, EntryPoint = "?GetBufferDataFromPort@@YAHPEAEPEAHH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetBufferDataFromPort(byte[] buffer, ref int length, int PortIndex);
        }

        static class Posix
        {
            [DllImport(SharedObject, EntryPoint = "OpenComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenComPort(int comNumber, ref byte ReaderAddress, byte baudCode, ref int portIndexOut);

            [DllImport(SharedObject, EntryPoint = "AutoOpenComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int AutoOpenComPort(ref int comNumberOut, ref byte ReaderAddress, byte baudCode, ref int portIndexOut);

            [DllImport(SharedObject, EntryPoint = "CloseComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CloseComPort();

            [DllImport(SharedObject, EntryPoint = "CloseSpecComPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CloseSpecComPort(int comNumber);

            [DllImport(SharedObject, EntryPoint = "OpenNetPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenNetPort(int tcpPort, [MarshalAs(UnmanagedType.LPStr)] string ipAddress, ref byte ReaderAddress, ref int portIndexOut);

            [DllImport(SharedObject, EntryPoint = "CloseNetPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CloseNetPort(int PortIndex);

            [DllImport(SharedObject, EntryPoint = "OpenUSBPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenUSBPort(ref byte ReaderAddress, ref int portIndexOut);

            [DllImport(SharedObject, EntryPoint = "CloseUSBPort", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CloseUSBPort(int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetLastOpenError", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetLastOpenError(ref int systemError, byte[] text, int textSize);

            [DllImport(SharedObject, EntryPoint = "GetReaderInformation", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetReaderInformation(ref byte ReaderAddress, byte[] versionInfo, byte[] dataByte2, byte[] dataByte3, byte[] dataByte4, byte[] dataByte5, byte[] dataByte6, byte[] scanTime, byte[] dataByte8, byte[] dataByte9, byte[] dataByte10, byte[] dataByte11, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "Inventory_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int Inventory_G2(ref byte ReaderAddress, byte param0, byte param1, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte maskSwitch, byte pairByte0, byte pairByte1, byte pairSwitch, byte tripleByte0, byte tripleByte1, byte tripleByte2, byte tripleSwitch, byte[] records, byte[] firstDataByte, ref int recordBytes, ref int tagCount, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "Fast_EPC_Inventory_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int Fast_EPC_Inventory_G2(ref byte ReaderAddress, byte dataByte0, byte dataByte1, byte dataByte2, byte dataByte4, byte[] dataByte3InFirstByteOut, byte[] records, ref int recordBytes, ref int tagCount, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SingleTagInventory_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SingleTagInventory_G2(ref byte ReaderAddress, byte[] tagData, IntPtr unused, ref int firstDataByte, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "ReadData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ReadData_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] data, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "ExtReadData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ExtReadData_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte[] wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] data, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "WriteData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int WriteData_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "BlockWrite_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int BlockWrite_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "ExtWriteData_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ExtWriteData_G2(ref byte ReaderAddress, byte[] epc, byte wordCount, byte epcWords, byte bank, byte[] wordAddress, byte[] words, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "BlockErase_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int BlockErase_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte bank, byte wordAddress, byte wordCount, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "WriteEPC_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int WriteEPC_G2(ref byte ReaderAddress, byte[] password, byte[] newEpc, byte epcWords, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "KillTag_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int KillTag_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] killPassword, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "Lock_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int Lock_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte firstLockByte, byte secondLockByte, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "BlockLock_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int BlockLock_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte blockLockByte, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetPrivacyByEPC_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetPrivacyByEPC_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetPrivacyWithoutEPC_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetPrivacyWithoutEPC_G2(ref byte ReaderAddress, byte[] password, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "ResetPrivacy_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ResetPrivacy_G2(ref byte ReaderAddress, byte[] password, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "CheckPrivacy_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CheckPrivacy_G2(ref byte ReaderAddress, byte[] privacyState, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "EASConfigure_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int EASConfigure_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte easByte, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "EASAlarm_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int EASAlarm_G2(ref byte ReaderAddress, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetMonza4QTWorkParamter_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetMonza4QTWorkParamter_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte[] workSetting, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetMonza4QTWorkParamter_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetMonza4QTWorkParamter_G2(ref byte ReaderAddress, byte[] epc, byte epcWords, byte workSetting, byte[] password, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "InventoryBuffer_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int InventoryBuffer_G2(ref byte ReaderAddress, byte param0, byte param1, byte maskBank, byte[] maskAddress, byte maskBitLength, byte[] maskData, byte maskSwitch, byte pairByte0, byte pairByte1, byte pairSwitch, byte tripleByte0, byte tripleByte1, byte tripleByte2, byte tripleSwitch, ref int firstCount, ref int secondCount, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "ReadBuffer_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ReadBuffer_G2(ref byte ReaderAddress, ref int recordBytes, ref int recordCount, byte[] records, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetBufferCnt_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetBufferCnt_G2(ref byte ReaderAddress, ref int bufferCount, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "ClearBuffer_G2", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ClearBuffer_G2(ref byte ReaderAddress, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetSaveLen", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetSaveLen(ref byte ReaderAddress, byte saveLength, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetSaveLen", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetSaveLen(ref byte ReaderAddress, byte[] saveLength, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "InventorySingle_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int InventorySingle_6B(ref byte ReaderAddress, byte[] firstDataByte, byte[] tagData, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "InventoryMultiple_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int InventoryMultiple_6B(ref byte ReaderAddress, byte condition, byte startAddress, byte byteMask, byte[] compareData, byte[] firstDataByte, byte[] tagData, ref int secondDataByte, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "ReadData_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ReadData_6B(ref byte ReaderAddress, byte[] uid, byte startAddress, byte byteCount, byte[] data, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "WriteData_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int WriteData_6B(ref byte ReaderAddress, byte[] uid, byte startAddress, byte[] bytes, byte byteCount, byte[] bytesWritten, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "Lock_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int Lock_6B(ref byte ReaderAddress, byte[] uid, byte address, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "CheckLock_6B", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CheckLock_6B(ref byte ReaderAddress, byte[] uid, byte address, byte[] lockState, ref int tagError, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetDAC", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetDAC(ref byte ReaderAddress, byte dac, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetDAC", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetDAC(ref byte ReaderAddress, byte[] dac, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "CheckPowerParameter", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CheckPowerParameter(ref byte ReaderAddress, byte[] result, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SolidifyDACandPowerlist", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SolidifyDACandPowerlist(ref byte ReaderAddress, byte[] powerList, byte[] result, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetStartInformation", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetStartInformation(ref byte ReaderAddress, byte[] info0, byte[] info1, byte[] info2, byte[] info3, byte[] info4, byte[] info5, byte[] info6, byte[] info7, byte[] info8, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "RfOutput", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int RfOutput(ref byte ReaderAddress, byte value, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "DeleteRfOutput", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int DeleteRfOutput(ref byte ReaderAddress, byte[] result, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetADValue", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetADValue(ref byte ReaderAddress, byte channel, byte[] adValue, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetAValue", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetAValue(ref byte ReaderAddress, byte index, byte[] first, byte[] second, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "AutoTable", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int AutoTable(ref byte ReaderAddress, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "AutoOffset", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int AutoOffset(ref byte ReaderAddress, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetAdjustPara", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetAdjustPara(ref byte ReaderAddress, byte[] parameters, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetCheckPWR", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetCheckPWR(ref byte ReaderAddress, byte[] first, byte[] second, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetQS", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetQS(ref byte ReaderAddress, byte first, byte second, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetQS", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetQS(ref byte ReaderAddress, byte[] first, byte[] second, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetDCOffset", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetDCOffset(ref byte ReaderAddress, byte[] offset, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "InSelfTestMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int InSelfTestMode(ref byte ReaderAddress, int on, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "EnableTestFreq", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int EnableTestFreq(ref byte ReaderAddress, byte[] frequency, byte value, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetFlashRom", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetFlashRom(ref byte ReaderAddress, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "ChangeATMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ChangeATMode(ref byte ReaderAddress, byte mode, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "TransparentCMD", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int TransparentCMD(ref byte ReaderAddress, byte parameter, byte count, byte[] bytes, byte[] dataLength, byte[] data, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetRegion", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetRegion(ref byte ReaderAddress, byte region0, byte region1, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetAddress", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetAddress(ref byte ReaderAddress, byte newAddress, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetInventoryScanTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetInventoryScanTime(ref byte ReaderAddress, byte scanTime, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetBaudRate", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetBaudRate(ref byte ReaderAddress, byte baudCode, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetRfPower", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetRfPower(ref byte ReaderAddress, byte power, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "BuzzerAndLEDControl", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int BuzzerAndLEDControl(ref byte ReaderAddress, byte control0, byte control1, byte control2, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetAntennaMultiplexing", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetAntennaMultiplexing(ref byte ReaderAddress, byte antenna, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetTagCustomFunction", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetTagCustomFunction(ref byte ReaderAddress, byte[] function, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetSerialNumberGuard", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetSerialNumberGuard(byte[] guard);

            [DllImport(SharedObject, EntryPoint = "SetSeriaNo", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetSeriaNo(ref byte ReaderAddress, byte[] serialNumber, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetSeriaNo", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetSeriaNo(ref byte ReaderAddress, byte[] serialNumber, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetWorkTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetWorkTime(ref byte ReaderAddress, byte workTime0, byte workTime1, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetWorkTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetWorkTime(ref byte ReaderAddress, byte[] workTime0, byte[] workTime1, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetCheckAnt", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetCheckAnt(ref byte ReaderAddress, byte checkAnt, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetCommType", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetCommType(ref byte ReaderAddress, byte commType, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetModuleVersion", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetModuleVersion(ref byte ReaderAddress, byte[] version, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetCustomFunction", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetCustomFunction(ref byte ReaderAddress, byte function, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetCustomFunction", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetCustomFunction(ref byte ReaderAddress, byte[] function, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetWorkMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetWorkMode(ref byte ReaderAddress, byte workMode, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetSystemParameter", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetSystemParameter(ref byte ReaderAddress, byte[] parameter0, byte[] parameter1, byte[] parameter2, byte[] parameter3, byte[] parameter4, byte[] parameter5, byte[] parameter6, byte[] pair, byte[] parameter9, byte[] block, byte[] longForm0, byte[] longForm1, byte[] longForm2, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetEASSensitivity", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetEASSensitivity(ref byte ReaderAddress, byte sensitivity, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetMask", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetMask(ref byte ReaderAddress, byte bank, byte[] startAddress, byte bitLength, byte[] mask, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetResponsePamametersofAuto_runningMode", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetResponsePamametersofAuto_runningMode(ref byte ReaderAddress, byte parameter0, byte parameter1, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetInventoryInterval", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetInventoryInterval(ref byte ReaderAddress, byte interval, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SelectTagType", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SelectTagType(ref byte ReaderAddress, byte tagType, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetBeepNotification", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetBeepNotification(ref byte ReaderAddress, byte beep, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetReal_timeClock", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetReal_timeClock(ref byte ReaderAddress, byte[] clock, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetTime(ref byte ReaderAddress, byte[] clock, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetRelay", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetRelay(ref byte ReaderAddress, byte relay, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetGPIO", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetGPIO(ref byte ReaderAddress, byte gpio, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetGPIOStatus", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetGPIOStatus(ref byte ReaderAddress, byte[] gpio, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetNotificationPulseOutput", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetNotificationPulseOutput(ref byte ReaderAddress, byte pulse, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetTriggerTime", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetTriggerTime(ref byte ReaderAddress, byte triggerTime, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetTIDParameter", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetTIDParameter(ref byte ReaderAddress, byte parameter0, byte parameter1, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetRevDelay", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetRevDelay(ref byte ReaderAddress, byte delay, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetRevDelay", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetRevDelay(ref byte ReaderAddress, byte[] delay, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "ReadActiveModeData", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ReadActiveModeData(byte[] data, ref int count, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "GetTagBufferInfo", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetTagBufferInfo(ref byte ReaderAddress, byte[] records, ref int recordBytes, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "ClearTagBuffer", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ClearTagBuffer(ref byte ReaderAddress, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "SetUsbDriverDirectory", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetUsbDriverDirectory([MarshalAs(UnmanagedType.LPStr)] string path);

            [DllImport(SharedObject, EntryPoint = "SetComPortDevice", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetComPortDevice(int comNumber, [MarshalAs(UnmanagedType.LPStr)] string devicePath);

            [DllImport(SharedObject, EntryPoint = "GetLibraryVersion", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern IntPtr GetLibraryVersion();

            [DllImport(SharedObject, EntryPoint = "GetResultText", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern IntPtr GetResultText(int result);

            [DllImport(SharedObject, EntryPoint = "GetTagErrorText", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern IntPtr GetTagErrorText(int tagError);

            [DllImport(SharedObject, EntryPoint = "SetFrameTrace", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetFrameTrace(QuorlinFrameTrace callback, IntPtr context);

            [DllImport(SharedObject, EntryPoint = "SetFrameTraceRaw", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SetFrameTraceRaw(int raw);

            [DllImport(SharedObject, EntryPoint = "FrameTraceMasked", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int FrameTraceMasked();

            [DllImport(SharedObject, EntryPoint = "StartFrameCapture", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int StartFrameCapture([MarshalAs(UnmanagedType.LPStr)] string path);

            [DllImport(SharedObject, EntryPoint = "StopFrameCapture", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int StopFrameCapture();

            [DllImport(SharedObject, EntryPoint = "_Z7OpenComih", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenCom(int comNumber, byte baudCode);

            [DllImport(SharedObject, EntryPoint = "_Z7OpenNetiPKc", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenNet(int tcpPort, [MarshalAs(UnmanagedType.LPStr)] string ipAddress);

            [DllImport(SharedObject, EntryPoint = "_Z7OpenUSBPi", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int OpenUSB(ref int slotOut);

            [DllImport(SharedObject, EntryPoint = "_Z14SendDataToPortPhji", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int SendDataToPort(byte[] frame, uint length, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "_Z15GetDataFromPortPhPii", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetDataFromPort(byte[] buffer, ref int length, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "_Z25GetInventoryDataFromPort1PhPii", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetInventoryDataFromPort1(byte[] buffer, ref int length, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "_Z16GetDataFromPort2PhPii", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetDataFromPort2(byte[] buffer, ref int length, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "_Z17ATGetDataFromPortPhPii", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int ATGetDataFromPort(byte[] buffer, ref int length, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "_Z16GetDataFromPort1PhPii", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetDataFromPort1(byte[] buffer, ref int length, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "_Z6GetCRCPhi", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern void GetCRC(byte[] data, int length);

            [DllImport(SharedObject, EntryPoint = "_Z8CheckCRCPhi", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int CheckCRC(byte[] data, int length);

            [DllImport(SharedObject, EntryPoint = "_ZN8CQuorlinC1Ev", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern IntPtr CQuorlin_CQuorlin(IntPtr self);

            [DllImport(SharedObject, EntryPoint = "_ZN8CQuorlinaSERKS_", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern IntPtr CQuorlin_operator_assign(IntPtr self, IntPtr other);

            [DllImport(SharedObject, EntryPoint = "_Z20GetDataFromPort_buffPhPii", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetDataFromPort_buff(byte[] buffer, ref int length, int PortIndex);

            [DllImport(SharedObject, EntryPoint = "_Z21GetBufferDataFromPortPhPii", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
            internal static extern int GetBufferDataFromPort(byte[] buffer, ref int length, int PortIndex);
        }
    }
}
