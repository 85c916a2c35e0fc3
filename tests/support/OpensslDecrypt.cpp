/*
 * Decrypts AES-256-CBC data whose key comes from a password by PBKDF2 with SHA-256 and 10000
 * rounds, by two separate routes. OpensslDecrypt hands the data to the openssl program through
 * files in a temporary folder, and DecryptInProcess makes the same steps with library calls. Both
 * take an optional salt, as hex text or as bytes, and answer nothing on failure.
 */
#include "tests/support/OpensslDecrypt.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <iostream>

#include "tests/support/ChildProcess.h"
#include "tests/support/TestFiles.h"

namespace testsupport {

std::string HexOf(const BYTE* bytes, std::size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // The high half comes first, so 0x3A gives "3a".
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0xF];
  }
  return text;
}

std::optional<std::vector<BYTE>> OpensslDecrypt(const std::vector<BYTE>& cipher, const std::string& password,
                                                const std::optional<std::string>& saltHex) {
  // An array rather than a pointer to a literal, because mkdtemp writes the chosen name into it.
  char pattern[] = "/tmp/openssl-decrypt-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return std::nullopt;
  const std::filesystem::path folder(pattern);
  const std::filesystem::path input = folder / "body.enc";
  const std::filesystem::path output = folder / "body.clear";
  WriteWholeFile(input, cipher);
  std::vector<std::string> arguments = {"enc", "-d", "-aes-256-cbc", "-pbkdf2", "-iter", "10000",
                                        "-md", "sha256", "-pass", "pass:" + password, "-in", input.string(),
                                        "-out", output.string()};
  // Without -S the program takes the salt from the header of the data.
  if (saltHex) {
    arguments.push_back("-S");
    arguments.push_back(*saltHex);
  }
  ChildProcess openssl(OPENSSL_PROGRAM, arguments);
  const int code = openssl.Wait();
  std::optional<std::vector<BYTE>> clear;
  if (code == 0) {
    // The clear text must be read before the folder is removed below.
    clear = ReadFileBytes(output);
  } else {
    std::cerr << "openssl enc -d failed (" << code << "): " << openssl.Errors() << "\n";
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return clear;
}

std::optional<std::vector<BYTE>> DecryptInProcess(const std::vector<BYTE>& cipher, const std::string& password,
                                                  const std::optional<std::vector<BYTE>>& salt) {
  std::vector<BYTE> saltBytes;
  std::size_t start = 0;
  if (salt) {
    saltBytes = *salt;
  } else {
    // The header is 8 bytes of "Salted__" and 8 of salt, so the cipher blocks start at 16.
    if (cipher.size() < 16 || std::memcmp(cipher.data(), "Salted__", 8) != 0) return std::nullopt;
    saltBytes.assign(cipher.begin() + 8, cipher.begin() + 16);
    start = 16;
  }
  // One derivation gives both parts: bytes 0 to 31 are the key, 32 to 47 the initial vector.
  unsigned char keyAndIv[48];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), saltBytes.data(),
                        static_cast<int>(saltBytes.size()), 10000, EVP_sha256(), sizeof(keyAndIv), keyAndIv) != 1) {
    return std::nullopt;
  }
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  // Leaves room beyond the cipher's length, as a decrypt update may need up to one block more than
  // its input.
  std::vector<BYTE> clear(cipher.size() + 32);
  int first = 0;
  int last = 0;
  // The steps run in order and stop at the first failure. The update holds back the last block
  // until the final call has checked its padding: 20 bytes of text in 32 of cipher come out as 16,
  // then 4. Bad padding, the usual result of a wrong password, fails here.
  const bool ok =
      context != nullptr && EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, keyAndIv, keyAndIv + 32) == 1 &&
      EVP_DecryptUpdate(context, clear.data(), &first, cipher.data() + start, static_cast<int>(cipher.size() - start)) ==
          1 &&
      EVP_DecryptFinal_ex(context, clear.data() + first, &last) == 1;
  // Freeing a null context does nothing, so this one call serves success and each failure above.
  EVP_CIPHER_CTX_free(context);
  if (!ok) return std::nullopt;
  clear.resize(static_cast<std::size_t>(first + last));
  return clear;
}

}  // namespace testsupport
