// Loads Quorlin.dll as a Windows application does and drives it against
// simulated readers: every export resolves, then serial and TCP exchanges.
//
// Arguments: COM and TCP port of a normal reader, of a reader that answers
// in pieces, and of one that falls silent after the open.
#include <windows.h>
// aclapi.h needs windows.h first.
#include <aclapi.h>
#include <sddl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "api/quorlin.h"

namespace {

const char* const kExports[] = {
#include "def_names.inc"
};

int passed = 0;
int failed = 0;

// Prints a line and counts it, but never stops the run. Code that cannot go on after a failure has
// to test the condition itself and return.
void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  ++(ok ? passed : failed);
}

// Set once by wmain before the first call of get, which looks up all its names in this module.
HMODULE dll;

// F must match the export's real signature, as nothing checks it after the casts. A name that is
// not exported gives null, and callers use the result without testing it, so wmain ends the run
// early when a name in kExports is missing.
template <typename F>
F get(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
}

using OpenComPortFn = decltype(&OpenComPort);
using CloseSpecComPortFn = decltype(&CloseSpecComPort);
using OpenNetPortFn = decltype(&OpenNetPort);
using CloseNetPortFn = decltype(&CloseNetPort);
using GetReaderInformationFn = decltype(&GetReaderInformation);
using InventoryFn = decltype(&Inventory_G2);
using ReadDataFn = decltype(&ReadData_G2);
using OpenUsbPortFn = decltype(&OpenUSBPort);
using CloseUsbPortFn = decltype(&CloseUSBPort);
using SendFn = int (*)(unsigned char*, unsigned int, int);
using GetCrcFn = void (*)(unsigned char*, int);
using CheckCrcFn = int (*)(unsigned char*, int);
using MemberFn = void* (*)(void*, const void*);
// ISO 18000-6B
using ReadData6BFn = decltype(&ReadData_6B);

// Only the result and the scan time matter to callers, and the other outputs land in b and are
// dropped. Since b starts as zeros, a call that writes nothing gives a scan time of 0. The output
// at b[0] has two bytes of room, which is why b[1] is not passed.
int read_information(int port, unsigned char* scan_time) {
  unsigned char address = 0xFF;
  unsigned char b[12] = {};
  const int result = get<GetReaderInformationFn>("GetReaderInformation")(
      &address, &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9], &b[10], &b[11],
      port);
  *scan_time = b[7];
  return result;
}

// An inventory of the standard simulated field, then the first tag's TID.
void inventory_and_read(const char* link, int port) {
  char what[128];
  unsigned char address = 0xFF;
  unsigned char none[2] = {0, 0};
  static unsigned char records[6000];
  unsigned char first_byte = 0;
  int record_bytes = 0;
  int tags = 0;
  const int result =
      get<InventoryFn>("Inventory_G2")(&address, 0x04, 0x00, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0,
                                       0, records, &first_byte, &record_bytes, &tags, port);
  std::snprintf(what, sizeof what, "%s: Inventory_G2 gives 1 (got 0x%02X, %d tags)", link, result,
                tags);
  // Each record is 13 bytes: one length byte saying 12, then the 12 EPC bytes. Three tags
  // therefore fill 39 bytes.
  check(result == 1 && tags == 3 && record_bytes == 3 * 13 && records[0] == 12, what);
  unsigned char password[4] = {0, 0, 0, 0};
  unsigned char tid[250] = {};
  int tag_error = 0;
  // Uses the first record of the inventory above: records + 1 skips the length byte, and 6 is the
  // EPC's 12 bytes in words. Four words from address 0 of bank 2 are read, 8 bytes in all, of
  // which the first two are compared.
  const int read = get<ReadDataFn>("ReadData_G2")(&address, records + 1, 6, 2, 0, 4, password, 0,
                                                  none, 0, none, tid, &tag_error, port);
  std::snprintf(what, sizeof what, "%s: ReadData_G2 reads the TID (got 0x%02X)", link, read);
  // tag_error went in as 0, so finding -1 shows that the call wrote it and reported no tag error.
  check(read == 0 && tag_error == -1 && tid[0] == 0xE2 && tid[1] == 0x80, what);
  // ISO 18000-6B: the first standard 6B tag's first 8 bytes are its UID.
  unsigned char uid[8] = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01};
  unsigned char bytes[8] = {};
  // Asks for 8 bytes from address 0 of the tag named by uid, so the bytes read must equal the UID
  // that was used to find it.
  const int read_6b =
      get<ReadData6BFn>("ReadData_6B")(&address, uid, 0, 8, bytes, &tag_error, port);
  std::snprintf(what, sizeof what, "%s: ReadData_6B reads the UID (got 0x%02X)", link, read_6b);
  check(read_6b == 0 && tag_error == -1 && std::memcmp(bytes, uid, 8) == 0, what);
}

