// A small C# face over NativeMethods: a Reader that closes its link when
// disposed, failures as exceptions carrying the library's text, byte[] and
// ReadOnlySpan<byte> for tag memory, enums for memory banks and trace
// directions, out byte for single-byte outputs, and a frame trace whose
// delegate stays alive as long as it is set. The same source runs on Windows
// (Quorlin.dll) and Linux (libquorlin.so.0). One call at a time for the whole
// library, as for the C interface.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Quorlin
{
    // Gen2 memory banks.
    public enum MemoryBank : byte
    {
        Reserved = 0,
        Epc = 1,
        Tid = 2,
        User = 3,
    }

    // The reader's frequency region: its two region bytes, sent and read back
    // unchanged (their encoding is the reader's).
    public struct Region : IEquatable<Region>
    {
        public readonly byte First;
        public readonly byte Second;

        public Region(byte first, byte second)
        {
            First = first;
            Second = second;
        }

        public bool Equals(Region other) => First == other.First && Second == other.Second;
        public override bool Equals(object obj) => obj is Region other && Equals(other);
        public override int GetHashCode() => (First << 8) | Second;
        public override string ToString() => $"{First:X2} {Second:X2}";
    }

    public enum TraceDirection
    {
        Sent = NativeMethods.TraceSent,
        Received = NativeMethods.TraceReceived,
        TimedOut = NativeMethods.TraceTimedOut,
        Overflow = NativeMethods.TraceOverflow,
    }

    // A call that did not give ResultOk: Result is the library's result or
    // the reader's Status, and the message the library's text for it.
    public class QuorlinException : Exception
    {
        public int Result { get; }

        public QuorlinException(string call, int result)
            : this(call, result, NativeMethods.ResultText(result)) { }

        protected QuorlinException(string call, int result, string text)
            : base(call + ": " + text)
        {
            Result = result;
        }
    }

    // The tag answered with an error (reader Status 0xFC); TagError is its code.
    public sealed class TagErrorException : QuorlinException
    {
        public const int StatusTagError = 0xFC;
        public int TagError { get; }

        public TagErrorException(string call, int tagError)
            : base(call, StatusTagError, NativeMethods.TagErrorText(tagError))
        {
            TagError = tagError;
        }
    }

    // The twelve reader-information bytes.
    public sealed class ReaderInformation
    {
        public const int Size = 12;
        readonly byte[] bytes;

        internal ReaderInformation(byte[] bytes)
        {
            this.bytes = bytes;
        }

        public ReadOnlySpan<byte> Bytes => bytes;
        public byte VersionMajor => bytes[0];
        public byte VersionMinor => bytes[1];
        // The inventory scan time in 100-ms units.
        public byte ScanTime => bytes[7];
        public int ScanTimeMs => bytes[7] * 100;
    }

    public sealed class Reader : IDisposable
    {
        enum Link { Serial, Tcp, Usb }

        public const byte AnyAddress = 0xFF;
        const int MaxRecords = 6000;
        const int MaxReadBytes = 250;
        // Inventory_G2's first two request bytes as the CLI and examples send them.
        const byte InventoryParam0 = 0x04;
        const byte InventoryParam1 = 0x00;

        // The one trace for the whole library, and the delegate the library
        // holds: kept here so that the collector never takes it while set.
        static NativeMethods.QuorlinFrameTrace traceThunk;
        static Action<int, TraceDirection, byte[]> traceHandler;

        readonly Link link;
        byte address;
        bool open = true;

        Reader(Link link, byte address, int portIndex)
        {
            this.link = link;
            this.address = address;
            PortIndex = portIndex;
        }

        public int PortIndex { get; }
        // The reader's bus address, as it last answered.
        public byte Address => address;

        public static Reader OpenTcp(string ipAddress, int tcpPort, byte address = AnyAddress)
        {
            int port = -1;
            Check("OpenNetPort", NativeMethods.OpenNetPort(tcpPort, ipAddress, ref address, ref port));
            return new Reader(Link.Tcp, address, port);
        }

        // COM comNumber at the rate of baudCode; on Linux, devicePath names the
        // device behind that COM number (for example /dev/ttyUSB0).
        public static Reader OpenSerial(int comNumber, byte baudCode, string devicePath = null,
                                        byte address = AnyAddress)
        {
            if (devicePath != null) Check("SetComPortDevice", NativeMethods.SetComPortDevice(comNumber, devicePath));
            int port = -1;
            Check("OpenComPort", NativeMethods.OpenComPort(comNumber, ref address, baudCode, ref port));
            return new Reader(Link.Serial, address, port);
        }

        // The first free reader over USB; on Linux, driverDirectory names the
        // folder where the USB driver publishes its readers.
        public static Reader OpenUsb(string driverDirectory = null, byte address = AnyAddress)
        {
            if (driverDirectory != null)
                Check("SetUsbDriverDirectory", NativeMethods.SetUsbDriverDirectory(driverDirectory));
            int port = -1;
            Check("OpenUSBPort", NativeMethods.OpenUSBPort(ref address, ref port));
            return new Reader(Link.Usb, address, port);
        }

        public ReaderInformation GetInformation()
        {
            var info = new byte[ReaderInformation.Size];
            var version = new byte[2];
            var single = new byte[10][];
            for (int i = 0; i < single.Length; ++i) single[i] = new byte[1];
            Check("GetReaderInformation", NativeMethods.GetReaderInformation(ref address, version,
                single[0], single[1], single[2], single[3], single[4], single[5], single[6],
                single[7], single[8], single[9], PortIndex));
            info[0] = version[0];
            info[1] = version[1];
            for (int i = 0; i < single.Length; ++i) info[i + 2] = single[i][0];
            return new ReaderInformation(info);
        }

        // The EPC of every tag in the field.
        public IReadOnlyList<byte[]> Inventory()
        {
            var records = new byte[MaxRecords];
            var noMask = new byte[2];
            var firstDataByte = new byte[1];
            int recordBytes = 0, tagCount = 0;
            int result = NativeMethods.Inventory_G2(ref address, InventoryParam0, InventoryParam1, 0,
                noMask, 0, noMask, 0, 0, 0, 0, 0, 0, 0, 0, records, firstDataByte, ref recordBytes,
                ref tagCount, PortIndex);
            // 1 and 2 end a complete inventory.
            if (result != 1 && result != 2) throw new QuorlinException("Inventory_G2", result);
            var epcs = new List<byte[]>();
            int at = 0;
            while (at < recordBytes && at + 1 + records[at] <= recordBytes)
            {
                epcs.Add(new ReadOnlySpan<byte>(records, at + 1, records[at]).ToArray());
                at += 1 + records[at];
            }
            return epcs;
        }

        // wordCount words of bank from wordAddress, of the tag with this EPC.
        public byte[] Read(ReadOnlySpan<byte> epc, MemoryBank bank, byte wordAddress, byte wordCount,
                           uint password = 0)
        {
            if (2 * wordCount > MaxReadBytes) throw new ArgumentOutOfRangeException(nameof(wordCount));
            var data = new byte[2 * wordCount];
            int tagError = -1;
            var noMask = new byte[2];
            int result = NativeMethods.ReadData_G2(ref address, epc.ToArray(), EpcWords(epc), (byte)bank,
                wordAddress, wordCount, Password(password), 0, noMask, 0, noMask, data, ref tagError,
                PortIndex);
            CheckTag("ReadData_G2", result, tagError);
            return data;
        }

        // words (whole words, high byte first as on the tag) to bank from wordAddress.
        public void Write(ReadOnlySpan<byte> epc, MemoryBank bank, byte wordAddress,
                          ReadOnlySpan<byte> words, uint password = 0)
        {
            if (words.Length % 2 != 0 || words.Length / 2 > byte.MaxValue)
                throw new ArgumentException("whole words, at most 255", nameof(words));
            int tagError = -1;
            var noMask = new byte[2];
            int result = NativeMethods.WriteData_G2(ref address, epc.ToArray(), (byte)(words.Length / 2),
                EpcWords(epc), (byte)bank, wordAddress, words.ToArray(), Password(password), 0, noMask,
                0, noMask, ref tagError, PortIndex);
            CheckTag("WriteData_G2", result, tagError);
        }

        public void SetRegion(Region region) =>
            Check("SetRegion", NativeMethods.SetRegion(ref address, region.First, region.Second, PortIndex));

        public void SetRfPower(byte power) =>
            Check("SetRfPower", NativeMethods.SetRfPower(ref address, power, PortIndex));

        // The reader's two work-time bytes.
        public void GetWorkTime(out byte first, out byte second)
        {
            var a = new byte[1];
            var b = new byte[1];
            Check("GetWorkTime", NativeMethods.GetWorkTime(ref address, a, b, PortIndex));
            first = a[0];
            second = b[0];
        }

        // The custom-function byte.
        public void GetCustomFunction(out byte function)
        {
            var f = new byte[1];
            Check("GetCustomFunction", NativeMethods.GetCustomFunction(ref address, f, PortIndex));
            function = f[0];
        }

        // Every frame sent and received on any port, or null to stop. The bytes
        // are a copy; a trace holds passwords as they go on the wire.
        public static void SetFrameTrace(Action<int, TraceDirection, byte[]> handler)
        {
            if (handler == null)
            {
                Check("SetFrameTrace", NativeMethods.SetFrameTrace(null, IntPtr.Zero));
                traceHandler = null;
                traceThunk = null;
                return;
            }
            traceHandler = handler;
            if (traceThunk == null) traceThunk = Trace;
            Check("SetFrameTrace", NativeMethods.SetFrameTrace(traceThunk, IntPtr.Zero));
        }

        static void Trace(IntPtr context, int portIndex, int direction, IntPtr bytes, int length)
        {
            var copy = new byte[length];
            if (length > 0) Marshal.Copy(bytes, copy, 0, length);
            traceHandler?.Invoke(portIndex, (TraceDirection)direction, copy);
        }

        public void Dispose()
        {
            if (!open) return;
            open = false;
            switch (link)
            {
                case Link.Serial: NativeMethods.CloseSpecComPort(PortIndex); break;
                case Link.Tcp: NativeMethods.CloseNetPort(PortIndex); break;
                case Link.Usb: NativeMethods.CloseUSBPort(PortIndex); break;
            }
        }

        static byte EpcWords(ReadOnlySpan<byte> epc)
        {
            if (epc.Length % 2 != 0 || epc.Length / 2 > 31)
                throw new ArgumentException("an EPC of whole words, at most 31", nameof(epc));
            return (byte)(epc.Length / 2);
        }

        // The access password, high byte first as the tag holds it.
        static byte[] Password(uint password) => new[] {
            (byte)(password >> 24), (byte)(password >> 16), (byte)(password >> 8), (byte)password };

        static void Check(string call, int result)
        {
            if (result != NativeMethods.ResultOk) throw new QuorlinException(call, result);
        }

        static void CheckTag(string call, int result, int tagError)
        {
            if (result == TagErrorException.StatusTagError) throw new TagErrorException(call, tagError);
            Check(call, result);
        }
    }
}
