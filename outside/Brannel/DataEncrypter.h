// DataEncrypter: the protected form of short secrets (account passwords of a
// job) that are handed from one part of the driver to another and must not
// travel or be stored in the clear.
//
// The protected form is text: "QS1:" and the Base64 of a 12-byte random
// nonce, the AES-256-GCM cipher text of the secret's UTF-8 bytes and the
// 16-byte tag. Decryption checks the tag, so a changed or truncated form
// gives nothing rather than a wrong secret.
//
// The key is a machine setting: HKEY_LOCAL_MACHINE
// "Software\Qelvo\DataEncrypter", REG_BINARY "Simple1Key" of 32 bytes. When
// the setting is missing or not 32 bytes the built-in key is used. The
// built-in key is this driver's own and is known to anyone who has the
// driver: with it the protected form only keeps the secret from casual
// view; a site that wants more sets its own key on every machine that
// encrypts or decrypts. Neither secrets nor keys are ever traced.
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"

class DataEncrypter {
 public:
  static constexpr const WCHAR* KEY_SETTING_KEY = u"Software\\Qelvo\\DataEncrypter";
  static constexpr const WCHAR* KEY_SETTING_VALUE = u"Simple1Key";
  static constexpr DWORD KEY_SIZE = 32;

  // The protected form of the text as ASCII bytes without a terminator;
  // empty for an empty text, or when the cipher cannot run.
  static ByteBuffer EncryptStringWithQelvoSimple1(const CQString& clear);
  // The text back from its protected form (bytes read as ASCII text, up to
  // a zero byte or the end); empty when the form is empty, not one of ours,
  // altered, or made with another key.
  static CQString DecryptStringWithQelvoSimple1(const ByteBuffer& encrypted);
  static CQString DecryptStringWithQelvoSimple1(const CQString& encrypted);
};
