// GetReaderInformation with its twelve outputs gathered in one array.
#ifndef QUORLIN_TESTS_SUPPORT_READ_INFORMATION_H_
#define QUORLIN_TESTS_SUPPORT_READ_INFORMATION_H_

#include "api/quorlin.h"

namespace quorlin::test {

struct Information {
  unsigned char bytes[12] = {};

  int read(unsigned char* address, int port) {
    return GetReaderInformation(address, &bytes[0], &bytes[2], &bytes[3], &bytes[4], &bytes[5],
                                &bytes[6], &bytes[7], &bytes[8], &bytes[9], &bytes[10], &bytes[11],
                                port);
  }
};

// The information of the reader on port, asked at the broadcast address.
inline int read_information(int port) {
  unsigned char address = 0xFF;
  Information information;
  return information.read(&address, port);
}

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_READ_INFORMATION_H_
