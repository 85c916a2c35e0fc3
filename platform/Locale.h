// Locale information as Windows code asks for it. The user's locale is the
// process's locale from the environment (LC_ALL, then LC_MESSAGES, then
// LANG, as the C library chooses a locale): its territory ("en_US" -> US)
// decides the answers, so a test or a user sets the locale the usual way.
// A locale without a territory ("C", "POSIX", unset) is the United States,
// as on a Windows machine that was never configured.
#pragma once

#include "platform/WinTypes.h"

using LCID = DWORD;
using LCTYPE = DWORD;

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// The country's international dialling code as decimal text: "1" for the
// United States, "2" for Canada, "49" for Germany.
constexpr LCTYPE LOCALE_ICOUNTRY = 0x00000005;
// The measurement system: "0" metric, "1" U.S. (the United States, Liberia
// and Myanmar).
constexpr LCTYPE LOCALE_IMEASURE = 0x0000000D;
// The default paper size as a DMPAPER number: "1" Letter (the Americas'
// Letter countries and the Philippines), "9" A4 everywhere else.
constexpr LCTYPE LOCALE_IPAPERSIZE = 0x0000100A;

// Writes the information asked for, with its terminating zero, and answers
// the characters written including the zero. With cchData 0 only the size
// needed is answered. 0 with ERROR_INSUFFICIENT_BUFFER when the buffer is
// too small, ERROR_INVALID_FLAGS for a kind of information not provided,
// ERROR_INVALID_PARAMETER for a locale other than the two defaults or a
// missing buffer.
int GetLocaleInfoW(LCID Locale, LCTYPE LCType, LPWSTR lpLCData, int cchData);