// Reader configuration: on a serial link the baud rate goes to 115200 and
// back with the host port following; every link reads the work time it set.
using SetBaudRateFn = decltype(&SetBaudRate);
using SetWorkTimeFn = decltype(&SetWorkTime);
using GetWorkTimeFn = decltype(&GetWorkTime);
using SetSerialNumberGuardFn = decltype(&SetSerialNumberGuard);
using GetSystemParameterFn = decltype(&GetSystemParameter);
using GetTagBufferInfoFn = decltype(&GetTagBufferInfo);
using ReadActiveModeDataFn = decltype(&ReadActiveModeData);
using ReceiveFn = int (*)(unsigned char*, int*, int);

void configure(const char* link, int port, bool serial) {
  char what[128];
  unsigned char address = 0xFF;
  unsigned char scan = 0;
  if (serial) {
    // Code 6 is the new rate and 5 the one the port was opened with. The read in between can
    // succeed only if reader and host port changed together. Going back to 5 matters beyond this
    // check, since later functions open the same COM port with 5.
    const int up = get<SetBaudRateFn>("SetBaudRate")(&address, 6, port);
    const int at_new_rate = read_information(port, &scan);
    const int back = get<SetBaudRateFn>("SetBaudRate")(&address, 5, port);
    std::snprintf(what, sizeof what, "%s: SetBaudRate to 115200 and back (0x%02X 0x%02X 0x%02X)",
                  link, up, at_new_rate, back);
    check(up == ResultOk && at_new_rate == ResultOk && back == ResultOk, what);
  }
  unsigned char work[2] = {};
  const int set = get<SetWorkTimeFn>("SetWorkTime")(&address, 5, 7, port);
  const int got = get<GetWorkTimeFn>("GetWorkTime")(&address, &work[0], &work[1], port);
  std::snprintf(what, sizeof what, "%s: SetWorkTime, GetWorkTime (0x%02X 0x%02X)", link, set, got);
  // 5 and 7 differ, so two outputs that were swapped would be noticed.
  check(set == ResultOk && got == ResultOk && work[0] == 5 && work[1] == 7, what);
  check(get<SetSerialNumberGuardFn>("SetSerialNumberGuard")(nullptr) == ResultOk,
        "SetSerialNumberGuard");
  // One array serves all the outputs, with gaps where an output needs more than one byte: b[7] has
  // two bytes of room, up to b[8], and b[10] has 32, up to b[41].
  unsigned char b[45] = {};
  const int parameters = get<GetSystemParameterFn>("GetSystemParameter")(
      &address, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[9], &b[10], &b[42],
      &b[43], &b[44], port);
  std::snprintf(what, sizeof what, "%s: GetSystemParameter (0x%02X)", link, parameters);
  check(parameters == ResultOk, what);
  static unsigned char records[6000];
  // Starts at -1, so a 0 afterwards must have been written by the call and is not just the initial
  // value.
  int record_bytes = -1;
  const int buffer =
      get<GetTagBufferInfoFn>("GetTagBufferInfo")(&address, records, &record_bytes, port);
  std::snprintf(what, sizeof what, "%s: GetTagBufferInfo of an empty buffer (0x%02X)", link,
                buffer);
  check(buffer == ResultOk && record_bytes == 0, what);
  if (serial) {
    static unsigned char data[1000];
    int count = -1;
    // Nothing is waiting, so the call has to report ResultNoData and set count from -1 to 0. This
    // runs on serial links only.
    const int active = get<ReadActiveModeDataFn>("ReadActiveModeData")(data, &count, port);
    std::snprintf(what, sizeof what, "%s: ReadActiveModeData with nothing waiting (0x%02X)", link,
                  active);
    check(active == ResultNoData && count == 0, what);
  }
}

