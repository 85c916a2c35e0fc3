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
};
