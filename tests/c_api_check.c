/* The public header compiles as C, and its C interface links and runs. */
#include <stdio.h>
#include <string.h>

#include "quorlin.h"

static int passed = 0;
static int failed = 0;

/* A failure is counted and printed but does not stop the run, so one run reports all failed
   checks. */
static void check(int ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAIL %s\n", what);
  }
}

static void count_frames(void* context, int port, int direction, const unsigned char* bytes,
                         int length) {
  (void)port;
  (void)direction;
  (void)bytes;
  (void)length;
  /* The context is the counter that main handed to SetFrameTrace. */
  ++*(int*)context;
}

int main(void) {
  int frames = 0;
  char version[32];
  unsigned char address = 0xFF;
  unsigned char password[4] = {0, 0, 0, 0};
  unsigned char data[250];
  char long_path[300];
  /* This value and the 7 below are markers: a refused call must leave them as they are. */
  int index = 42;
  int tag_error = 7;
  /* Makes a string of 299 characters, closed by the NUL in the last element. */
  memset(long_path, 'x', sizeof long_path - 1);
  long_path[sizeof long_path - 1] = '\0';

  check(CloseComPort() == ResultOk, "CloseComPort");
  check(CloseSpecComPort(0) == ResultPortInvalid, "CloseSpecComPort(0)");
  check(CloseNetPort(80) == ResultPortInvalid, "CloseNetPort(80)");
  check(OpenNetPort(1023, "127.0.0.1", &address, &index) == ResultPortInvalid && index == 42,
        "OpenNetPort(1023)");
  check(SetComPortDevice(300, "/dev/null") == ResultPortInvalid, "SetComPortDevice(300)");
  check(CloseUSBPort(255) == ResultPortInvalid, "CloseUSBPort(255)");
  check(SetUsbDriverDirectory(long_path) == ResultParameterError, "SetUsbDriverDirectory");
  /* Port index 5 is never opened, so ResultParameterError here also shows that the length is
     judged before the port. */
  check(ReadData_G2(&address, data, 32, 3, 0, 1, password, 0, data, 0, data, data, &tag_error, 5) ==
                ResultParameterError &&
            tag_error == 7,
        "ReadData_G2 with an EPC length of 32 words");
  /* ISO 18000-6B */
  check(
      WriteData_6B(&address, password, 0, data, 243, data, &tag_error, 5) == ResultParameterError &&
          tag_error == 7,
      "WriteData_6B of 243 bytes");
  /* Calibration and AT mode. */
  {
    unsigned char dac = 0x42;
    unsigned char length = 9;
    check(GetDAC(&address, &dac, 200) == ResultPortInvalid && dac == 0x42, "GetDAC on COM200");
    /* The length is one more than data holds, so the refusal has to come before the bytes are
       read. */
    check(TransparentCMD(&address, 0, 251, data, &length, data, 5) == ResultParameterError &&
              length == 9,
          "TransparentCMD with 251 bytes");
    check(ChangeATMode(&address, 1, 5000) == ResultPortInvalid, "ChangeATMode on a TCP index");
  }
  /* 0x42 has no row in the text tables and falls back to the numbered text, whose 18 characters
     are compared. -1000 is no byte value, yet still gets a text. */
  check(GetResultText(ResultCommError) != NULL && GetResultText(-1000) != NULL &&
            strncmp(GetResultText(0x42), "reader status 0x42", 18) == 0,
        "GetResultText");
  check(strcmp(GetTagErrorText(-1), "no tag error") == 0, "GetTagErrorText");
  /* Formats the version macros as numbers, while the library joins them as text; the two must
     agree. */
  snprintf(version, sizeof version, "%d.%d.%d", QUORLIN_VERSION_MAJOR, QUORLIN_VERSION_MINOR,
           QUORLIN_VERSION_PATCH);
  check(strcmp(GetLibraryVersion(), version) == 0, "GetLibraryVersion");
  check(strcmp(GetLibraryVersion(), QUORLIN_CHANGELOG_VERSION) == 0,
        "GetLibraryVersion is the changelog's newest version");
  /* The operands run left to right: trace on, a refused call, trace off. A count still at zero
     shows that the refused call sent no frame. */
  check(SetFrameTrace(count_frames, &frames) == ResultOk && CloseNetPort(80) == ResultPortInvalid &&
            SetFrameTrace(NULL, NULL) == ResultOk && frames == 0,
        "SetFrameTrace from C");
  /* Reader configuration. */
  check(SetSerialNumberGuard(NULL) == ResultOk, "SetSerialNumberGuard(NULL)");
  check(GetSeriaNo(&address, data, 5) == ResultPortInvalid, "GetSeriaNo on a port never opened");
  /* Set afresh, so that this check does not lean on the earlier ones. */
  index = 42;
  check(ReadActiveModeData(data, &index, 300) == ResultNoData && index == 42,
        "ReadActiveModeData on a USB index");
  printf("%d passed, %d failed\n", passed, failed);
  /* The exit status tells the test runner whether any check failed. */
  return failed == 0 ? 0 : 1;
}
