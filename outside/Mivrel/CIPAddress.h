// CIPAddress: a network address as text, and which kind of address it is.
//
// The kind is read from the text alone (inet_pton): a dotted IPv4 address
// is IPVER_4, an IPv6 address (optionally in brackets) is IPVER_6, and any
// other text - a host name, an empty text - is IPVER_NONE. Names are never
// looked up: the flag of the constructor that would allow a name lookup is
// kept for callers that pass it but opens no connection and asks no name
// service, so asking the kind of an address never leaves the machine.
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Mivrel/MivrelExport.h"

class MIVREL_API CIPAddress {
 public:
  enum IPVer : int { IPVER_NONE = 0, IPVER_4 = 1, IPVER_6 = 2 };

  CIPAddress(const CQString& address, bool fResolveNames);

  // IPVER_4, IPVER_6 or IPVER_NONE as above.
  int GetIPVer() const;
  const CQString& GetAddress() const { return m_sAddress; }

 private:
  CQString m_sAddress;
  int m_iVersion = IPVER_NONE;
};
