/* The public header compiles as C, and its C interface links and runs. */
#include "quorlin.h"

#include <stdio.h>

int main(void) {
  int failures = 0;
  unsigned char address = 0xFF;
  int index = 42;
  if (CloseComPort() != ResultOk) ++failures;
  if (CloseSpecComPort(0) != ResultPortInvalid) ++failures;
  if (CloseNetPort(80) != ResultPortInvalid) ++failures;
  if (OpenNetPort(1023, "127.0.0.1", &address, &index) != ResultPortInvalid || index != 42)
    ++failures;
  if (SetComPortDevice(300, "/dev/null") != ResultPortInvalid) ++failures;
  printf("%d passed, %d failed\n", 5 - failures, failures);
  return failures == 0 ? 0 : 1;
}
