// PrintingDevice: what the communications library can find out about a
// printing device from its network address.
//
// This build asks no network: it answers from the device table of the
// machine directory, "network\devices.txt". Each line of the table describes
// one device in three fields separated by tabs:
//
//   <address>\t<serial number>\t<DNS name>
//
// The address is the host name or IP address that printers' ports name; it
// is compared without regard to ASCII letter case. A field may be empty.
// Lines that are empty or begin with '#' are ignored, as are lines without
// two tabs; the table is UTF-8. The first line for an address counts.
//
// The identification is asked of the device itself: this build asks the
// scripted device at the address for its identification document
// (outside/Coldra/ScriptedDeviceFormat.md), with the platform's time-out
// and reply cap for device requests.
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Mivrel/MivrelExport.h"

class MIVREL_API PrintingDevice {
 public:
  PrintingDevice();
  ~PrintingDevice();
  PrintingDevice(const PrintingDevice&) = delete;
  PrintingDevice& operator=(const PrintingDevice&) = delete;

  // The device's serial number; blank (and false) when it is not known.
  bool GetDeviceSerialNumber(const CQString& address, CQString& serialNumber);

  // The device's DNS name as the table gives it; blank (and false) when it
  // is not known.
  bool ConvertIPAddressToDNS(const CQString& address, CQString& dnsName);

  // Asks the device at the address (a host name, IPv4 address or bracketed
  // IPv6 address, with an optional port) for its IEEE 1284 identification
  // and keeps it in the object. False, keeping an empty identification,
  // when the address serves no request or the device gives no
  // identification document. The three flags and the device-settings
  // string are kept for the callers' form.
  bool GetIdentification(const CQString& address, bool fFlag1, bool fFlag2, bool fFlag3, const CQString& setting259);
  // The identification the last GetIdentification kept.
  CQString GetDeviceIdentification() const;

 private:
  CQString m_identification;
};
