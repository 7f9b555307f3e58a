// The C# declarations against the library, under Mono: a frame trace and a
// capture of a reserved-bank read, a lock, privacy and a kill of the
// simulator's guarded tag hold neither password, and the trace says which
// frames it masked. Arguments: the simulator's TCP port and the capture's
// path. Prints "ok ..." and exits 0, or names what failed and exits 1.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;
using Quorlin;

static class TraceAndCapture
{
    static readonly byte[] Epc = { 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03 };
    static readonly byte[] AccessPassword = { 0x12, 0x34, 0x56, 0x78 };
    static readonly byte[] KillPassword = { 0x11, 0x11, 0x22, 0x22 };
    static readonly List<byte[]> Frames = new List<byte[]>();
    static int masked;
    // Held for as long as the library may call it.
    static NativeMethods.QuorlinFrameTrace trace = OnFrame;

    static void OnFrame(IntPtr context, int portIndex, int direction, IntPtr bytes, int length)
    {
        var frame = new byte[length];
        Marshal.Copy(bytes, frame, 0, length);
        Frames.Add(frame);
        if (NativeMethods.FrameTraceMasked() == 1) masked++;
    }

    static bool Holds(byte[] bytes, byte[] part)
    {
        for (int i = 0; i + part.Length <= bytes.Length; i++)
        {
            int n = 0;
            while (n < part.Length && bytes[i + n] == part[n]) n++;
            if (n == part.Length) return true;
        }
        return false;
    }

    static void Expect(bool condition, string what)
    {
        if (condition) return;
        Console.Error.WriteLine("failed: " + what);
        Environment.Exit(1);
    }

    static int Main(string[] args)
    {
        int port = int.Parse(args[0]);
        string capture = args[1];
        Expect(NativeMethods.SetFrameTrace(trace, IntPtr.Zero) == NativeMethods.ResultOk, "SetFrameTrace");
        Expect(NativeMethods.StartFrameCapture(capture) == NativeMethods.ResultOk, "StartFrameCapture");
        byte address = 0xFF;
        int index = 0;
        Expect(NativeMethods.OpenNetPort(port, "127.0.0.1", ref address, ref index) == NativeMethods.ResultOk,
               "OpenNetPort");
        var none = new byte[2];
        var data = new byte[8];
        int tagError = 0;
        Expect(NativeMethods.ReadData_G2(ref address, Epc, 6, 0, 0, 4, AccessPassword, 0, none, 0, none, data,
                                         ref tagError, index) == NativeMethods.ResultOk, "ReadData_G2");
        Expect(Holds(data, KillPassword) && Holds(data, AccessPassword), "the read hands the caller the passwords");
        Expect(NativeMethods.Lock_G2(ref address, Epc, 6, 0x04, 0x02, AccessPassword, 0, none, 0, none,
                                     ref tagError, index) == NativeMethods.ResultOk, "Lock_G2");
        Expect(NativeMethods.SetPrivacyByEPC_G2(ref address, Epc, 6, AccessPassword, 0, none, 0, none,
                                                ref tagError, index) == NativeMethods.ResultOk, "SetPrivacyByEPC_G2");
        NativeMethods.ResetPrivacy_G2(ref address, AccessPassword, ref tagError, index);
        NativeMethods.KillTag_G2(ref address, Epc, 6, KillPassword, 0, none, 0, none, ref tagError, index);
        NativeMethods.CloseNetPort(index);
        Expect(NativeMethods.StopFrameCapture() == NativeMethods.ResultOk, "StopFrameCapture");
        NativeMethods.SetFrameTrace(null, IntPtr.Zero);

        Expect(Frames.Count >= 12, "a frame for each request and reply, " + Frames.Count + " traced");
        foreach (byte[] frame in Frames)
        {
            Expect(!Holds(frame, AccessPassword) && !Holds(frame, KillPassword),
                   "a traced frame holds a password: " + BitConverter.ToString(frame));
        }
        Expect(masked >= 6, "the read, its reply, the lock, privacy, reset and kill masked, " + masked + " said so");
        byte[] file = File.ReadAllBytes(capture);
        Expect(!Holds(file, AccessPassword) && !Holds(file, KillPassword), "the capture holds a password");
        Console.WriteLine("ok " + Frames.Count + " frames, " + masked + " masked");
        return 0;
    }
}