// Opens, reads the information (expecting `expected`), closes.
void exercise(const char* link, int com, int tcp_port, int expected) {
  char what[128];
  unsigned char address = 0xFF;
  int index = 0;
  unsigned char scan = 0;
  if (com != 0) {
    std::snprintf(what, sizeof what, "%s: OpenComPort COM%d", link, com);
    check(get<OpenComPortFn>("OpenComPort")(com, &address, 5, &index) == ResultOk && index == com,
          what);
  } else {
    std::snprintf(what, sizeof what, "%s: OpenNetPort %d", link, tcp_port);
    // The first link to a port number must get that number as its index, so index is compared with
    // tcp_port; && leaves the comparison out when the open failed.
    check(get<OpenNetPortFn>("OpenNetPort")(tcp_port, "127.0.0.1", &address, &index) == ResultOk &&
              index == tcp_port,
          what);
  }
  const DWORD start = GetTickCount();
  const int result = read_information(index, &scan);
  // GetTickCount wraps around, but the unsigned difference stays right across one wrap.
  const DWORD took = GetTickCount() - start;
  std::snprintf(what, sizeof what, "%s: GetReaderInformation gives 0x%02X (got 0x%02X, %lu ms)",
                link, expected, result, static_cast<unsigned long>(took));
  // The scan time is compared only when an answer was expected, because a silent reader leaves it
  // at 0.
  check(result == expected && (expected != ResultOk || scan == 0x0A), what);
  // A silent reader must cost at least the one-second wait, but the call has to come back before
  // 3.5 seconds. A failure that came at once would mean that the call did not wait at all.
  if (expected == ResultCommError) check(took >= 1000 && took < 3500, "  within the time limit");
  if (expected == ResultOk) inventory_and_read(link, index);
  if (expected == ResultOk) configure(link, index, com != 0);
  std::snprintf(what, sizeof what, "%s: close", link);
  check((com != 0 ? get<CloseSpecComPortFn>("CloseSpecComPort")(com)
                  : get<CloseNetPortFn>("CloseNetPort")(tcp_port)) == ResultOk,
        what);
}

// Gen2 tag state and the reader buffer: an argument check, a decorated
// receive routine, and the buffer filled over TCP and read back over serial.
using KillFn = decltype(&KillTag_G2);
using InventoryBufferFn = decltype(&InventoryBuffer_G2);
using ReadBufferFn = decltype(&ReadBuffer_G2);
using ClearBufferFn = decltype(&ClearBuffer_G2);
using ReceiveFn = int (*)(unsigned char*, int*, int);

// com and tcp_port must lead to the same simulated reader, since the tags buffered through one are
// read through the other. Both ports have to be closed on entry.
void gen2_buffer_checks(int com, int tcp_port) {
  unsigned char address = 0xFF;
  unsigned char none[4] = {};
  int tag_error = 7;
  // The COM port is not open yet, so getting ResultParameterError shows that the arguments are
  // checked before the port. 32 words would be 64 bytes while none holds 4, so the EPC must not be
  // read; tag_error keeps its 7.
  check(get<KillFn>("KillTag_G2")(&address, none, 32, none, 0, none, 0, none, &tag_error, com) ==
                ResultParameterError &&
            tag_error == 7,
        "KillTag_G2 refuses an EPC length of 32 words");
  static unsigned char buffer[6000];
  int length = 0;
  // Port 200 has no link, so this only proves that the decorated name leads to a working function
  // with this signature.
  check(get<ReceiveFn>("?GetBufferDataFromPort@@YAHPEAEPEAHH@Z")(buffer, &length, 200) ==
            ResultPortInvalid,
        "GetBufferDataFromPort by its decorated name");
  int index = 0;
  // The TCP link is opened first, and || skips the serial open if that fails. Both links stay open
  // side by side for the checks that follow.
  if (get<OpenNetPortFn>("OpenNetPort")(tcp_port, "127.0.0.1", &address, &index) != ResultOk ||
      get<OpenComPortFn>("OpenComPort")(com, &address, 5, &index) != ResultOk) {
    check(false, "buffer: open TCP and serial");
    return;
  }
  int first = 0;
  int second = 0;
  check(get<InventoryBufferFn>("InventoryBuffer_G2")(&address, 4, 0, 0, none, 0, none, 0, 0, 0, 0,
                                                     0, 0, 0, 0, &first, &second, tcp_port) == 0 &&
            first == 3,
        "tcp: InventoryBuffer_G2 buffers the three tags");
  int bytes = 0;
  int count = 0;
  // The result for a buffer that was read is 1, not 0, as with Inventory_G2. The three records are
  // again 13 bytes each, 39 in all, although another link put them into the reader.
  check(get<ReadBufferFn>("ReadBuffer_G2")(&address, &bytes, &count, buffer, com) == 1 &&
            count == 3 && bytes == 3 * 13,
        "serial: ReadBuffer_G2 reads them back");
  check(get<ClearBufferFn>("ClearBuffer_G2")(&address, com) == 0, "serial: ClearBuffer_G2");
  (void)get<CloseNetPortFn>("CloseNetPort")(tcp_port);
  (void)get<CloseSpecComPortFn>("CloseSpecComPort")(com);
}

