/*
 * Forms temporary paths in Windows form and creates the files behind them. Both creating functions
 * work alike: they build a name, turn it into a native path and open it with O_CREAT and O_EXCL,
 * so the kernel decides in one step whether the name was free, and they go on to another name only
 * on EEXIST. One walks through the 16-bit numbers from a random start; the other draws 16 new
 * random bytes for each try. The descriptor is closed at once, so callers receive a name and not
 * an open file.
 */
#include "platform/TempFiles.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/MachineDirectory.h"
#include "platform/PathArguments.h"

namespace {

// Takes the lowest four bits each time and puts their digit in front: 0x1A3 grows as "3", "A3",
// "1A3". The loop tests at its end, so 0 still gives "0"; there are no leading zeros.
std::u16string HexNumber(UINT value) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return text;
}

// Answers 1 to 0xFFFF. Zero is turned into 1 because GetTempFileNameW answers 0 for failure.
UINT RandomStart() {
  unsigned short value = 0;
  if (::getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
    value = static_cast<unsigned short>(::getpid() ^ ::gettid());
  }
  return value == 0 ? 1 : value;
}

}  // namespace

DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer) {
  std::u16string path;
  try {
    path = platform::WindowsPath(platform::CurrentUserTempFolder());
  } catch (const std::exception&) {
    SetLastError(platform::MachineRoot().empty() ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return 0;
  }
  if (path.empty() || path.back() != u'\\') path.push_back(u'\\');
  return platform::CopyToCallerBuffer(path, buffer, bufferLength);
}

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName) {
  if (!pathName || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string folder(pathName);
  if (folder.empty()) folder = u".";
  if (folder.back() != u'\\' && folder.back() != u'/') folder.push_back(u'\\');
  std::u16string prefix = prefixString ? std::u16string(prefixString) : std::u16string();
  // The cut comes before the search for separators, so only the characters that are used can be
  // refused: "abc\d" passes as "abc".
  if (prefix.size() > 3) prefix.resize(3);
  if (prefix.find_first_of(u"\\/") != std::u16string::npos) {
    SetLastError(ERROR_INVALID_NAME);  // the prefix may not lead out of the folder
    return 0;
  }

  auto form = [&](UINT number) { return folder + prefix + HexNumber(number) + u".TMP"; };
  auto deliver = [&](const std::u16string& name, UINT number) -> UINT {
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    platform::CopyToCallerBuffer(name, tempFileName, MAX_PATH);
    return number;
  };

  // Only the low 16 bits count, in the name and in the answer: 0x12345 gives 2345.TMP. The disk is
  // not touched here.
  if (unique != 0) return deliver(form(unique & 0xFFFF), unique & 0xFFFF);

  // Tests the longest possible name, with four digits, before a file is created. Otherwise deliver
  // could refuse the name afterwards and leave an empty file behind.
  if (form(0xFFFF).size() >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  UINT number = RandomStart();
  // 0xFFFF tries with the wrap from 0xFFFF to 1 visit each number once, whatever the start.
  for (UINT tries = 0; tries < 0xFFFF; ++tries) {
    const std::u16string name = form(number);
    const std::filesystem::path native = platform::NativePath(name);
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return deliver(name, number);
    }
    if (errno != EEXIST) {
      if (errno == ENOENT || errno == ENOTDIR) {
        SetLastError(ERROR_DIRECTORY);
      } else {
        platform::SetLastErrorForPath(errno, native);
      }
      return 0;
    }
    number = number == 0xFFFF ? 1 : number + 1;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

namespace platform {

std::u16string CreateUnpredictableFile(const std::u16string& folder, std::u16string_view prefix,
                                       std::u16string_view extension) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string base = folder;
  if (base.empty() || (base.back() != u'\\' && base.back() != u'/')) base.push_back(u'\\');
  base += prefix;
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned char random[16] = {};
    // There is no fallback to process ids as in RandomStart: the name must stay unguessable, so
    // the call fails instead.
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      SetLastError(ERROR_CANTWRITE);
      return {};
    }
    std::u16string name = base;
    for (unsigned char byte : random) {
      name.push_back(kDigits[byte >> 4]);
      name.push_back(kDigits[byte & 0xF]);
    }
    name += extension;
    const std::filesystem::path native = NativePath(name);
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) {
      SetLastErrorForPath(errno, native);
      return {};
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return {};
}

}  // namespace platform
