/*
 * Writes numbers to the user's part of the registry and reads the help format from the machine's
 * part, with a key object local to each call.
 */
#include "faxphonebook/app/UserRegistry.h"

#include "outside/Brannel/RegistryKey.h"
#include "platform/Registry.h"

LONG WriteUserRegistryDword(const CQString& subkey, const CQString& valueName, DWORD value) {
  RegistryKey key;
  LONG result = ERROR_SUCCESS;
  const CQString path = CQString(u"Software\\Qelvo\\") + subkey;
  // The key is created only if opening fails, and both calls report into the same result.
  if (!key.OpenRegistryKey(HKEY_CURRENT_USER, path, KEY_READ | KEY_SET_VALUE, &result) &&
      !key.CreateRegistryKey(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS, &result)) {
    return result;
  }
  return key.SetLongValue(valueName, static_cast<LONG>(value));
}

CQString ReadHelpPathFormat() {
  RegistryKey key;
  if (!key.OpenRegistryKey(RegistryKey::ROOT_QELVO_MACHINE, u"PhoneBookAppHelpPath", 0x20019)) return CQString();
  return key.GetStringValue(u"HelpPath", CQString());
}
