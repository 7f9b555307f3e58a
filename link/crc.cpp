// GetCRC and CheckCRC over caller buffers.
#include "api/quorlin.h"
#include "frame/crc16.h"

void GetCRC(unsigned char* data, int length) {
  if (data == nullptr) return;
  if (length <= 0) {
    quorlin::store_crc(data, quorlin::kCrcPreset);
    return;
  }
  const auto n = static_cast<std::size_t>(length);
  quorlin::store_crc(data + n, quorlin::crc16(data, n));
}

// The CRC over a whole frame, its own CRC included, is 0 exactly when the
// frame is intact; it is stored behind the frame and tested there.
int CheckCRC(unsigned char* data, int length) {
  if (data == nullptr) return ResultParameterError;
  const std::size_t n = length > 0 ? static_cast<std::size_t>(length) : 0;
  quorlin::store_crc(data + n, quorlin::crc16(data, n));
  return data[n] == 0 && data[n + 1] == 0 ? ResultOk : ResultCrcError;
}
