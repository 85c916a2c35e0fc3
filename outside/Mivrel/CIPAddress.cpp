/*
 * Classifies an address once, at construction, by narrowing it to ASCII and trying inet_pton for
 * IPv4 and then IPv6.
 */
#include "outside/Mivrel/CIPAddress.h"

#include <arpa/inet.h>

#include <string>

namespace {

// The address as ASCII text; empty when it holds anything else (no
// address is written with other characters).
std::string AsciiAddress(const CQString& address) {
  std::string text;
  text.reserve(static_cast<std::size_t>(address.GetLength()));
  for (char16_t c : address.View()) {
    // A null character would end the C string early and let a valid beginning pass for the whole
    // text.
    if (c == 0 || c > 0x7E) return std::string();
    text.push_back(static_cast<char>(c));
  }
  return text;
}

int VersionOf(std::string text) {
  if (text.empty()) return CIPAddress::IPVER_NONE;
  unsigned char bytes[16] = {};
  if (inet_pton(AF_INET, text.c_str(), bytes) == 1) return CIPAddress::IPVER_4;
  if (text.size() > 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  if (inet_pton(AF_INET6, text.c_str(), bytes) == 1) return CIPAddress::IPVER_6;
  return CIPAddress::IPVER_NONE;
}

}  // namespace

CIPAddress::CIPAddress(const CQString& address, bool /*fResolveNames*/)
    : m_sAddress(address), m_iVersion(VersionOf(AsciiAddress(address))) {}

int CIPAddress::GetIPVer() const { return m_iVersion; }
