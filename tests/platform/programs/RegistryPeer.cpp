// A second process for the registry, printer-data and spooler tests. It runs
// one command against the machine directory named by PLATFORM_MACHINE_DIR
// and reports on standard output:
//
//   read <HKLM|HKCU> <key> <value>            "type=<n> data=<hex>" or "error=<n>"
//   set-dword <HKLM|HKCU> <key> <value> <n>   sets one REG_DWORD
//   write-many <HKLM|HKCU> <key> <prefix> <count>
//                                             sets <prefix>0 .. <prefix><count-1>, each
//                                             its own call, to its own index
//   printer-data <printer> <key> <value>      like read, through GetPrinterDataExW
//   print <printer> <count> <text>            prints <count> jobs holding <text>,
//                                             one job id a line
//
// Exit code 0 on success, 1 on a failed call, 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "platform/TextConversion.h"

namespace {

HKEY Hive(const std::string& name) { return name == "HKCU" ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

std::u16string Wide(const char* text) { return platform::Utf8ToUtf16(text); }

void PrintValue(DWORD type, const std::vector<BYTE>& data) {
  std::printf("type=%u data=", type);
  for (BYTE b : data) std::printf("%02x", b);
  std::printf("\n");
}

int Read(const char* hive, const char* key, const char* value) {
  HKEY opened = nullptr;
  LONG error = RegOpenKeyExW(Hive(hive), Wide(key).c_str(), 0, KEY_READ, &opened);
  DWORD type = 0;
  DWORD size = 0;
  if (error == ERROR_SUCCESS) error = RegQueryValueExW(opened, Wide(value).c_str(), nullptr, &type, nullptr, &size);
  std::vector<BYTE> data(size);
  if (error == ERROR_SUCCESS) error = RegQueryValueExW(opened, Wide(value).c_str(), nullptr, &type, data.data(), &size);
  if (opened) RegCloseKey(opened);
  if (error != ERROR_SUCCESS) {
    std::printf("error=%d\n", error);
    return 0;
  }
  PrintValue(type, data);
  return 0;
}

int SetDword(const char* hive, const char* key, const char* value, DWORD number) {
  HKEY opened = nullptr;
  LONG error = RegCreateKeyExW(Hive(hive), Wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                               &opened, nullptr);
  if (error == ERROR_SUCCESS) {
    error = RegSetValueExW(opened, Wide(value).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    RegCloseKey(opened);
  }
  if (error != ERROR_SUCCESS) std::printf("error=%d\n", error);
  return error == ERROR_SUCCESS ? 0 : 1;
}

int WriteMany(const char* hive, const char* key, const std::string& prefix, int count) {
  for (int i = 0; i < count; ++i) {
    if (SetDword(hive, key, (prefix + std::to_string(i)).c_str(), static_cast<DWORD>(i)) != 0) return 1;
  }
  return 0;
}

int ReadPrinterData(const char* printer, const char* key, const char* value) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(Wide(printer).c_str(), &handle, nullptr)) {
    std::printf("error=%u\n", GetLastError());
    return 1;
  }
  DWORD type = 0;
  DWORD needed = 0;
  DWORD error = GetPrinterDataExW(handle, Wide(key).c_str(), Wide(value).c_str(), &type, nullptr, 0, &needed);
  std::vector<BYTE> data(needed);
  if (error == ERROR_MORE_DATA) {
    error = GetPrinterDataExW(handle, Wide(key).c_str(), Wide(value).c_str(), &type, data.data(), needed, &needed);
  }
  ClosePrinter(handle);
  if (error != ERROR_SUCCESS) {
    std::printf("error=%u\n", error);
    return 0;
  }
  PrintValue(type, data);
  return 0;
}

int Print(const char* printer, int count, const std::string& text) {
  HANDLE handle = nullptr;
  if (!OpenPrinterW(Wide(printer).c_str(), &handle, nullptr)) return 1;
  std::u16string document = u"peer document";
  for (int i = 0; i < count; ++i) {
    DOC_INFO_1W info{document.data(), nullptr, nullptr};
    DWORD job = StartDocPrinterW(handle, 1, reinterpret_cast<LPBYTE>(&info));
    DWORD written = 0;
    if (!job || !WritePrinter(handle, const_cast<char*>(text.data()), static_cast<DWORD>(text.size()), &written) ||
        written != text.size() || !EndDocPrinter(handle)) {
      ClosePrinter(handle);
      return 1;
    }
    std::printf("%u\n", job);
  }
  ClosePrinter(handle);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "read") return Read(argv[2], argv[3], argv[4]);
  if (args.size() == 5 && args[0] == "set-dword") {
    return SetDword(argv[2], argv[3], argv[4], static_cast<DWORD>(std::strtoul(argv[5], nullptr, 10)));
  }
  if (args.size() == 5 && args[0] == "write-many") return WriteMany(argv[2], argv[3], args[3], std::atoi(argv[5]));
  if (args.size() == 4 && args[0] == "printer-data") return ReadPrinterData(argv[2], argv[3], argv[4]);
  if (args.size() == 4 && args[0] == "print") return Print(argv[2], std::atoi(argv[3]), args[3]);
  std::fprintf(stderr, "usage: see the top of RegistryPeer.cpp\n");
  return 2;
}
