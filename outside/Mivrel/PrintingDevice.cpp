/*
 * Answers serial number and DNS name from the local device table, and fetches the identification
 * from the device over HTTP. GetIdentification must succeed before GetDeviceIdentification has
 * anything to return.
 */
#include "outside/Mivrel/PrintingDevice.h"

#include "outside/Mivrel/DeviceIdentification.h"
#include "outside/Mivrel/DeviceTable.h"
#include "platform/HttpRequest.h"
#include "platform/NetworkEndpoint.h"
#include "platform/TextConversion.h"

PrintingDevice::PrintingDevice() = default;
PrintingDevice::~PrintingDevice() = default;

bool PrintingDevice::GetDeviceSerialNumber(const CQString& address, CQString& serialNumber) {
  const auto record = mivrel::FindDevice(address);
  // The output is overwritten even without a record, so no earlier value survives; a record with a
  // blank field also counts as unknown.
  serialNumber = record ? record->serialNumber : CQString();
  return !serialNumber.IsBlank();
}

bool PrintingDevice::ConvertIPAddressToDNS(const CQString& address, CQString& dnsName) {
  const auto record = mivrel::FindDevice(address);
  dnsName = record ? record->dnsName : CQString();
  return !dnsName.IsBlank();
}

bool PrintingDevice::GetIdentification(const CQString& address, bool /*fFlag1*/, bool /*fFlag2*/, bool /*fFlag3*/,
                                       const CQString& /*setting259*/) {
  // Cleared first, so that each early return below leaves no identification of a previously asked
  // device.
  m_identification = CQString();
  const std::optional<platform::DeviceEndpoint> endpoint = platform::ParseDeviceEndpoint(address.View());
  if (!endpoint) return false;
  const std::optional<platform::HttpReply> reply =
      platform::HttpGet(*endpoint, "/qelvo-device/identification", platform::HttpLimits::ForDevices());
  // A missing reply and any status other than 200 are treated alike.
  if (!reply || reply->status != 200) return false;
  const std::optional<std::string> identification = mivrel::ReadIdentificationDocument(reply->body);
  if (!identification) return false;
  m_identification = CQString(platform::Utf8ToUtf16(*identification));
  return true;
}

CQString PrintingDevice::GetDeviceIdentification() const { return m_identification; }