// ---- Calibration and AT mode --------------------------------------------

using SetDacFn = decltype(&SetDAC);
using GetDacFn = decltype(&GetDAC);
using AutoTableFn = decltype(&AutoTable);
using SelfTestFn = decltype(&InSelfTestMode);
using ChangeAtModeFn = decltype(&ChangeATMode);
using TransparentFn = decltype(&TransparentCMD);
using ReceiveFn = int (*)(unsigned char*, int*, int);

// Against the normal reader: the calibrations' long receive, self-test
// mode's lone byte and the AT pass-through on a serial port; AT refused on
// TCP.
void calibration_and_at_mode(int com, int tcp_port) {
  char what[128];
  unsigned char address = 0xFF;
  int index = 0;
  check(get<OpenComPortFn>("OpenComPort")(com, &address, 5, &index) == ResultOk,
        "calibration: OpenComPort");
  unsigned char dac = 0;
  // The value is read back over the link, so both calls have to work for 0x5A to arrive in dac,
  // which starts at 0.
  check(get<SetDacFn>("SetDAC")(&address, 0x5A, com) == ResultOk &&
            get<GetDacFn>("GetDAC")(&address, &dac, com) == ResultOk && dac == 0x5A,
        "calibration: SetDAC then GetDAC");
  const DWORD start = GetTickCount();
  const int calibrated = get<AutoTableFn>("AutoTable")(&address, com);
  const DWORD took = GetTickCount() - start;
  std::snprintf(what, sizeof what, "calibration: AutoTable waits for the reader (0x%02X, %lu ms)",
                calibrated, static_cast<unsigned long>(took));
  // AutoTable must wait for an answer that takes at least 2.5 seconds. A call that gave up early,
  // or returned without waiting, would fail the time or the result.
  check(calibrated == ResultOk && took >= 2500, what);
  check(get<SelfTestFn>("InSelfTestMode")(&address, 1, com) == ResultOk &&
            get<SelfTestFn>("InSelfTestMode")(&address, 0, com) == ResultOk,
        "calibration: self-test mode on and off");

  // Four bytes with no terminating zero: the length goes to TransparentCMD as a separate argument.
  unsigned char line[4] = {'A', 'T', '\r', '\n'};
  unsigned char answer[250] = {};
  unsigned char length = 0;
  // The reader has to be in AT mode before the pass-through and is taken out of it before the port
  // is closed, so the order of these calls matters.
  check(get<ChangeAtModeFn>("ChangeATMode")(&address, 1, com) == ResultOk, "AT mode on");
  const int passed_through =
      get<TransparentFn>("TransparentCMD")(&address, 0, 4, line, &length, answer, com);
  // The answer is compared with its line ends, CR LF before and after OK, which makes 6 bytes. The
  // length has to be right before memcmp is worth anything.
  check(passed_through == ResultOk && length == 6 && std::memcmp(answer, "\r\nOK\r\n", 6) == 0,
        "TransparentCMD passes AT through");
  check(get<ChangeAtModeFn>("ChangeATMode")(&address, 0, com) == ResultOk, "AT mode off");
  check(get<CloseSpecComPortFn>("CloseSpecComPort")(com) == ResultOk, "calibration: close");

  int tcp_index = 0;
  check(get<OpenNetPortFn>("OpenNetPort")(tcp_port, "127.0.0.1", &address, &tcp_index) == ResultOk,
        "AT mode: OpenNetPort");
  // On a link that is open and working the pass-through is still refused, so the reason is the
  // kind of link and not a missing connection.
  check(get<TransparentFn>("TransparentCMD")(&address, 0, 4, line, &length, answer, tcp_port) ==
            ResultPortInvalid,
        "TransparentCMD refused on TCP");
  // Starts at 7 so that the 0 is seen to be written. Even a refused receive sets its length, so
  // callers do not read stale bytes.
  int received = 7;
  check(get<ReceiveFn>("?ATGetDataFromPort@@YAHPEAEPEAHH@Z")(answer, &received, tcp_port) ==
                ResultPortInvalid &&
            received == 0,
        "ATGetDataFromPort by its decorated name refuses TCP");
  check(get<CloseNetPortFn>("CloseNetPort")(tcp_port) == ResultOk, "AT mode: close");
}
// ---- Version, result texts, the frame trace, aliases -------------------

