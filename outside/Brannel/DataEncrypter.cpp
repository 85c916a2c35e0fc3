/*
 * Seals short texts with AES-256-GCM and opens them again. Both directions share one buffer
 * layout, nonce then cipher text then tag, and both fetch the key through CurrentKey, so a text
 * opens only where the same key is in force. Any failure gives an empty result, which callers
 * cannot tell from an empty text.
 */
#include "outside/Brannel/DataEncrypter.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "outside/Brannel/Base64.h"
#include "outside/Brannel/RegistryKey.h"

namespace {

constexpr std::string_view kPrefix = "QS1:";
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using Key = std::array<BYTE, DataEncrypter::KEY_SIZE>;

// The built-in key (see DataEncrypter.h): the driver's own, in force unless
// the machine sets another.
constexpr Key kBuiltInKey = {0xb2, 0x1b, 0x55, 0x77, 0x58, 0x19, 0xb6, 0x7d, 0xfe, 0x1e, 0x00,
                             0xa6, 0x1e, 0x56, 0xe2, 0x71, 0x1a, 0xb3, 0x18, 0xc9, 0x95, 0x1b,
                             0x33, 0x04, 0x85, 0xff, 0x2b, 0x56, 0x66, 0xb7, 0xeb, 0x73};

// The setting is read on every call, so a new key takes effect at once and texts sealed under the
// old one no longer open. A value of another registry type is passed over even if it has 32 bytes.
Key CurrentKey() {
  RegistryKey setting;
  ByteBuffer bytes;
  DWORD type = 0;
  if (setting.OpenRegistryKey(HKEY_LOCAL_MACHINE, CQString(DataEncrypter::KEY_SETTING_KEY)) &&
      setting.GetBytesValue(CQString(DataEncrypter::KEY_SETTING_VALUE), bytes, &type) && type == REG_BINARY &&
      bytes.size() == DataEncrypter::KEY_SIZE) {
    Key key;
    std::copy(bytes.bytes().begin(), bytes.bytes().end(), key.begin());
    return key;
  }
  return kBuiltInKey;
}

struct ContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

}  // namespace

ByteBuffer DataEncrypter::EncryptStringWithQelvoSimple1(const CQString& clear) {
  if (clear.IsEmpty()) return ByteBuffer();
  const std::string text = clear.ToUtf8();
  const Key key = CurrentKey();
  // GCM cipher text is as long as the clear text, so 5 bytes of text need 12 + 5 + 16 = 33.
  std::vector<BYTE> sealed(kNonceSize + text.size() + kTagSize);
  // GCM must not see a nonce twice under one key, so each call draws a new one, and sealing the
  // same text twice gives different forms. Without random bytes nothing is sealed.
  if (RAND_bytes(sealed.data(), kNonceSize) != 1) return ByteBuffer();
  Context context(EVP_CIPHER_CTX_new());
  int written = 0;
  int finished = 0;
  // The tag can be fetched only after the final step. No nonce length is set because 12 bytes is
  // the GCM default.
  if (!context ||
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1 ||
      EVP_EncryptUpdate(context.get(), sealed.data() + kNonceSize, &written,
                        reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), sealed.data() + kNonceSize + written, &finished) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize,
                          sealed.data() + kNonceSize + text.size()) != 1) {
    return ByteBuffer();
  }
  const std::string form = std::string(kPrefix) + Base64::Encode(sealed.data(), sealed.size());
  return ByteBuffer(reinterpret_cast<const BYTE*>(form.data()), static_cast<DWORD>(form.size()));
}

CQString DataEncrypter::DecryptStringWithQelvoSimple1(const ByteBuffer& encrypted) {
  std::string_view form(reinterpret_cast<const char*>(encrypted.getLpbyte()), encrypted.size());
  // When there is no zero byte, find gives npos and substr keeps the whole text.
  form = form.substr(0, form.find('\0'));
  if (!form.starts_with(kPrefix)) return CQString();
  std::vector<BYTE> sealed;
  // At least one cipher byte is required: 28 bytes would be nonce and tag alone, which encryption
  // never produces.
  if (!Base64::Decode(form.substr(kPrefix.size()), sealed) || sealed.size() <= kNonceSize + kTagSize) {
    return CQString();
  }
  const Key key = CurrentKey();
  const size_t cipherSize = sealed.size() - kNonceSize - kTagSize;
  std::string text(cipherSize, '\0');
  Context context(EVP_CIPHER_CTX_new());
  int written = 0;
  int finished = 0;
  // The final step compares the tag, so the tag must be set before it. The update has already
  // written unchecked text by then, which is why text is returned only after every step succeeds.
  if (!context ||
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1 ||
      EVP_DecryptUpdate(context.get(), reinterpret_cast<BYTE*>(text.data()), &written, sealed.data() + kNonceSize,
                        static_cast<int>(cipherSize)) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, sealed.data() + kNonceSize + cipherSize) !=
          1 ||
      EVP_DecryptFinal_ex(context.get(), reinterpret_cast<BYTE*>(text.data()) + written, &finished) != 1) {
    return CQString();
  }
  return CQString(text.c_str());
}

CQString DataEncrypter::DecryptStringWithQelvoSimple1(const CQString& encrypted) {
  const std::string form = encrypted.ToUtf8();
  return DecryptStringWithQelvoSimple1(
      ByteBuffer(reinterpret_cast<const BYTE*>(form.data()), static_cast<DWORD>(form.size())));
}
