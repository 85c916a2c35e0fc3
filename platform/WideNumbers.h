// The C run-time's conversion of wide text to a number, for WCHAR text.
#pragma once

#include <climits>

#include "platform/WinTypes.h"

// Skips leading white space, reads an optional sign and the decimal digits
// that follow, and stops at the first other character; 0 when there are no
// digits. A value beyond the range of int gives INT_MAX or INT_MIN.
inline int _wtoi(const WCHAR* text) {
  if (text == nullptr) return 0;
  while (*text == u' ' || (*text >= u'\t' && *text <= u'\r')) ++text;
  bool negative = false;
  if (*text == u'+' || *text == u'-') negative = *text++ == u'-';
  long long value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    value = value * 10 + (*text - u'0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) return value > INT_MAX ? INT_MIN : -static_cast<int>(value);
  return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