const char* const kAliases[][2] = {
#include "def_aliases.inc"
};

using TextFn = const char* (*)(int);
using VersionFn = const char* (*)();
using SetTraceFn = int (*)(QuorlinFrameTrace, void*);

// Counts only sent frames of 5 bytes with 0x21 in the command place, so other traffic does not
// disturb the count. The length is tested first, which keeps bytes[2] inside the frame. context
// must point to an int.
void count_trace(void* context, int, int direction, const unsigned char* bytes, int length) {
  if (direction == TraceSent && length == 5 && bytes[2] == 0x21) ++*static_cast<int*>(context);
}

void check_integration() {
  bool shared = true;
  // One failing pair turns shared false for good, so a single check stands for the whole list.
  for (const auto& alias : kAliases) {
    shared = shared && GetProcAddress(dll, alias[0]) == GetProcAddress(dll, alias[1]);
  }
  check(shared, "each alias resolves to its function's entry point");

  char version[32];
  std::snprintf(version, sizeof version, "%d.%d.%d", QUORLIN_VERSION_MAJOR, QUORLIN_VERSION_MINOR,
                QUORLIN_VERSION_PATCH);
  check(std::strcmp(get<VersionFn>("GetLibraryVersion")(), version) == 0,
        "GetLibraryVersion is the header's version");
  // The full wording is compared, so changing either text in the library means changing it here
  // too.
  check(std::strcmp(get<TextFn>("GetResultText")(ResultCommError),
                    "ResultCommError (0x30): no complete reply in time, or the link could not be "
                    "opened") == 0 &&
            std::strcmp(get<TextFn>("GetTagErrorText")(4), "tag error 0x04: memory locked") == 0,
        "GetResultText and GetTagErrorText");

  wchar_t path[MAX_PATH];
  GetModuleFileNameW(dll, path, MAX_PATH);
  DWORD ignored = 0;
  // The size comes first because the version block is copied into a buffer of fixed size. A result
  // of 0 means there is no version resource, and a block above 4096 bytes counts as a failure too.
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  bool versioned = false;
  if (size != 0) {
    static unsigned char info[4096];
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixed_size = 0;
    // VerQueryValueW does not copy: fixed points into info, which must stay alive while it is
    // read. The high half of the first word is the major number and the low half the minor; the
    // patch is the high half of the second. Version 1.2.3 would be 0x00010002 and 0x00030000.
    versioned = size <= sizeof info && GetFileVersionInfoW(path, 0, size, info) &&
                VerQueryValueW(info, L"\\", reinterpret_cast<void**>(&fixed), &fixed_size) &&
                fixed->dwFileVersionMS ==
                    (DWORD{QUORLIN_VERSION_MAJOR} << 16 | DWORD{QUORLIN_VERSION_MINOR}) &&
                fixed->dwFileVersionLS == DWORD{QUORLIN_VERSION_PATCH} << 16;
  }
  check(versioned, "the DLL's VERSIONINFO carries the header's version");

  int traced = 0;
  // Carries its CRC ready-made: D9 6A is what GetCRC gives for 04 00 21 in wmain.
  unsigned char probe[5] = {0x04, 0x00, 0x21, 0xD9, 0x6A};
  get<SetTraceFn>("SetFrameTrace")(count_trace, &traced);
  (void)get<SendFn>("?SendDataToPort@@YAHPEAEKH@Z")(probe, 5, 200);
  // The library holds a pointer to the local variable traced, so the trace has to be off before
  // this function returns. The second send then shows that the count stays at 1.
  get<SetTraceFn>("SetFrameTrace")(nullptr, nullptr);
  (void)get<SendFn>("?SendDataToPort@@YAHPEAEKH@Z")(probe, 5, 200);
  check(traced == 1, "SetFrameTrace sees a send, and nothing once it is off");
}

using StartCaptureFn = int (*)(const char*);
using StopCaptureFn = int (*)();

