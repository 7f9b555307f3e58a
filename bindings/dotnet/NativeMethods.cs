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

        [DllImport(Dll, EntryPoint = "?GetCRC@@YAXPEAEH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern void GetCRC(byte[] data, int length);

        [DllImport(Dll, EntryPoint = "?CheckCRC@@YAHPEAEH@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern int CheckCRC(byte[] data, int length);

        [DllImport(Dll, EntryPoint = "??0CQuorlin@@QEAA@XZ", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr CQuorlin_CQuorlin(IntPtr self);

        [DllImport(Dll, EntryPoint = "??4CQuorlin@@QEAAAEAV0@AEBV0@@Z", CallingConvention = CallingConvention.Cdecl, ExactSpelling = true)]
        public static extern IntPtr CQuorlin_operator_assign(IntPtr self, IntPtr other);
    }
}
