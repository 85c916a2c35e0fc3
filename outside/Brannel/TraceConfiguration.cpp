#include "outside/Brannel/TraceConfiguration.h"

#include <vector>

#include "platform/Registry.h"

namespace {

// Texts of this configuration are short paths and name lists.
constexpr DWORD kLongestText = 4096;

bool ReadText(HKEY key, const WCHAR* name, CQString& text) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  if ((type != REG_SZ && type != REG_EXPAND_SZ) || size > kLongestText * sizeof(WCHAR)) return false;
  std::vector<BYTE> bytes(size + sizeof(WCHAR), 0);
  if (RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) return false;
  std::u16string value;
  for (DWORD i = 0; i + 1 < size; i += 2) {
    WCHAR unit = static_cast<WCHAR>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    value.push_back(unit);
  }
  text = CQString(std::move(value));
  return true;
}

}  // namespace

TraceConfiguration TraceConfiguration::ReadFromRegistry() {
  TraceConfiguration configuration;
  HKEY key = nullptr;
  try {
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, REGISTRY_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return configuration;
    CQString logFile;
    if (ReadText(key, LOG_FILE_VALUE, logFile) && !logFile.IsEmpty()) {
      configuration.logFileName = logFile;
      CQString categories;
      if (ReadText(key, CATEGORIES_VALUE, categories)) {
        configuration.includedCategoriesText = categories;
        configuration.includedCategories = DebugMessageCategory::ParseCategoryList(categories.View());
      }
    }
  } catch (...) {
    configuration = TraceConfiguration();  // no machine directory: nothing is configured
  }
  if (key != nullptr) RegCloseKey(key);
  return configuration;
}