// A capture on Windows: a new file in place of the one at the path, with a
// protected DACL of one entry (the owner's), the pcapng section first, the
// TCP link named, and no byte of the kill password sent.
void capture_on_windows(int tcp_port) {
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, folder);
  // GetTempPathA gives 0 on failure and the needed size when the buffer is too small, so both ends
  // are tested. On success the path ends in a backslash and the file name can be appended
  // directly.
  if (length == 0 || length >= MAX_PATH) {
    check(false, "capture: a temporary folder");
    return;
  }
  const std::string path = std::string(folder) + "quorlin-capture.pcapng";
  // Plants an old file with other content, so the checks below can tell a replaced file from one
  // that was kept or appended to.
  if (std::FILE* was = std::fopen(path.c_str(), "wb")) {
    std::fputs("keep", was);
    std::fclose(was);
  }
  // The capture starts before the link is opened and stops after it is closed, so the file covers
  // the whole life of the link.
  check(get<StartCaptureFn>("StartFrameCapture")(path.c_str()) == ResultOk,
        "capture: StartFrameCapture over a file that was there");
  unsigned char address = 0xFF;
  int index = 0;
  unsigned char epc[12] = {0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03};
  unsigned char password[4] = {0x5A, 0xC3, 0x96, 0x3C};
  unsigned char none[2] = {};
  int tag_error = 0;
  check(get<OpenNetPortFn>("OpenNetPort")(tcp_port, "127.0.0.1", &address, &index) == ResultOk,
        "capture: open TCP");
  (void)get<KillFn>("KillTag_G2")(&address, epc, 6, password, 0, none, 0, none, &tag_error, index);
  (void)get<CloseNetPortFn>("CloseNetPort")(index);
  check(get<StopCaptureFn>("StopFrameCapture")() == ResultOk, "capture: StopFrameCapture");

  std::string file;
  if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    // Reads until fread returns 0. The file is binary and may hold zero bytes, so the chunk is
    // appended with its length and not as a C string.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) != 0;) file.append(chunk, n);
    std::fclose(in);
  }
  // A pcapng file begins with the section header block, whose type 0A 0D 0D 0A reads the same in
  // either byte order.
  check(file.size() > 100 && file.compare(0, 4, "\x0A\x0D\x0D\x0A") == 0,
        "capture: the file is a pcapng capture, not what was there");
  check(file.find("tcp:127.0.0.1:" + std::to_string(tcp_port)) != std::string::npos,
        "capture: the TCP link named");
  // Searches for the four password bytes next to each other. Passing the length 4 to the string
  // makes the search independent of a terminator.
  check(file.find(std::string(reinterpret_cast<const char*>(password), 4)) == std::string::npos,
        "capture: no byte of the kill password in a row");
  PACL dacl = nullptr;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // owner and dacl point into descriptor and are not separate allocations, so descriptor is freed
  // only after the last use of both.
  const bool read =
      GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                            &dacl, nullptr, &descriptor) == ERROR_SUCCESS;
  // Entries that let the owner in (the user that made it, or OWNER
  // RIGHTS), and no one else but LocalSystem, which Wine adds to every
  // file. (Wine keeps no protected flag either, so that is not asked for.)
  bool owner_in = false;
  // A null DACL would let everyone in, so it counts as a failure from the start. A DACL with no
  // entries passes this line but leaves owner_in false.
  bool others_out = read && dacl != nullptr;
  for (DWORD n = 0; others_out && n < dacl->AceCount; ++n) {
    void* entry = nullptr;
    char* text = nullptr;
    if (!GetAce(dacl, n, &entry)) break;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    // SidStart is the first DWORD of a SID that is stored inside the entry itself, so its address
    // serves as the SID and must not be freed.
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    // The type is tested first: the cast above fits only an access-allowed entry, and with || a
    // different entry is never converted, so no text is allocated on this way out.
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || !ConvertSidToStringSidA(sid, &text)) {
      others_out = false;
      break;
    }
    const bool owner_entry =
        std::strcmp(text, "S-1-3-4") == 0 || (owner != nullptr && EqualSid(owner, sid));
    owner_in = owner_in || owner_entry;
    // Plain assignment is enough, because the loop ends as soon as others_out is false. S-1-5-18
    // is LocalSystem, which is let through without counting as the owner.
    others_out = owner_entry || std::strcmp(text, "S-1-5-18") == 0;
    LocalFree(text);
  }
  // Both are needed: owner_in alone would allow further entries, and others_out alone would accept
  // a DACL that names only LocalSystem.
  const bool owner_only = owner_in && others_out;
  check(owner_only, "capture: a DACL that lets the owner alone in");
  if (descriptor != nullptr) LocalFree(descriptor);
  DeleteFileA(path.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv);

