// Decrypts a job body with the real `openssl enc -d`, as a device or an
// administrator would, so that tests check the cipher output against an
// independent implementation rather than against our own code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace testsupport {

// The openssl program the tests run.
inline constexpr const char* OPENSSL_PROGRAM = "/usr/bin/openssl";

// `openssl enc -d -aes-256-cbc -pbkdf2 -iter 10000 -md sha256 -pass
// pass:<password>` over cipher, with `-S <saltHex>` when saltHex is given
// (the form without header). The clear bytes, or nothing when openssl
// fails (its error output then goes to the test log).
std::optional<std::vector<BYTE>> OpensslDecrypt(const std::vector<BYTE>& cipher, const std::string& password,
                                                const std::optional<std::string>& saltHex = std::nullopt);

// The same decryption in this process through OpenSSL's EVP calls, for
// property tests that decrypt thousands of bodies: the salt from the
// "Salted__" header, or saltHex's bytes when given.
std::optional<std::vector<BYTE>> DecryptInProcess(const std::vector<BYTE>& cipher, const std::string& password,
                                                  const std::optional<std::vector<BYTE>>& salt = std::nullopt);

// Lower-case hex of bytes.
std::string HexOf(const BYTE* bytes, std::size_t count);

}  // namespace testsupport
