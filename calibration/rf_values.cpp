// RF output, AD values and the calibration values: A values, adjustment
// parameters, DC offset and the QS pair.
#include "api/quorlin.h"
#include "calibration/calibration_rules.h"

namespace cal = quorlin::calibration;
using quorlin::byte_to;
using quorlin::bytes_to;
using quorlin::Field;
using quorlin::run_with_slots;

// The caller gets run_with_slots' result unchanged; value is the single request byte.
int RfOutput(unsigned char* ReaderAddress, unsigned char value, int PortIndex) {
  return run_with_slots(cal::kRfOutput, ReaderAddress, {value}, PortIndex);
}

// Sends no request data; result takes the first data byte of the reply.
int DeleteRfOutput(unsigned char* ReaderAddress, unsigned char* result, int PortIndex) {
  return run_with_slots(cal::kDeleteRfOutput, ReaderAddress, {}, PortIndex, {byte_to(result, 0)});
}

// channel is the one byte sent. adValue needs room for kAdValueSize bytes, taken from the start of
// the reply data.
int GetADValue(unsigned char* ReaderAddress, unsigned char channel, unsigned char* adValue,
               int PortIndex) {
  return run_with_slots(cal::kGetAdValue, ReaderAddress, {channel}, PortIndex,
                        {bytes_to(adValue, 0, cal::kAdValueSize)});
}

// The request is index, then kAValueSize bytes from first, then as many from second; the order of
// the fields is the order of the request data.
int SetAValue(unsigned char* ReaderAddress, unsigned char index, unsigned char* first,
              unsigned char* second, int PortIndex) {
  return run_with_slots(cal::kSetAValue, ReaderAddress,
                        {index, Field{first, cal::kAValueSize}, Field{second, cal::kAValueSize}},
                        PortIndex);
}

// parameters needs room for kAdjustParaSize bytes.
int GetAdjustPara(unsigned char* ReaderAddress, unsigned char* parameters, int PortIndex) {
  return run_with_slots(cal::kGetAdjustPara, ReaderAddress, {}, PortIndex,
                        {bytes_to(parameters, 0, cal::kAdjustParaSize)});
}

// offset must point to kDcOffsetSize readable bytes.
int SetDCOffset(unsigned char* ReaderAddress, unsigned char* offset, int PortIndex) {
  return run_with_slots(cal::kSetDcOffset, ReaderAddress, {Field{offset, cal::kDcOffsetSize}},
                        PortIndex);
}

// Sends the pair in the order in which GetQS reads it: first, then second.
int SetQS(unsigned char* ReaderAddress, unsigned char first, unsigned char second, int PortIndex) {
  return run_with_slots(cal::kSetQs, ReaderAddress, {first, second}, PortIndex);
}

// One reply fills both outputs, from data bytes 0 and 1, so the pair comes from a single exchange.
int GetQS(unsigned char* ReaderAddress, unsigned char* first, unsigned char* second,
          int PortIndex) {
  return run_with_slots(cal::kGetQs, ReaderAddress, {}, PortIndex,
                        {byte_to(first, 0), byte_to(second, 1)});
}