// Returns 2 for wrong arguments, 1 when a check failed or the DLL cannot be used, and 0 when all
// checks passed.
int wmain(int argc, wchar_t** argv) {
  if (argc != 7) {
    std::printf("usage: quorlin_dll_test COM TCP COM TCP COM TCP\n");
    return 2;
  }
  int ports[6];
  // The numbers come in pairs of COM and TCP, so ports[0] and ports[1] are the normal reader.
  // _wtoi gives 0 for text that is no number, and exercise would take a COM port of 0 as a request
  // for TCP.
  for (int i = 0; i < 6; ++i) ports[i] = _wtoi(argv[i + 1]);

  dll = LoadLibraryW(L"Quorlin.dll");
  check(dll != nullptr, "LoadLibraryW Quorlin.dll");
  if (dll == nullptr) return 1;
  int missing = 0;
  // Goes through the whole list before stopping, so one run names all the missing exports.
  for (const char* name : kExports) {
    if (GetProcAddress(dll, name) == nullptr) {
      std::printf("     missing export %s\n", name);
      ++missing;
    }
  }
  check(missing == 0, "every exported name resolves");
  if (missing != 0) return 1;

  unsigned char probe[5] = {0x04, 0x00, 0x21, 0, 0};
  // GetCRC writes its two bytes right behind the three it covers, so the buffer needs room for
  // five. The completed probe is used by the next two checks.
  get<GetCrcFn>("?GetCRC@@YAXPEAEH@Z")(probe, 3);
  check(probe[3] == 0xD9 && probe[4] == 0x6A, "GetCRC by its decorated name");
  check(get<CheckCrcFn>("?CheckCRC@@YAHPEAEH@Z")(probe, 5) == ResultOk, "CheckCRC");
  check(get<SendFn>("?SendDataToPort@@YAHPEAEIH@Z")(probe, 5, 200) == ResultPortInvalid,
        "SendDataToPort on a COM port never opened");
  // Reader configuration: the tag-buffer receive by its decorated name.
  static unsigned char gathered[6000];
  int gathered_length = 0;
  check(get<ReceiveFn>("?GetDataFromPort1@@YAHPEAEPEAHH@Z")(gathered, &gathered_length, 200) ==
            ResultPortInvalid,
        "GetDataFromPort1 on a COM port never opened");
  alignas(8) unsigned char object[8];
  // On 64-bit Windows a member function takes this as its first argument, so an ordinary function
  // pointer can call it. The constructor takes no second argument, and the null is ignored.
  check(get<MemberFn>("??0CQuorlin@@QEAA@XZ")(object, nullptr) == object,
        "CQuorlin constructor returns this");
  check(get<MemberFn>("??4CQuorlin@@QEAAAEAV0@AEBV0@@Z")(object, object + 1) == object,
        "CQuorlin::operator= returns this");

  unsigned char usb_address = 0xFF;
  int usb_index = 1234;
  // Writing 1234 beforehand shows that the index is left alone. This check needs a machine with no
  // such reader attached.
  check(get<OpenUsbPortFn>("OpenUSBPort")(&usb_address, &usb_index) == ResultCommError &&
            usb_index == 1234,
        "OpenUSBPort with no reader interface leaves the index alone");
  check(get<CloseUsbPortFn>("CloseUSBPort")(256) == ResultCommError, "CloseUSBPort on a free slot");

  check_integration();

  // Each call closes its port before the next one starts. The normal reader comes first, and its
  // ports are opened again by the three functions after these calls.
  exercise("serial", ports[0], 0, ResultOk);
  exercise("tcp", 0, ports[1], ResultOk);
  exercise("serial pieces", ports[2], 0, ResultOk);
  exercise("tcp pieces", 0, ports[3], ResultOk);
  exercise("serial silent", ports[4], 0, ResultCommError);
  exercise("tcp silent", 0, ports[5], ResultCommError);
  gen2_buffer_checks(ports[0], ports[1]);
  calibration_and_at_mode(ports[0], ports[1]);
  capture_on_windows(ports[1]);

  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
