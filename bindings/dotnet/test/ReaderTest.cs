// The C# binding under mono against libquorlin.so.0 and quorlin-sim over
// loopback TCP: ReaderTest.exe PORT CLOSED_PORT. Prints a line per check and
// "N passed, M failed"; exit code 1 when any failed.
using System;
using System.Collections.Generic;
using Quorlin;

static class ReaderTest
{
    static int passed, failed;

    static void Check(string what, bool ok)
    {
        Console.WriteLine((ok ? "ok   " : "FAIL ") + what);
        if (ok) ++passed; else ++failed;
    }

    static T Throws<T>(Action call) where T : Exception
    {
        try { call(); }
        catch (T e) { return e; }
        catch (Exception e) { Console.WriteLine("  threw " + e.GetType().Name + ": " + e.Message); }
        return null;
    }

    static int Main(string[] args)
    {
        int port = int.Parse(args[0]);
        int closedPort = int.Parse(args[1]);
        Check("the Linux names are chosen", !NativeMethods.OnWindows);

        var traced = new List<TraceDirection>();
        Reader.SetFrameTrace((index, direction, bytes) => { lock (traced) traced.Add(direction); });
        // The library holds only the delegate the wrapper keeps: a collection
        // between set and use must not take it.
        GC.Collect();
        GC.WaitForPendingFinalizers();

        using (var reader = Reader.OpenTcp("127.0.0.1", port))
        {
            Check("open over TCP gives the port as PortIndex", reader.PortIndex == port);
            var info = reader.GetInformation();
            Check("information: 12 bytes, scan time in 100-ms units",
                  info.Bytes.Length == ReaderInformation.Size && info.ScanTimeMs == 100 * info.ScanTime);
            GC.Collect();
            var epcs = reader.Inventory();
            Check("inventory finds the simulator's 3 tags", epcs.Count == 3);
            var tid = reader.Read(epcs[0], MemoryBank.Tid, 0, 4);
            Check("the first tag's TID starts E2 80 11 05", tid.Length == 8 && tid[0] == 0xE2 &&
                  tid[1] == 0x80 && tid[2] == 0x11 && tid[3] == 0x05);
            byte[] words = { 0x12, 0x34, 0xAB, 0xCD };
            reader.Write(epcs[1], MemoryBank.User, 2, words);
            var back = reader.Read(new ReadOnlySpan<byte>(epcs[1]), MemoryBank.User, 2, 2);
            Check("user memory written from a span reads back", back[0] == 0x12 && back[3] == 0xCD);
            reader.GetWorkTime(out byte first, out byte second);
            reader.GetCustomFunction(out byte function);
            byte address = reader.Address;
            var raw = new[] { new byte[] { 0x5A }, new byte[] { 0x5A }, new byte[] { 0x5A } };
            NativeMethods.GetWorkTime(ref address, raw[0], raw[1], reader.PortIndex);
            NativeMethods.GetCustomFunction(ref address, raw[2], reader.PortIndex);
            Check("single-byte outputs come back as out byte, as the raw call gives them",
                  first == raw[0][0] && second == raw[1][0] && function == raw[2][0]);
            reader.SetRegion(new Region(0x31, 0x80));
            var region = reader.GetInformation().Bytes;
            Check("SetRegion sends the two region bytes (the simulator shows them in its information)",
                  region[4] == 0x31 && region[5] == 0x80);
            Check("EPC of odd length refused before anything is sent",
                  Throws<ArgumentException>(() => reader.Read(new byte[3], MemoryBank.Epc, 0, 1)) != null);
        }
        lock (traced)
        {
            Check("the trace saw requests and replies",
                  traced.Contains(TraceDirection.Sent) && traced.Contains(TraceDirection.Received));
        }
        Reader.SetFrameTrace(null);
        int before = traced.Count;
        using (var again = Reader.OpenTcp("127.0.0.1", port)) again.GetInformation();
        Check("no trace once it is cleared", traced.Count == before);

        var refused = Throws<QuorlinException>(() => Reader.OpenTcp("127.0.0.1", closedPort));
        Check("a refused open throws with the result and its text",
              refused != null && refused.Result == NativeMethods.ResultCommError &&
              refused.Message.StartsWith("OpenNetPort: ") &&
              refused.Message.EndsWith(NativeMethods.ResultText(NativeMethods.ResultCommError)));
        var error = new TagErrorException("ReadData_G2", 4);
        Check("a tag error carries its code and the library's text",
              error.Result == TagErrorException.StatusTagError && error.TagError == 4 &&
              error.Message == "ReadData_G2: " + NativeMethods.TagErrorText(4));
        Check("SetUsbDriverDirectory and SetComPortDevice are bound",
              NativeMethods.SetUsbDriverDirectory(null) == NativeMethods.ResultOk &&
              NativeMethods.SetComPortDevice(300, "/dev/null") == NativeMethods.ResultPortInvalid);
        Console.WriteLine($"{passed} passed, {failed} failed");
        return failed == 0 ? 0 : 1;
    }
}
