#include "outside/Brannel/TraceConfiguration.h"

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/RegistryKey.h"

namespace {

// Texts of this configuration are short paths and name lists.
constexpr DWORD kLongestText = 4096;

// A text value (REG_SZ or REG_EXPAND_SZ, not expanded); false when it is
// missing, of another type or longer than kLongestText characters.
bool ReadText(const RegistryKey& key, const WCHAR* name, CQString& text) {
  ByteBuffer bytes;
  DWORD type = REG_NONE;
  if (!key.GetBytesValue(name, bytes, &type) || (type != REG_SZ && type != REG_EXPAND_SZ) ||
      bytes.size() > kLongestText * sizeof(WCHAR)) {
    return false;
  }
  text = bytes.getAsStringValue();
  return true;
}

}  // namespace

TraceConfiguration TraceConfiguration::ReadFromRegistry() {
  TraceConfiguration configuration;
  try {
    RegistryKey key;
    if (!key.OpenRegistryKey(HKEY_LOCAL_MACHINE, REGISTRY_KEY)) return configuration;
    CQString logFile;
    if (ReadText(key, LOG_FILE_VALUE, logFile) && !logFile.IsEmpty()) {
      configuration.logFileName = logFile;
      CQString categories;
      if (ReadText(key, CATEGORIES_VALUE, categories)) {
        configuration.includedCategories = DebugMessageCategory::ParseCategoryList(categories.View());
      }
    }
  } catch (...) {
    configuration = TraceConfiguration();  // no machine directory: nothing is configured
  }
  return configuration;
}
