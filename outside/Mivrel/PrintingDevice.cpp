#include "outside/Mivrel/PrintingDevice.h"

#include "outside/Mivrel/DeviceTable.h"

PrintingDevice::PrintingDevice() = default;
PrintingDevice::~PrintingDevice() = default;

bool PrintingDevice::GetDeviceSerialNumber(const CQString& address, CQString& serialNumber) {
  const auto record = mivrel::FindDevice(address);
  serialNumber = record ? record->serialNumber : CQString();
  return !serialNumber.IsBlank();
}

bool PrintingDevice::ConvertIPAddressToDNS(const CQString& address, CQString& dnsName) {
  const auto record = mivrel::FindDevice(address);
  dnsName = record ? record->dnsName : CQString();
  return !dnsName.IsBlank();
}
