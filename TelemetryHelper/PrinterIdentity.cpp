/*
 * Looks up the serial number and DNS name for the address, through one process-wide cache each,
 * and gives them with the address to the sender, which derives the identity. The caches have no
 * lock, so calls must stay on one thread. An event without the property passes through untouched.
 */
#include "TelemetryHelper/PrinterIdentity.h"

#include <map>

#include "outside/Brannel/CQString.h"
#include "outside/Mivrel/PrintingDevice.h"

namespace {

struct CompareText {
  bool operator()(const CQString& a, const CQString& b) const { return a.Compare(b) < 0; }
};
using AddressCache = std::map<CQString, CQString, CompareText>;

// Process-wide and never emptied; used by the sending thread only. Never
// destroyed, so a thread still sending when the process ends finds them.
AddressCache& g_PrinterSerialNumberCache = *new AddressCache();
AddressCache& g_PrinterDnsNameCache = *new AddressCache();

CQString SerialNumberOf(const CQString& address, PrintingDevice& device) {
  if (auto found = g_PrinterSerialNumberCache.find(address); found != g_PrinterSerialNumberCache.end()) {
    return found->second;
  }
  CQString serialNumber;
  device.GetDeviceSerialNumber(address, serialNumber);
  g_PrinterSerialNumberCache.emplace(address, serialNumber);
  return serialNumber;
}

CQString DnsNameOf(const CQString& address, PrintingDevice& device) {
  if (auto found = g_PrinterDnsNameCache.find(address); found != g_PrinterDnsNameCache.end()) {
    return found->second;
  }
  CQString dnsName;
  device.ConvertIPAddressToDNS(address, dnsName);
  // The blank test must come first, since an empty name has no last unit to index. A name such as
  // host.lan gets a dot at its end, and one that already ends in a dot stays as it is.
  if (!dnsName.IsBlank() && dnsName[dnsName.GetLength() - 1] != u'.') dnsName += u'.';
  g_PrinterDnsNameCache.emplace(address, dnsName);
  return dnsName;
}

}  // namespace

namespace telemetry {

void ResolvePrinterIdentity(TelemetryStringProperties& strings, TelemetryUtil& sender) {
  auto property = strings.find(PRINTER_ID_KEY);
  if (property == strings.end()) return;
  const CQString address(property->second);
  if (address.IsBlank()) {
    strings.erase(property);
    return;
  }
  // Cleared before the lookups so that the address cannot remain when no identity comes back; the
  // property then stays, with an empty value.
  property->second.clear();

  PrintingDevice device;
  const CQString serialNumber = SerialNumberOf(address, device);
  const CQString dnsName = DnsNameOf(address, device);
  CQString identity;
  CQString identityName;
  sender.GetPrinterId(address, serialNumber, dnsName, identity, identityName);
  if (!identity.IsBlank()) property->second = identity.Str();
  if (!identityName.IsBlank()) strings.emplace(PRINTER_ID_NAME_KEY, identityName.Str());
}

}  // namespace telemetry
