// Work mode and autonomous-operation settings: each a row of the settings
// table; SetMask sends a SelectMask block.
#include "api/quorlin.h"
#include "config/settings_table.h"
#include "protocol/select_mask.h"

using namespace quorlin::config;
using quorlin::byte_to;
using quorlin::bytes_to;
using quorlin::Field;
using quorlin::run_with_slots;

// This row clears InventoryWaitFlag before the exchange as well as after the receive; most
// settings here clear it only after. *ReaderAddress is never written.
int SetWorkMode(unsigned char* ReaderAddress, unsigned char workMode, int PortIndex) {
  return run_with_slots(kSetWorkMode, ReaderAddress, {workMode}, PortIndex);
}

// A typical row of this file: built by autonomous() as kind N, so the reply's address is not
// written back and InventoryWaitFlag is left alone until the receive is over.
int SetEASSensitivity(unsigned char* ReaderAddress, unsigned char sensitivity, int PortIndex) {
  return run_with_slots(kSetEasSensitivity, ReaderAddress, {sensitivity}, PortIndex);
}

// Only the ceil(bitLength / 8) mask bytes are read.
int SetMask(unsigned char* ReaderAddress, unsigned char bank, unsigned char* startAddress,
            unsigned char bitLength, unsigned char* mask, int PortIndex) {
  // The request is built in steps because its length depends on bitLength: 12 or 16 bits take 2
  // mask bytes, 17 bits take 3.
  quorlin::RequestData request;
  quorlin::add_select_mask(request, {bank, startAddress, bitLength, mask});
  return run_with_slots(kSetMask, ReaderAddress, request, PortIndex);
}

// The two parameters are sent as two data bytes, in argument order.
int SetResponsePamametersofAuto_runningMode(unsigned char* ReaderAddress, unsigned char parameter0,
                                            unsigned char parameter1, int PortIndex) {
  return run_with_slots(kSetAutoResponse, ReaderAddress, {parameter0, parameter1}, PortIndex);
}

int SetInventoryInterval(unsigned char* ReaderAddress, unsigned char interval, int PortIndex) {
  return run_with_slots(kSetInventoryInterval, ReaderAddress, {interval}, PortIndex);
}

int SelectTagType(unsigned char* ReaderAddress, unsigned char tagType, int PortIndex) {
  return run_with_slots(kSelectTagType, ReaderAddress, {tagType}, PortIndex);
}

int SetBeepNotification(unsigned char* ReaderAddress, unsigned char beep, int PortIndex) {
  return run_with_slots(kSetBeep, ReaderAddress, {beep}, PortIndex);
}

// clock must point to kClockSize (6) readable bytes, which are sent in the order they are stored.
int SetReal_timeClock(unsigned char* ReaderAddress, unsigned char* clock, int PortIndex) {
  return run_with_slots(kSetClock, ReaderAddress, {Field{clock, kClockSize}}, PortIndex);
}

// clock needs room for 6 bytes. They are filled on Status 0 only, so check the result before using
// them.
int GetTime(unsigned char* ReaderAddress, unsigned char* clock, int PortIndex) {
  return run_with_slots(kGetClock, ReaderAddress, {}, PortIndex, {bytes_to(clock, 0, kClockSize)});
}

int SetRelay(unsigned char* ReaderAddress, unsigned char relay, int PortIndex) {
  return run_with_slots(kSetRelay, ReaderAddress, {relay}, PortIndex);
}

int SetGPIO(unsigned char* ReaderAddress, unsigned char gpio, int PortIndex) {
  return run_with_slots(kSetGpio, ReaderAddress, {gpio}, PortIndex);
}

// gpio takes reply data byte 0, on Status 0 only.
int GetGPIOStatus(unsigned char* ReaderAddress, unsigned char* gpio, int PortIndex) {
  return run_with_slots(kGetGpio, ReaderAddress, {}, PortIndex, {byte_to(gpio, 0)});
}

int SetNotificationPulseOutput(unsigned char* ReaderAddress, unsigned char pulse, int PortIndex) {
  return run_with_slots(kSetPulseOutput, ReaderAddress, {pulse}, PortIndex);
}

int SetTriggerTime(unsigned char* ReaderAddress, unsigned char triggerTime, int PortIndex) {
  return run_with_slots(kSetTriggerTime, ReaderAddress, {triggerTime}, PortIndex);
}

// The one setting in this file that writes the reply's address to *ReaderAddress, and then on
// Status 0 only. Like SetWorkMode, it clears InventoryWaitFlag both before and after.
int SetTIDParameter(unsigned char* ReaderAddress, unsigned char parameter0,
                    unsigned char parameter1, int PortIndex) {
  return run_with_slots(kSetTidParameter, ReaderAddress, {parameter0, parameter1}, PortIndex);
}

int SetRevDelay(unsigned char* ReaderAddress, unsigned char delay, int PortIndex) {
  return run_with_slots(kSetRevDelay, ReaderAddress, {delay}, PortIndex);
}

// Kind NS: delay is filled from data byte 0 on Status 0, while *ReaderAddress stays as the caller
// set it.
int GetRevDelay(unsigned char* ReaderAddress, unsigned char* delay, int PortIndex) {
  return run_with_slots(kGetRevDelay, ReaderAddress, {}, PortIndex, {byte_to(delay, 0)});
}
