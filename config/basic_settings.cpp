// The basic reader settings: region, address, scan time, RF power, buzzer
// and LED, antennas, serial number, work time and custom functions. Each is
// one row of the settings table; SetBaudRate has a file of its own.
#include <algorithm>

#include "api/quorlin.h"
#include "config/settings_table.h"
#include "link/locks.h"
#include "link/module_state.h"

using namespace quorlin::config;
using quorlin::byte_to;
using quorlin::bytes_to;
using quorlin::Field;
using quorlin::Module;
using quorlin::run_with_slots;

// Kind A: the address in the reply is written to *ReaderAddress even when the Status reports an
// error.
int SetRegion(unsigned char* ReaderAddress, unsigned char region0, unsigned char region1,
              int PortIndex) {
  return run_with_slots(kSetRegion, ReaderAddress, {region0, region1}, PortIndex);
}

// newAddress is not stored in *ReaderAddress here; what ends up there is the address the reply
// carries, whatever its Status.
int SetAddress(unsigned char* ReaderAddress, unsigned char newAddress, int PortIndex) {
  return run_with_slots(kSetAddress, ReaderAddress, {newAddress}, PortIndex);
}

int SetInventoryScanTime(unsigned char* ReaderAddress, unsigned char scanTime, int PortIndex) {
  return run_with_slots(kSetScanTime, ReaderAddress, {scanTime}, PortIndex);
}

// Kind S: *ReaderAddress is updated on Status 0 only, unlike the three settings above.
int SetRfPower(unsigned char* ReaderAddress, unsigned char power, int PortIndex) {
  return run_with_slots(kSetRfPower, ReaderAddress, {power}, PortIndex);
}

int BuzzerAndLEDControl(unsigned char* ReaderAddress, unsigned char control0,
                        unsigned char control1, unsigned char control2, int PortIndex) {
  return run_with_slots(kBuzzerAndLed, ReaderAddress, {control0, control1, control2}, PortIndex);
}

// InventoryWaitFlag is not cleared before this exchange, only after its receive; *ReaderAddress is
// never written.
int SetAntennaMultiplexing(unsigned char* ReaderAddress, unsigned char antenna, int PortIndex) {
  return run_with_slots(kSetAntennaMultiplexing, ReaderAddress, {antenna}, PortIndex);
}

// function is both input and output: its byte is sent, then overwritten with reply data byte 0 on
// Status 0. A caller that needs the sent value must keep a copy.
int SetTagCustomFunction(unsigned char* ReaderAddress, unsigned char* function, int PortIndex) {
  return run_with_slots(kSetTagCustomFunction, ReaderAddress, {Field{function, 1}}, PortIndex,
                        {byte_to(function, 0)});
}

// Changes only the bytes kept in this library and sends nothing; later SetSeriaNo calls on any
// link use them.
int SetSerialNumberGuard(const unsigned char* guard) {
  // Held for the whole update, so that SetSeriaNo cannot copy a half-written guard.
  const quorlin::TableLock table;
  auto& bytes = Module.serial_number_guard;
  // Null restores the default guard; it does not clear the guard to zeros.
  if (guard == nullptr) {
    bytes = quorlin::kDefaultSerialNumberGuard;
  } else {
    // The length comes from the stored array, so guard must supply at least that many bytes.
    std::copy_n(guard, bytes.size(), bytes.begin());
  }
  return ResultOk;
}

int SetSeriaNo(unsigned char* ReaderAddress, unsigned char* serialNumber, int PortIndex) {
  quorlin::SerialNumberGuard guard{};
  {
    // A copy: the setting may change on another thread meanwhile.
    const quorlin::TableLock table;
    // The inner block releases the table lock before the exchange, so a slow reader does not hold
    // up other users of the table.
    guard = Module.serial_number_guard;
  }
  // The guard bytes go first, then the 4 serial number bytes.
  return run_with_slots(
      kSetSerialNumber, ReaderAddress,
      {Field{guard.data(), guard.size()}.secret(), Field{serialNumber, kSerialNumberSize}},
      PortIndex);
}

int GetSeriaNo(unsigned char* ReaderAddress, unsigned char* serialNumber, int PortIndex) {
  return run_with_slots(kGetSerialNumber, ReaderAddress, {}, PortIndex,
                        {bytes_to(serialNumber, 0, kSerialNumberSize)});
}

// Three bytes are sent: kWorkTimeLead, then the two arguments. Calibration commands share this
// command code, with other request data, so the lead byte must stay.
int SetWorkTime(unsigned char* ReaderAddress, unsigned char workTime0, unsigned char workTime1,
                int PortIndex) {
  return run_with_slots(kSetWorkTime, ReaderAddress, {kWorkTimeLead, workTime0, workTime1},
                        PortIndex);
}

// Reply data byte 0 is skipped: workTime0 comes from byte 1 and workTime1 from byte 2.
int GetWorkTime(unsigned char* ReaderAddress, unsigned char* workTime0, unsigned char* workTime1,
                int PortIndex) {
  return run_with_slots(
      kGetWorkTime, ReaderAddress, {}, PortIndex,
      {byte_to(workTime0, kWorkTimeFirstByte), byte_to(workTime1, kWorkTimeFirstByte + 1)});
}

int SetCheckAnt(unsigned char* ReaderAddress, unsigned char checkAnt, int PortIndex) {
  return run_with_slots(kSetCheckAnt, ReaderAddress, {checkAnt}, PortIndex);
}

int SetCommType(unsigned char* ReaderAddress, unsigned char commType, int PortIndex) {
  return run_with_slots(kSetCommType, ReaderAddress, {commType}, PortIndex);
}

// Kind NS: version needs room for 2 bytes, and *ReaderAddress is never written.
int GetModuleVersion(unsigned char* ReaderAddress, unsigned char* version, int PortIndex) {
  return run_with_slots(kGetModuleVersion, ReaderAddress, {}, PortIndex,
                        {bytes_to(version, 0, kModuleVersionSize)});
}

int SetCustomFunction(unsigned char* ReaderAddress, unsigned char function, int PortIndex) {
  return run_with_slots(kSetCustomFunction, ReaderAddress, {function}, PortIndex);
}

// Kind AS: the reply's address is written back whatever the Status, but function is filled on
// Status 0 only.
int GetCustomFunction(unsigned char* ReaderAddress, unsigned char* function, int PortIndex) {
  return run_with_slots(kGetCustomFunction, ReaderAddress, {}, PortIndex, {byte_to(function, 0)});
}
