/* Quorlin: host-side driver library for UHF RFID readers.
 *
 * Every command is one exchange of binary frames with the reader named by its
 * PortIndex (1-255 serial COM number, 256-1023 USB slot + 255, 1024-65535 TCP
 * port number, 65536-66559 a further TCP link: see OpenNetPort). Every call
 * that takes a PortIndex takes each of these ranges. Commands return a result code below, or the
 * reader's Status byte passed through.
 *
 * Calls are safe from any thread. Calls on different links run side by
 * side; two calls on one link wait for each other, so their frames never
 * interleave. Opens and closes wait for each other, and for a call on the
 * link they open or close, but not for calls on other links. Each thread
 * has its own frame buffers. The scan time that stretches an inventory's
 * time limit is each link's own, learned from that link's probe or reader
 * information. */
#ifndef QUORLIN_API_QUORLIN_H_
#define QUORLIN_API_QUORLIN_H_

/* The version of this header; GetLibraryVersion() gives the library's. */
#define QUORLIN_VERSION_MAJOR 0
#define QUORLIN_VERSION_MINOR 1
#define QUORLIN_VERSION_PATCH 0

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

/* Pointer parameters. Every pointer parameter is required unless its
 * declaration marks it QUORLIN_OPTIONAL: a call given a null required
 * pointer returns ResultParameterError at once, with nothing sent and
 * nothing written (GetCRC, which returns nothing, does nothing). A null
 * optional pointer is skipped: what it would receive is not written, what
 * it would give takes the meaning its function states. A buffer that the
 * other arguments leave unused may be null: one of no bytes (a count of
 * 0), the mask of a command that names its tag by EPC or whose mask is
 * switched off, the EPC of one that names its tag by mask. The mark is an
 * annotation for the bindings' generator under clang and nothing under
 * other compilers. */
#if defined(__clang__)
#define QUORLIN_OPTIONAL __attribute__((annotate("quorlin_optional")))
#else
#define QUORLIN_OPTIONAL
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
 * reader. The link's PortIndex is tcpPort itself, unless a link to another
 * host holds that index already: then it is the first free index of 65536
 * to 66559, so that readers that all keep the factory port can be open at
 * once. ResultOk (*portIndexOut = the PortIndex), ResultPortInvalid for a
 * port outside 1024 to 65535, ResultPortOpened when a link to that host and
 * port is open or being opened (or all 1024 further indexes are taken), or
 * ResultCommError (*portIndexOut -1), as for a null ipAddress, which names
 * no host. */
QUORLIN_API int OpenNetPort(int tcpPort, QUORLIN_OPTIONAL const char* ipAddress,
                            unsigned char* ReaderAddress, int* portIndexOut);

/* Closes a TCP link. ResultOk (also when it was not open) or
 * ResultPortInvalid. */
QUORLIN_API int CloseNetPort(int PortIndex);

/* ---- USB links ------------------------------------------------------- */

/* Opens the first attached reader that is not open yet, through the reader's
 * USB driver, and probes it. ResultOk (*portIndexOut = its slot + 255, 256
 * and up) or ResultCommError (*portIndexOut -1 when a reader was found but
 * did not answer, untouched when none was found). */
QUORLIN_API int OpenUSBPort(unsigned char* ReaderAddress, int* portIndexOut);

/* Closes a USB link. ResultOk, ResultPortInvalid for an index outside 256 to
 * 1023, ResultCommError for a slot not in use. */
QUORLIN_API int CloseUSBPort(int PortIndex);

/* ---- Why an open failed ---------------------------------------------- */

/* Why the calling thread's last open (any Open... call) failed: ResultOk when
 * it did not fail or none has run (then *systemError 0 and text empty), else
 * ResultCommError with *systemError the OS error number of the system call
 * that failed (errno on Linux, the GetLastError or WSAGetLastError code on
 * Windows; a connection not made within its wait reports the OS's "timed
 * out", an address that is not dotted decimal its "invalid argument", no
 * reader to open its "no such device"), or 0 when the link opened but no
 * reader answered, and text that error's description (or "the link opened
 * but no reader answered"), NUL-terminated, cut to textSize bytes. Each
 * pointer may be NULL; the record is the thread's own. */
QUORLIN_API int GetLastOpenError(QUORLIN_OPTIONAL int* systemError, QUORLIN_OPTIONAL char* text,
                                 int textSize);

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

/* ---- Gen2 inventory --------------------------------------------------
 * The reader answers an inventory with one or more frames; their tag
 * records are concatenated into records (at most 6000 bytes), their byte
 * total put in *recordBytes and their tag counts summed in *tagCount. The
 * result is the Status of the last frame: 1 or 2 for a complete inventory. */

/* Full inventory, command 0x01. The mask block (maskBank, maskAddress[2],
 * maskBitLength, ceil(maskBitLength / 8) bytes of maskData), the pair block
 * and the triple block are each sent only when their switch byte is 1.
 * *firstDataByte receives the first data byte of each frame (the last
 * stays). */
QUORLIN_API int Inventory_G2(unsigned char* ReaderAddress, unsigned char param0,
                             unsigned char param1, unsigned char maskBank,
                             unsigned char* maskAddress, unsigned char maskBitLength,
                             unsigned char* maskData, unsigned char maskSwitch,
                             unsigned char pairByte0, unsigned char pairByte1,
                             unsigned char pairSwitch, unsigned char tripleByte0,
                             unsigned char tripleByte1, unsigned char tripleByte2,
                             unsigned char tripleSwitch, unsigned char* records,
                             unsigned char* firstDataByte, int* recordBytes, int* tagCount,
                             int PortIndex);

