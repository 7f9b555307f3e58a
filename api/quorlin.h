/* Quorlin: host-side driver library for UHF RFID readers.
 *
 * Every command is one exchange of binary frames with the reader named by its
 * PortIndex (1-255 serial COM number, 256-1023 USB slot + 255, 1024-65535 TCP
 * port number). Commands return a result code below, or the reader's Status
 * byte passed through. At most one call may be in progress at a time, across
 * all ports and threads. */
#ifndef QUORLIN_API_QUORLIN_H_
#define QUORLIN_API_QUORLIN_H_

#if defined(_WIN32)
/* The build exports exactly the names of quorlin.def. */
#if defined(QUORLIN_BUILDING) || defined(QUORLIN_STATIC)
#define QUORLIN_API
#else
#define QUORLIN_API __declspec(dllimport)
#endif
#else
#define QUORLIN_API __attribute__((visibility("default")))
#endif

/* Result codes. Any other nonzero result is the reader's Status byte. */
enum QuorlinResult {
  ResultOk = 0x00,              /* success */
  ResultNoData = 0x0E,          /* nothing was read */
  ResultCommError = 0x30,       /* no link, no complete reply in time, or a failed open */
  ResultCrcError = 0x31,        /* the reply's CRC is wrong */
  ResultPortOpened = 0x35,      /* the PortIndex is already open */
  ResultPortInvalid = 0x37,     /* PortIndex out of range or its link not open */
  ResultCommandMismatch = 0xEE, /* the reply answers another command */
  ResultParameterError = 0xFF   /* an argument is out of range; nothing was sent */
};

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Serial links ---------------------------------------------------- */

/* Opens COM comNumber at the rate of baudCode and probes the reader at
 * *ReaderAddress. ResultOk (index in *portIndexOut, reader's address in
 * *ReaderAddress), ResultPortOpened, or ResultCommError (*portIndexOut -1). */
QUORLIN_API int OpenComPort(int comNumber, unsigned char* ReaderAddress, unsigned char baudCode,
                            int* portIndexOut);

/* Finds the first of COM1 to COM12 with an answering reader. ResultOk with
 * *comNumberOut and *portIndexOut set; otherwise both -1 and the result of
 * COM12 (ResultPortOpened or ResultCommError). */
QUORLIN_API int AutoOpenComPort(int* comNumberOut, unsigned char* ReaderAddress,
                                unsigned char baudCode, int* portIndexOut);

/* Closes every open serial port. Always ResultOk. */
QUORLIN_API int CloseComPort(void);

/* Closes one serial port. ResultOk (also when it was not open),
 * ResultPortInvalid, or ResultCommError when the OS refuses to close it. */
QUORLIN_API int CloseSpecComPort(int comNumber);

/* ---- TCP links ------------------------------------------------------- */

/* Connects to ipAddress (dotted-decimal IPv4) on tcpPort and probes the
 * reader. ResultOk (*portIndexOut = tcpPort), ResultPortInvalid,
 * ResultPortOpened, or ResultCommError (*portIndexOut -1). */
QUORLIN_API int OpenNetPort(int tcpPort, const char* ipAddress, unsigned char* ReaderAddress,
                            int* portIndexOut);

/* Closes a TCP link. ResultOk (also when it was not open) or
 * ResultPortInvalid. */
QUORLIN_API int CloseNetPort(int PortIndex);

/* ---- Reader information ---------------------------------------------- */

/* Reads the twelve reader-information bytes: versionInfo gets data bytes 0
 * and 1, the eleven single-byte outputs data bytes 2 to 11 (scanTime, data
 * byte 7, is the inventory scan time in 100-ms units). ResultOk, a link
 * result, ResultCrcError, ResultCommandMismatch, or the reader's Status. */
QUORLIN_API int GetReaderInformation(unsigned char* ReaderAddress, unsigned char* versionInfo,
                                     unsigned char* dataByte2, unsigned char* dataByte3,
                                     unsigned char* dataByte4, unsigned char* dataByte5,
                                     unsigned char* dataByte6, unsigned char* scanTime,
                                     unsigned char* dataByte8, unsigned char* dataByte9,
                                     unsigned char* dataByte10, unsigned char* dataByte11,
                                     int PortIndex);

#if !defined(_WIN32)
/* Linux: maps COM comNumber to devicePath (a null or empty path restores
 * /dev/ttyS{comNumber-1}). ResultOk, ResultPortInvalid for a number outside
 * 1 to 255, ResultParameterError for a path longer than the OS allows. */
QUORLIN_API int SetComPortDevice(int comNumber, const char* devicePath);
#endif

#ifdef __cplusplus
} /* extern "C" */

/* ---- Link primitives (C++ linkage: decorated names) ------------------ */

/* Opens and configures COM comNumber without talking to the reader.
 * ResultOk, ResultPortInvalid or ResultCommError. */
QUORLIN_API int OpenCom(int comNumber, unsigned char baudCode);

/* Connects a TCP socket without talking to the reader. ResultOk or
 * ResultCommError. */
QUORLIN_API int OpenNet(int tcpPort, const char* ipAddress);

/* Sends length bytes of frame on the link. ResultOk, ResultCommError,
 * ResultPortInvalid; on USB also -1 (no completion in time), -2 (the wait
 * failed) and -3 (the driver refused the request). */
QUORLIN_API int SendDataToPort(unsigned char* frame, unsigned int length, int PortIndex);

/* Receives one reply frame into buffer (6000 bytes) and its size into
 * *length. ResultOk, ResultCommError or ResultPortInvalid. */
QUORLIN_API int GetDataFromPort(unsigned char* buffer, int* length, int PortIndex);

/* Appends the CRC of data[0 .. length-1], low byte first, at data[length]. */
QUORLIN_API void GetCRC(unsigned char* data, int length);

/* Checks a received frame of length bytes (CRC included); overwrites the two
 * bytes behind it. ResultOk or ResultCrcError. */
QUORLIN_API int CheckCRC(unsigned char* data, int length);

/* The library's exported class. It holds nothing. */
class QUORLIN_API CQuorlin {
 public:
  CQuorlin();
  CQuorlin& operator=(const CQuorlin& other);
};
#endif /* __cplusplus */

#endif /* QUORLIN_API_QUORLIN_H_ */