/* Fast inventory, command 0x00, with five fixed request data bytes; the
 * fourth comes from *dataByte3InFirstByteOut, which then receives the first
 * data byte of each frame. */
QUORLIN_API int Fast_EPC_Inventory_G2(unsigned char* ReaderAddress, unsigned char dataByte0,
                                      unsigned char dataByte1, unsigned char dataByte2,
                                      unsigned char dataByte4,
                                      unsigned char* dataByte3InFirstByteOut,
                                      unsigned char* records, int* recordBytes, int* tagCount,
                                      int PortIndex);

/* Single-tag query, command 0x0F. Status 1 (a tag) writes *firstDataByte and
 * the reply's other data bytes to tagData (at most 249) and returns 1; any
 * other Status is returned with nothing written. unused is never read. */
QUORLIN_API int SingleTagInventory_G2(unsigned char* ReaderAddress, unsigned char* tagData,
                                      QUORLIN_OPTIONAL void* unused, int* firstDataByte,
                                      int PortIndex);

/* ---- Gen2 memory access ----------------------------------------------
 * The tag is named by epcWords: 0 to 31 send that many words of epc; 0xFF
 * selects by the mask (maskBank, maskAddress[2], maskBitLength, maskData)
 * instead; 32 to 254 return ResultParameterError with nothing sent.
 * password is 4 bytes. Results: 0, 0xFC (the tag's error code in
 * *tagError), a link result, ResultCrcError, ResultCommandMismatch,
 * ResultParameterError (also for a request too long for one frame), or the
 * reader's Status. On 0, *tagError is -1. */

/* Reads wordCount words; the data (at most 250 bytes) go to data. */
QUORLIN_API int ReadData_G2(unsigned char* ReaderAddress, unsigned char* epc,
                            unsigned char epcWords, unsigned char bank, unsigned char wordAddress,
                            unsigned char wordCount, unsigned char* password,
                            unsigned char maskBank, unsigned char* maskAddress,
                            unsigned char maskBitLength, unsigned char* maskData,
                            unsigned char* data, QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* As ReadData_G2 with a two-byte word address. */
QUORLIN_API int ExtReadData_G2(unsigned char* ReaderAddress, unsigned char* epc,
                               unsigned char epcWords, unsigned char bank,
                               unsigned char* wordAddress, unsigned char wordCount,
                               unsigned char* password, unsigned char maskBank,
                               unsigned char* maskAddress, unsigned char maskBitLength,
                               unsigned char* maskData, unsigned char* data,
                               QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Writes wordCount words (2 x wordCount bytes of words). */
QUORLIN_API int WriteData_G2(unsigned char* ReaderAddress, unsigned char* epc,
                             unsigned char wordCount, unsigned char epcWords, unsigned char bank,
                             unsigned char wordAddress, unsigned char* words,
                             unsigned char* password, unsigned char maskBank,
                             unsigned char* maskAddress, unsigned char maskBitLength,
                             unsigned char* maskData, QUORLIN_OPTIONAL int* tagError,
                             int PortIndex);

/* As WriteData_G2, as one block write (command 0x10). */
QUORLIN_API int BlockWrite_G2(unsigned char* ReaderAddress, unsigned char* epc,
                              unsigned char wordCount, unsigned char epcWords, unsigned char bank,
                              unsigned char wordAddress, unsigned char* words,
                              unsigned char* password, unsigned char maskBank,
                              unsigned char* maskAddress, unsigned char maskBitLength,
                              unsigned char* maskData, QUORLIN_OPTIONAL int* tagError,
                              int PortIndex);

/* As WriteData_G2 with a two-byte word address. */
QUORLIN_API int ExtWriteData_G2(unsigned char* ReaderAddress, unsigned char* epc,
                                unsigned char wordCount, unsigned char epcWords, unsigned char bank,
                                unsigned char* wordAddress, unsigned char* words,
                                unsigned char* password, unsigned char maskBank,
                                unsigned char* maskAddress, unsigned char maskBitLength,
                                unsigned char* maskData, QUORLIN_OPTIONAL int* tagError,
                                int PortIndex);

/* Erases wordCount words. *ReaderAddress is not written back. */
QUORLIN_API int BlockErase_G2(unsigned char* ReaderAddress, unsigned char* epc,
                              unsigned char epcWords, unsigned char bank, unsigned char wordAddress,
                              unsigned char wordCount, unsigned char* password,
                              unsigned char maskBank, unsigned char* maskAddress,
                              unsigned char maskBitLength, unsigned char* maskData,
                              QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Writes a new EPC of epcWords words (at most 123). *ReaderAddress is only
 * read. */
QUORLIN_API int WriteEPC_G2(unsigned char* ReaderAddress, unsigned char* password,
                            unsigned char* newEpc, unsigned char epcWords,
                            QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* ---- Gen2 lock, kill, privacy, EAS and Monza 4QT ---------------------
 * The tag-addressed commands name their tag by epcWords as the memory
 * commands do (0 to 31 words of epc, 0xFF for the mask, 32 to 254
 * ResultParameterError with nothing sent); passwords are 4 bytes. The lock,
 * EAS, block-lock and Monza 4QT bytes go to the reader unchanged: their
 * meaning is the reader's and the tag's. Results: 0 (*tagError -1), 0xFC
 * (the tag's error code in *tagError), a link result, ResultCrcError,
 * ResultCommandMismatch, ResultParameterError, or the reader's Status.
 * Outputs are written only on 0, and only as far as the reply carries
 * them; only the EAS and Monza 4QT commands write the reply's address
 * back. */

/* Kills the tag with its kill password (command 0x05). */
QUORLIN_API int KillTag_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
                           unsigned char* killPassword, unsigned char maskBank,
                           unsigned char* maskAddress, unsigned char maskBitLength,
                           unsigned char* maskData, QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Locks or unlocks tag memory as the two lock bytes say (command 0x06). */
QUORLIN_API int Lock_G2(unsigned char* ReaderAddress, unsigned char* epc, unsigned char epcWords,
                        unsigned char firstLockByte, unsigned char secondLockByte,
                        unsigned char* password, unsigned char maskBank, unsigned char* maskAddress,
                        unsigned char maskBitLength, unsigned char* maskData,
                        QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Permalocks blocks of memory as the block-lock byte says (command 0x0E). */
QUORLIN_API int BlockLock_G2(unsigned char* ReaderAddress, unsigned char* epc,
                             unsigned char epcWords, unsigned char* password,
                             unsigned char blockLockByte, unsigned char maskBank,
                             unsigned char* maskAddress, unsigned char maskBitLength,
                             unsigned char* maskData, QUORLIN_OPTIONAL int* tagError,
                             int PortIndex);

/* Puts the tag named by EPC or mask into privacy (command 0x08). */
QUORLIN_API int SetPrivacyByEPC_G2(unsigned char* ReaderAddress, unsigned char* epc,
                                   unsigned char epcWords, unsigned char* password,
                                   unsigned char maskBank, unsigned char* maskAddress,
                                   unsigned char maskBitLength, unsigned char* maskData,
                                   QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Puts the tag in the field into privacy, naming none (command 0x09). */
QUORLIN_API int SetPrivacyWithoutEPC_G2(unsigned char* ReaderAddress, unsigned char* password,
                                        QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Brings a tag out of privacy (command 0x0A). */
QUORLIN_API int ResetPrivacy_G2(unsigned char* ReaderAddress, unsigned char* password,
                                QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Asks for the privacy state: the reply's first data byte goes to
 * *privacyState (command 0x0B). */
QUORLIN_API int CheckPrivacy_G2(unsigned char* ReaderAddress, unsigned char* privacyState,
                                QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Sets the tag's EAS state from easByte (command 0x0C). */
QUORLIN_API int EASConfigure_G2(unsigned char* ReaderAddress, unsigned char* epc,
                                unsigned char epcWords, unsigned char* password,
                                unsigned char easByte, unsigned char maskBank,
                                unsigned char* maskAddress, unsigned char maskBitLength,
                                unsigned char* maskData, QUORLIN_OPTIONAL int* tagError,
                                int PortIndex);

/* Polls for an EAS alarm (command 0x0D): 0 when the reader reports one. */
QUORLIN_API int EASAlarm_G2(unsigned char* ReaderAddress, QUORLIN_OPTIONAL int* tagError,
                            int PortIndex);

/* Reads a Monza 4QT tag's work parameter: the second byte of the reply's
 * work word goes to *workSetting (command 0x11). */
QUORLIN_API int GetMonza4QTWorkParamter_G2(unsigned char* ReaderAddress, unsigned char* epc,
                                           unsigned char epcWords, unsigned char* password,
                                           unsigned char maskBank, unsigned char* maskAddress,
                                           unsigned char maskBitLength, unsigned char* maskData,
                                           unsigned char* workSetting,
                                           QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Sets a Monza 4QT tag's work parameter to the word 0x00, workSetting
 * (command 0x12). */
QUORLIN_API int SetMonza4QTWorkParamter_G2(unsigned char* ReaderAddress, unsigned char* epc,
                                           unsigned char epcWords, unsigned char workSetting,
                                           unsigned char* password, unsigned char maskBank,
                                           unsigned char* maskAddress, unsigned char maskBitLength,
                                           unsigned char* maskData, QUORLIN_OPTIONAL int* tagError,
                                           int PortIndex);

/* ---- Gen2 reader-side inventory buffer --------------------------------
 * The reader inventories into a buffer of its own and hands the records
 * over later. *ReaderAddress is only read. Except for ReadBuffer_G2, the
 * result is a link result, ResultCrcError, ResultCommandMismatch, or the
 * reply's Status (0 for success), and the outputs are taken from the reply
 * whatever its Status, as far as it carries them: look at the result
 * first. Two-byte counts arrive high byte first. */

/* Inventories into the reader's buffer (command 0x18), with the request of
 * Inventory_G2 and its three switches. *firstCount and *secondCount receive
 * the reply's two counts. */
QUORLIN_API int InventoryBuffer_G2(unsigned char* ReaderAddress, unsigned char param0,
                                   unsigned char param1, unsigned char maskBank,
                                   unsigned char* maskAddress, unsigned char maskBitLength,
                                   unsigned char* maskData, unsigned char maskSwitch,
                                   unsigned char pairByte0, unsigned char pairByte1,
                                   unsigned char pairSwitch, unsigned char tripleByte0,
                                   unsigned char tripleByte1, unsigned char tripleByte2,
                                   unsigned char tripleSwitch, int* firstCount, int* secondCount,
                                   int PortIndex);

/* Reads the buffered records (command 0x72), over frames of Status 3 and a
 * last one of Status 1: their records are concatenated into records (at
 * most 6000 bytes), their byte total put in *recordBytes and their record
 * counts summed in *recordCount. A frame with another Status ends the walk;
 * what came before it is kept. The result is a link result (nothing
 * written), or the Status of the last frame examined: 1 normally. */
QUORLIN_API int ReadBuffer_G2(unsigned char* ReaderAddress, int* recordBytes, int* recordCount,
                              unsigned char* records, int PortIndex);

/* The number of records in the reader's buffer (command 0x74). */
QUORLIN_API int GetBufferCnt_G2(unsigned char* ReaderAddress, int* bufferCount, int PortIndex);

/* Empties the reader's buffer (command 0x73). */
QUORLIN_API int ClearBuffer_G2(unsigned char* ReaderAddress, int PortIndex);

/* Sets the reader's save-length byte (command 0x70). */
QUORLIN_API int SetSaveLen(unsigned char* ReaderAddress, unsigned char saveLength, int PortIndex);

/* Reads the reader's save-length byte into *saveLength (command 0x71). */
QUORLIN_API int GetSaveLen(unsigned char* ReaderAddress, unsigned char* saveLength, int PortIndex);
/* ---- ISO 18000-6B ----------------------------------------------------
 * uid is the tag's 8-byte identifier, sent as it stands in memory. Results:
 * 0, a link result, ResultCrcError, ResultCommandMismatch, or the reader's
 * Status. The tag commands also return 0xFC, with the tag's error code in
 * *tagError (-1 after a success; left alone when the reply carries no
 * code). Every output is written only as far as the reply carries it. */

/* Inventories one tag, command 0x50. Whatever the Status, writes
 * *ReaderAddress back, the first data byte to *firstDataByte and the next
 * ten to tagData (10 bytes). */
QUORLIN_API int InventorySingle_6B(unsigned char* ReaderAddress, unsigned char* firstDataByte,
                                   unsigned char* tagData, int PortIndex);

/* Inventories the tags a group select picks, command 0x51: condition, the
 * tag memory address where the comparison starts, the byte mask and 8
 * bytes of compareData, passed through as they are. Whatever the Status,
 * writes *ReaderAddress back, the first data byte to *firstDataByte, the
 * second to *secondDataByte and the rest to tagData (at most 248 bytes). */
QUORLIN_API int InventoryMultiple_6B(unsigned char* ReaderAddress, unsigned char condition,
                                     unsigned char startAddress, unsigned char byteMask,
                                     unsigned char* compareData, unsigned char* firstDataByte,
                                     unsigned char* tagData, int* secondDataByte, int PortIndex);

/* Reads byteCount bytes from startAddress into data (byteCount bytes; fewer
 * are written when the reply carries fewer). *ReaderAddress is written back
 * whatever the Status. */
QUORLIN_API int ReadData_6B(unsigned char* ReaderAddress, unsigned char* uid,
                            unsigned char startAddress, unsigned char byteCount,
                            unsigned char* data, QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Writes byteCount bytes (at most 242; more give ResultParameterError with
 * nothing sent) from startAddress; on success *bytesWritten = byteCount.
 * *ReaderAddress is written back whatever the Status. */
QUORLIN_API int WriteData_6B(unsigned char* ReaderAddress, unsigned char* uid,
                             unsigned char startAddress, unsigned char* bytes,
                             unsigned char byteCount, unsigned char* bytesWritten,
                             QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Locks the byte at address for good, command 0x55. *ReaderAddress is
 * written back whatever the Status. */
QUORLIN_API int Lock_6B(unsigned char* ReaderAddress, unsigned char* uid, unsigned char address,
                        QUORLIN_OPTIONAL int* tagError, int PortIndex);

/* Asks whether the byte at address is locked, command 0x54: on success
 * *lockState gets the reader's answer byte and *ReaderAddress is written
 * back; on any other Status it is not. */
QUORLIN_API int CheckLock_6B(unsigned char* ReaderAddress, unsigned char* uid,
                             unsigned char address, unsigned char* lockState,
                             QUORLIN_OPTIONAL int* tagError, int PortIndex);
/* ---- Calibration and factory test ------------------------------------
 * The reader's own calibration and test commands; every value passes
 * through unread, multi-byte values in memory order. Results: 0, a link
 * result, ResultCrcError, ResultCommandMismatch, or the reader's Status.
 * Each output is written only as far as the reply carries its bytes; what
 * it does not carry keeps the caller's value. *ReaderAddress is written
 * back on success, except where said. */

/* Sets the DAC value. *ReaderAddress is written back whatever the Status. */
QUORLIN_API int SetDAC(unsigned char* ReaderAddress, unsigned char dac, int PortIndex);

/* Reads the DAC value into *dac. */
QUORLIN_API int GetDAC(unsigned char* ReaderAddress, unsigned char* dac, int PortIndex);

/* Runs the reader's power-parameter check; its answer byte into *result. */
QUORLIN_API int CheckPowerParameter(unsigned char* ReaderAddress, unsigned char* result,
                                    int PortIndex);

/* Sends the 31-byte power list and has the reader commit it with the DAC
 * value; its answer byte into *result. */
QUORLIN_API int SolidifyDACandPowerlist(unsigned char* ReaderAddress, unsigned char* powerList,
                                        unsigned char* result, int PortIndex);

/* Reads the nine start-up information bytes, one to each output. */
QUORLIN_API int GetStartInformation(unsigned char* ReaderAddress, unsigned char* info0,
                                    unsigned char* info1, unsigned char* info2,
                                    unsigned char* info3, unsigned char* info4,
                                    unsigned char* info5, unsigned char* info6,
                                    unsigned char* info7, unsigned char* info8, int PortIndex);

/* Starts the RF output with the reader's value byte. */
QUORLIN_API int RfOutput(unsigned char* ReaderAddress, unsigned char value, int PortIndex);

/* Stops the RF output; the reader's answer byte into *result. */
QUORLIN_API int DeleteRfOutput(unsigned char* ReaderAddress, unsigned char* result, int PortIndex);

/* Reads the 2-byte AD value of a channel into adValue. */
QUORLIN_API int GetADValue(unsigned char* ReaderAddress, unsigned char channel,
                           unsigned char* adValue, int PortIndex);

/* Sets the A values of index: 4 bytes from first, then 4 from second. */
QUORLIN_API int SetAValue(unsigned char* ReaderAddress, unsigned char index, unsigned char* first,
                          unsigned char* second, int PortIndex);

/* Runs the reader's automatic power-table calibration, waiting for its
 * reply with GetDataFromPort2: up to 12 s on serial and USB links. */
QUORLIN_API int AutoTable(unsigned char* ReaderAddress, int PortIndex);

/* Runs the reader's automatic offset calibration; waits as AutoTable. */
QUORLIN_API int AutoOffset(unsigned char* ReaderAddress, int PortIndex);

/* Reads the 148 bytes of adjustment parameters into parameters. */
QUORLIN_API int GetAdjustPara(unsigned char* ReaderAddress, unsigned char* parameters,
                              int PortIndex);

/* Reads the power check values: 2 bytes into first, 2 into second. */
QUORLIN_API int GetCheckPWR(unsigned char* ReaderAddress, unsigned char* first,
                            unsigned char* second, int PortIndex);

/* Sets the QS pair. */
QUORLIN_API int SetQS(unsigned char* ReaderAddress, unsigned char first, unsigned char second,
                      int PortIndex);

/* Reads the QS pair. */
QUORLIN_API int GetQS(unsigned char* ReaderAddress, unsigned char* first, unsigned char* second,
                      int PortIndex);

/* Sets the 2-byte DC offset. */
QUORLIN_API int SetDCOffset(unsigned char* ReaderAddress, unsigned char* offset, int PortIndex);

/* Nonzero enters self-test mode; zero leaves it by sending the lone byte
 * 0xA5, with no Len, address or CRC. *ReaderAddress is written back
 * whatever the Status, which is returned. */
QUORLIN_API int InSelfTestMode(unsigned char* ReaderAddress, int on, int PortIndex);

/* Sets a test frequency: the 4 bytes of frequency, then value. */
QUORLIN_API int EnableTestFreq(unsigned char* ReaderAddress, unsigned char* frequency,
                               unsigned char value, int PortIndex);

/* Has the reader write its settings to flash. *ReaderAddress is only read. */
QUORLIN_API int SetFlashRom(unsigned char* ReaderAddress, int PortIndex);

/* ---- AT mode pass-through --------------------------------------------
 * For serial links only: any other PortIndex gives ResultPortInvalid with
 * nothing sent. The reply is found behind whatever text the reader's module
 * sends first. Results: 0, ResultPortInvalid, ResultCommError (no reply
 * within 7 s, or none recognised within 10 s), ResultCrcError,
 * ResultCommandMismatch, or the reader's Status. */

/* Switches the reader's AT mode with the mode byte. */
QUORLIN_API int ChangeATMode(unsigned char* ReaderAddress, unsigned char mode, int PortIndex);

/* Passes count bytes (at most 250; more give ResultParameterError with
 * nothing sent) to the reader's module, after the parameter byte, as they
 * are. On success the answer's data length goes to *dataLength and its data
 * (at most 250 bytes) to data. *ReaderAddress is only read. */
QUORLIN_API int TransparentCMD(unsigned char* ReaderAddress, unsigned char parameter,
                               unsigned char count, unsigned char* bytes, unsigned char* dataLength,
                               unsigned char* data, int PortIndex);
/* ---- Basic reader settings --------------------------------------------
 * Each is one exchange; the bytes are passed through as they stand, and
 * their meaning is the reader's. Results: ResultOk, a link result,
 * ResultCrcError, ResultCommandMismatch, or the reader's Status. The reply's
 * address is written to *ReaderAddress as each says: "always" whatever the
 * Status, "on success" on Status 0 only, "never". Outputs are written on
 * Status 0 only, and only as far as the reply carries them. */

/* Sets the frequency region (two bytes). Address: always. */
QUORLIN_API int SetRegion(unsigned char* ReaderAddress, unsigned char region0,
                          unsigned char region1, int PortIndex);

/* Gives the reader a new bus address; the reply, from the reader, is written
 * to *ReaderAddress (always). The library keeps no address of its own. */
QUORLIN_API int SetAddress(unsigned char* ReaderAddress, unsigned char newAddress, int PortIndex);

/* Sets the reader's inventory scan time (100-ms units). Address: always.
 * The library's own copy, which stretches inventory time limits, changes
 * only when the reader information is read again. */
QUORLIN_API int SetInventoryScanTime(unsigned char* ReaderAddress, unsigned char scanTime,
                                     int PortIndex);

/* Changes the reader's baud rate (codes 0 9600, 1 19200, 2 38400, 5 57600,
 * 6 115200), then, on a serial link and whatever the Status, the host port
 * follows: that rate (7 to 255 keep the host's), 8N1, new time-outs, both
 * buffers cleared. The reply's command echo is not checked and the address
 * is never written. Codes 3 and 4 reach the reader but set no host rate:
 * ResultParameterError, the host port unchanged (the open maps them to
 * 57600). ResultCommError when the host port refuses its settings; it is
 * then closed. On TCP and USB: the reader's Status. */
QUORLIN_API int SetBaudRate(unsigned char* ReaderAddress, unsigned char baudCode, int PortIndex);

/* Sets the RF power. Address: on success. */
QUORLIN_API int SetRfPower(unsigned char* ReaderAddress, unsigned char power, int PortIndex);

/* Drives the buzzer and LED (three control bytes). Address: never. */
QUORLIN_API int BuzzerAndLEDControl(unsigned char* ReaderAddress, unsigned char control0,
                                    unsigned char control1, unsigned char control2, int PortIndex);

/* Sets the antenna multiplexing. Address: never. */
QUORLIN_API int SetAntennaMultiplexing(unsigned char* ReaderAddress, unsigned char antenna,
                                       int PortIndex);

/* Sends *function as the tag custom function; on Status 0 *function
 * receives the reply's byte. Address: on success. */
QUORLIN_API int SetTagCustomFunction(unsigned char* ReaderAddress, unsigned char* function,
                                     int PortIndex);

/* Sets the two guard bytes that SetSeriaNo sends in front of every new
 * serial number (guard[0], guard[1]); a null pointer restores the default,
 * 5A A5. Always ResultOk. */
QUORLIN_API int SetSerialNumberGuard(QUORLIN_OPTIONAL const unsigned char* guard);

/* Sets the reader's serial number (4 bytes), behind the guard bytes.
 * Address: on success. */
QUORLIN_API int SetSeriaNo(unsigned char* ReaderAddress, unsigned char* serialNumber,
                           int PortIndex);

/* Reads the serial number into serialNumber (4 bytes). Address: on success. */
QUORLIN_API int GetSeriaNo(unsigned char* ReaderAddress, unsigned char* serialNumber,
                           int PortIndex);

/* Sets the work time (two bytes, sent behind a 0x00). Address: on success. */
QUORLIN_API int SetWorkTime(unsigned char* ReaderAddress, unsigned char workTime0,
                            unsigned char workTime1, int PortIndex);

/* Reads the work time: reply data bytes 1 and 2. Address: on success. */
QUORLIN_API int GetWorkTime(unsigned char* ReaderAddress, unsigned char* workTime0,
                            unsigned char* workTime1, int PortIndex);

/* Sets the antenna check. Address: on success. */
QUORLIN_API int SetCheckAnt(unsigned char* ReaderAddress, unsigned char checkAnt, int PortIndex);

/* Sets the communication type. Address: on success. */
QUORLIN_API int SetCommType(unsigned char* ReaderAddress, unsigned char commType, int PortIndex);

/* Reads the module version into version (2 bytes). Address: never. */
QUORLIN_API int GetModuleVersion(unsigned char* ReaderAddress, unsigned char* version,
                                 int PortIndex);

/* Sets the custom-function byte. Address: always. */
QUORLIN_API int SetCustomFunction(unsigned char* ReaderAddress, unsigned char function,
                                  int PortIndex);

/* Reads the custom-function byte. Address: always. */
QUORLIN_API int GetCustomFunction(unsigned char* ReaderAddress, unsigned char* function,
                                  int PortIndex);

/* ---- Work mode and autonomous operation -------------------------------
 * As the basic settings: bytes passed through, outputs on Status 0 only and
 * only as far as the reply carries them. None writes *ReaderAddress but
 * SetTIDParameter (on success). The reader's encoding of every byte is its
 * own. */

/* Sets the work mode. */
QUORLIN_API int SetWorkMode(unsigned char* ReaderAddress, unsigned char workMode, int PortIndex);

/* Reads the system parameters: data bytes 0 to 6 into parameter0 to
 * parameter6, bytes 7 and 8 into pair (2 bytes), byte 9 into parameter9,
 * bytes 10 to 41 into block (32 bytes), and 42 to 44 into longForm0 to
 * longForm2. A reply of Len 0x2F, the short form, carries no bytes 42 to
 * 44: *longForm0 is set to 0 and the other two are left alone. */
QUORLIN_API int GetSystemParameter(unsigned char* ReaderAddress, unsigned char* parameter0,
                                   unsigned char* parameter1, unsigned char* parameter2,
                                   unsigned char* parameter3, unsigned char* parameter4,
                                   unsigned char* parameter5, unsigned char* parameter6,
                                   unsigned char* pair, unsigned char* parameter9,
                                   unsigned char* block, unsigned char* longForm0,
                                   unsigned char* longForm1, unsigned char* longForm2,
                                   int PortIndex);

/* Sets the EAS sensitivity. */
QUORLIN_API int SetEASSensitivity(unsigned char* ReaderAddress, unsigned char sensitivity,
                                  int PortIndex);

/* Sets the reader's selection mask: bank, startAddress[2] as they stand,
 * bitLength, then ceil(bitLength / 8) bytes of mask (no more are read). */
QUORLIN_API int SetMask(unsigned char* ReaderAddress, unsigned char bank,
                        unsigned char* startAddress, unsigned char bitLength, unsigned char* mask,
                        int PortIndex);

/* Sets the two response parameters of the autonomous mode. */
QUORLIN_API int SetResponsePamametersofAuto_runningMode(unsigned char* ReaderAddress,
                                                        unsigned char parameter0,
                                                        unsigned char parameter1, int PortIndex);

/* Sets the inventory interval of the autonomous mode. */
QUORLIN_API int SetInventoryInterval(unsigned char* ReaderAddress, unsigned char interval,
                                     int PortIndex);

/* Selects the tag type of the autonomous mode. */
QUORLIN_API int SelectTagType(unsigned char* ReaderAddress, unsigned char tagType, int PortIndex);

/* Sets the beep notification. */
QUORLIN_API int SetBeepNotification(unsigned char* ReaderAddress, unsigned char beep,
                                    int PortIndex);

/* Sets the real-time clock from clock (6 bytes). */
QUORLIN_API int SetReal_timeClock(unsigned char* ReaderAddress, unsigned char* clock,
                                  int PortIndex);

/* Reads the real-time clock into clock (6 bytes). */
QUORLIN_API int GetTime(unsigned char* ReaderAddress, unsigned char* clock, int PortIndex);

/* Sets the relay. */
QUORLIN_API int SetRelay(unsigned char* ReaderAddress, unsigned char relay, int PortIndex);

/* Sets the general-purpose outputs. */
QUORLIN_API int SetGPIO(unsigned char* ReaderAddress, unsigned char gpio, int PortIndex);

/* Reads the general-purpose inputs and outputs into *gpio. */
QUORLIN_API int GetGPIOStatus(unsigned char* ReaderAddress, unsigned char* gpio, int PortIndex);

/* Sets the notification pulse output. */
QUORLIN_API int SetNotificationPulseOutput(unsigned char* ReaderAddress, unsigned char pulse,
                                           int PortIndex);

/* Sets the trigger time of the trigger mode. */
QUORLIN_API int SetTriggerTime(unsigned char* ReaderAddress, unsigned char triggerTime,
                               int PortIndex);

/* Sets the two TID parameters. Address: on success. */
QUORLIN_API int SetTIDParameter(unsigned char* ReaderAddress, unsigned char parameter0,
                                unsigned char parameter1, int PortIndex);

/* Sets the response delay. */
QUORLIN_API int SetRevDelay(unsigned char* ReaderAddress, unsigned char delay, int PortIndex);

/* Reads the response delay into *delay. */
QUORLIN_API int GetRevDelay(unsigned char* ReaderAddress, unsigned char* delay, int PortIndex);

/* ---- Active-mode data and the reader's tag-record buffer ------------- */

/* Hands over what a reader in an autonomous mode has sent by itself, raw:
 * several frames, or frames cut at either end, are possible. Nothing is
 * sent. Serial: the bytes waiting, at most 1000 (data holds 1000); what is
 * left stays queued for the next call; *count is always written (0 with
 * ResultNoData). TCP: one receive within 1 s, at most 8000 bytes (data
 * holds 8000); ResultCommError when nothing came in 1 s, ResultNoData when
 * the peer closed, *count written only with ResultOk. USB and any other
 * index: ResultNoData at once. ResultPortInvalid for a serial port not
 * open. */
QUORLIN_API int ReadActiveModeData(unsigned char* data, int* count, int PortIndex);

/* Reads the reader's tag-record buffer without emptying it: the records
 * (12 + the count byte each) laid end to end in records (6000 bytes), their
 * byte total in *recordBytes. A frame that does not hold its record wholly
 * gives nothing. *ReaderAddress is only read. ResultOk, ResultPortInvalid,
 * or ResultCommError (also for a lone refusal, after 6 s, or fewer than 6
 * bytes). */
QUORLIN_API int GetTagBufferInfo(unsigned char* ReaderAddress, unsigned char* records,
                                 int* recordBytes, int PortIndex);

/* Empties the reader's tag-record buffer. Address: never. */
QUORLIN_API int ClearTagBuffer(unsigned char* ReaderAddress, int PortIndex);

#if !defined(_WIN32)
/* Linux: the folder where the reader USB driver publishes one socket per
 * attached reader (a null or empty path restores /run/quorlin-usb).
 * ResultOk, or ResultParameterError for a path too long for a socket
 * address. */
QUORLIN_API int SetUsbDriverDirectory(QUORLIN_OPTIONAL const char* path);

/* Linux: maps COM comNumber to devicePath (a null or empty path restores
 * /dev/ttyS{comNumber-1}). ResultOk, ResultPortInvalid for a number outside
 * 1 to 255, ResultParameterError for a path longer than the OS allows. */
QUORLIN_API int SetComPortDevice(int comNumber, QUORLIN_OPTIONAL const char* devicePath);
#endif

/* ---- Version, result texts and the frame trace ------------------------ */

/* The library's version, "MAJOR.MINOR.PATCH". A static string. */
QUORLIN_API const char* GetLibraryVersion(void);

/* A text for any result: "ResultCommError (0x30): ..." for a result code,
 * "reader status 0xFB: no tag answered" for a reader Status the library
 * knows, "reader status 0x42" for any other byte value. A static string,
 * never NULL. */
QUORLIN_API const char* GetResultText(int result);

/* A text for the Gen2 tag error code in a tagError output: "tag error 0x04:
 * memory locked", "tag error 0x42" for a code without a name, "no tag
 * error" for -1. A static string, never NULL. */
QUORLIN_API const char* GetTagErrorText(int tagError);

/* What one frame-trace report holds. */
enum QuorlinTraceDirection {
  TraceSent = 0,     /* a request frame, as handed to the link */
  TraceReceived = 1, /* a whole reply, as gathered */
  TraceTimedOut = 2, /* what a receive had gathered when its time ran out */
  TraceOverflow = 3  /* what a receive had gathered when the next read would
                        have carried it past the 6000-byte reply buffer */
};

/* A frame-trace callback: direction is a QuorlinTraceDirection; bytes hold
 * length bytes and are valid only during the call. */
typedef void (*QuorlinFrameTrace)(void* context, int PortIndex, int direction,
                                  const unsigned char* bytes, int length);

/* Reports every frame sent and every reply gathered (and the bytes each
 * ReadActiveModeData reads, as received) to callback, with context, on the
 * calling thread inside the call that sends or receives; a null callback
 * turns the trace off, as it is at load. The callback must
 * not call into the library, FrameTraceMasked excepted; calls from several
 * threads reach it one at a time. The secrets of the library's commands
 * (access and kill passwords, words written to or read from the reserved
 * bank, the serial-number guard) are masked: their bytes are 0x00 and the
 * CRC is recomputed over the masked frame. Frames handed to SendDataToPort
 * directly are reported as they are. Always ResultOk. */
QUORLIN_API int SetFrameTrace(QUORLIN_OPTIONAL QuorlinFrameTrace callback,
                              QUORLIN_OPTIONAL void* context);

/* The explicit opt-in to secrets in the clear: raw 1 hands the trace
 * callback every frame exactly as on the wire, passwords included (keep such
 * traces as safe as the passwords); 0, as at load, masks them. A capture
 * file is always masked. Always ResultOk. */
QUORLIN_API int SetFrameTraceRaw(int raw);

/* Called inside a frame-trace callback: 1 when the frame it was handed had
 * secrets masked, else 0. */
QUORLIN_API int FrameTraceMasked(void);

/* Records every frame sent and every reply gathered, on every link, to a
 * pcapng capture file at path (a new file, readable and writable by its
 * owner only; whatever was at path is removed first, never written
 * through), secrets masked as in the trace: one interface per link
 * (link type 147, user 0, for tools/wireshark/quorlin.lua), one packet per
 * frame with its direction and a microsecond timestamp (and one per
 * ReadActiveModeData read), a comment on receives that gave up. Frames are
 * queued and a writer thread puts them on disk; what the queue cannot hold
 * is counted in the file's last block.
 * ResultOk; ResultParameterError when a capture is already running;
 * ResultPortInvalid when the file cannot be created. */
QUORLIN_API int StartFrameCapture(const char* path);

/* Ends the capture: writes what is queued and the last block, and closes
 * the file. ResultOk (also when none was running), or ResultCommError when
 * the file did not take every byte. */
QUORLIN_API int StopFrameCapture(void);

#ifdef __cplusplus
} /* extern "C" */

/* ---- Link primitives (C++ linkage: decorated names) ------------------ */

/* Opens and configures COM comNumber without talking to the reader.
 * ResultOk, ResultPortInvalid or ResultCommError. */
QUORLIN_API int OpenCom(int comNumber, unsigned char baudCode);

/* Connects a TCP socket at PortIndex tcpPort without talking to the reader.
 * ResultOk, ResultCommError (also for a null ipAddress), ResultPortInvalid
 * for a port outside 1024 to 65535, or ResultPortOpened when OpenNetPort
 * has a link there or another thread is opening one. */
QUORLIN_API int OpenNet(int tcpPort, QUORLIN_OPTIONAL const char* ipAddress);

/* Opens the first attached reader not open yet into a USB slot, without
 * talking to it. ResultOk with *slotOut set, or ResultCommError. */
QUORLIN_API int OpenUSB(int* slotOut);

/* Sends length bytes of frame on the link. ResultOk, ResultCommError,
 * ResultPortInvalid; on USB also -1 (no completion in time), -2 (the wait
 * failed), -3 (the driver refused the request) and -4 (every request record
 * is held by an earlier request that never completed). */
QUORLIN_API int SendDataToPort(unsigned char* frame, unsigned int length, int PortIndex);

/* Receives one reply frame into buffer (6000 bytes) and its size into
 * *length. ResultOk, ResultCommError or ResultPortInvalid. */
QUORLIN_API int GetDataFromPort(unsigned char* buffer, int* length, int PortIndex);

/* Receives every frame of a multi-frame inventory reply into buffer (6000
 * bytes). ResultOk, ResultCommError or ResultPortInvalid. */
QUORLIN_API int GetInventoryDataFromPort1(unsigned char* buffer, int* length, int PortIndex);

/* Receives one reply frame as GetDataFromPort does, with the long limits of
 * the calibrations: on serial and USB links 10 s of silence and 12 s in
 * all; on TCP the generic limits. ResultOk, ResultCommError or
 * ResultPortInvalid. */
QUORLIN_API int GetDataFromPort2(unsigned char* buffer, int* length, int PortIndex);

/* Receives the reply of an AT-mode command from a serial link, skipping
 * any text ahead of it, by the end rule of the last ChangeATMode (the last
 * 6 bytes of a Len-5 frame) or TransparentCMD (a frame that ends the bytes
 * received, with Status 0, or with another Status and a good CRC). Only the
 * reply goes to buffer (at most 256 bytes). ResultOk, ResultCommError (7 s
 * of silence, 10 s in all, or 8400 bytes without a reply) or
 * ResultPortInvalid (also for a link that is not serial). */
QUORLIN_API int ATGetDataFromPort(unsigned char* buffer, int* length, int PortIndex);
/* Receives the record frames and the end frame of a tag-buffer reply into
 * buffer (6000 bytes): complete once a whole frame after the first, or the
 * first when it is alone, shows Status 0; bytes behind it come along.
 * ResultOk, ResultPortInvalid, or ResultCommError after 2 s of silence,
 * 6 s in all, or more than 6000 bytes. */
QUORLIN_API int GetDataFromPort1(unsigned char* buffer, int* length, int PortIndex);

/* Appends the CRC of data[0 .. length-1], low byte first, at data[length]. */
QUORLIN_API void GetCRC(unsigned char* data, int length);

/* Checks a received frame of length bytes (CRC included); overwrites the two
 * bytes behind it. ResultOk or ResultCrcError. */
QUORLIN_API int CheckCRC(unsigned char* data, int length);

/* ---- Gen2 inventory buffer receive routines (C++ linkage) ----------- */

/* Receives one reply frame as GetDataFromPort does, but with no early
 * give-up when nothing comes: it waits the whole limit. ResultOk,
 * ResultCommError or ResultPortInvalid. */
QUORLIN_API int GetDataFromPort_buff(unsigned char* buffer, int* length, int PortIndex);

/* Receives every frame of a buffer read into buffer (6000 bytes), until a
 * frame with Status 1 closes them, within 5000 ms. ResultOk,
 * ResultCommError or ResultPortInvalid. */
QUORLIN_API int GetBufferDataFromPort(unsigned char* buffer, int* length, int PortIndex);

/* The library's exported class. It holds nothing. */
class QUORLIN_API CQuorlin {
 public:
  CQuorlin();
  CQuorlin& operator=(const CQuorlin& other);
};
#endif /* __cplusplus */

#endif /* QUORLIN_API_QUORLIN_H_ */
