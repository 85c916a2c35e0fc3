#include "outside/Brannel/QuendalEncryption.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int KEY_SIZE = 32;
constexpr int IV_SIZE = 16;
constexpr int BLOCK_SIZE = 16;

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

// A digest of the password, to tell a stream continued under another one
// without keeping the password itself.
bool PasswordDigest(const std::string& utf8, std::array<BYTE, 32>& digest) {
  unsigned int size = 0;
  return EVP_Digest(utf8.data(), utf8.size(), digest.data(), &size, EVP_sha256(), nullptr) == 1 && size == 32;
}

void AppendBytes(ByteBuffer& out, const BYTE* bytes, int count) {
  if (count > 0) out.append(bytes, static_cast<DWORD>(count));
}

}  // namespace

struct QuendalEncryption::Stream {
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context;
  std::array<BYTE, 32> passwordDigest{};
  // A cipher call failed part-way: the stream cannot go on.
  bool broken = false;
  ~Stream() { OPENSSL_cleanse(passwordDigest.data(), passwordDigest.size()); }
};

QuendalEncryption::QuendalEncryption(bool fEmitHeaders, bool fSalted, DWORD dwMode)
    : m_fEmitHeaders(fEmitHeaders), m_fSalted(fSalted), m_dwMode(dwMode) {
  if (m_fSalted) DrawSalt();
}

QuendalEncryption::~QuendalEncryption() { OPENSSL_cleanse(m_salt.data(), m_salt.size()); }

bool QuendalEncryption::DrawSalt() {
  m_fSaltValid = RAND_bytes(m_salt.data(), static_cast<int>(m_salt.size())) == 1;
  return m_fSaltValid;
}

// A new stream under password: key and IV derived, cipher set up, header
// appended to out when asked. Null on failure, out unchanged.
std::unique_ptr<QuendalEncryption::Stream> QuendalEncryption::StartStream(const CQString& password,
                                                                          const std::array<BYTE, SALT_SIZE>& salt,
                                                                          bool fHeader, ByteBuffer& out) const {
  if (m_dwMode != MODE_AES_256_CBC_PBKDF2) return nullptr;
  if (m_fSalted && !m_fSaltValid) return nullptr;
  auto stream = std::make_unique<Stream>();
  std::string utf8 = password.ToUtf8();
  BYTE keyAndIv[KEY_SIZE + IV_SIZE];
  bool ok = PasswordDigest(utf8, stream->passwordDigest) &&
            PKCS5_PBKDF2_HMAC(utf8.data(), static_cast<int>(utf8.size()), m_fSalted ? salt.data() : nullptr,
                              m_fSalted ? static_cast<int>(salt.size()) : 0, static_cast<int>(PBKDF2_ITERATIONS),
                              EVP_sha256(), sizeof(keyAndIv), keyAndIv) == 1;
  OPENSSL_cleanse(utf8.data(), utf8.size());
  if (ok) {
    stream->context.reset(EVP_CIPHER_CTX_new());
    ok = stream->context != nullptr &&
         EVP_EncryptInit_ex(stream->context.get(), EVP_aes_256_cbc(), nullptr, keyAndIv, keyAndIv + KEY_SIZE) == 1;
  }
  OPENSSL_cleanse(keyAndIv, sizeof(keyAndIv));
  if (!ok) return nullptr;
  if (fHeader && m_fSalted) {
    out.append(reinterpret_cast<const BYTE*>(HEADER_MAGIC), 8);
    out.append(salt.data(), SALT_SIZE);
  }
  return stream;
}

bool QuendalEncryption::Begin(const CQString& password, ByteBuffer& out) {
  if (m_pStream) return false;
  m_pStream = StartStream(password, m_salt, m_fEmitHeaders, out);
  return m_pStream != nullptr;
}

bool QuendalEncryption::Update(const BYTE* bytes, DWORD count, ByteBuffer& out) {
  if (!m_pStream || m_pStream->broken) return false;
  if (count == 0) return true;
  if (bytes == nullptr) return false;
  // The cipher hands out at most the input and one block more.
  std::vector<BYTE> cipher(static_cast<std::size_t>(count) + BLOCK_SIZE);
  int written = 0;
  // EVP takes an int count: feed large inputs in pieces.
  DWORD done = 0;
  std::size_t outAt = 0;
  while (done < count) {
    const int piece = static_cast<int>(std::min<DWORD>(count - done, 1u << 30));
    if (EVP_EncryptUpdate(m_pStream->context.get(), cipher.data() + outAt, &written, bytes + done, piece) != 1) {
      m_pStream->broken = true;
      return false;
    }
    outAt += static_cast<std::size_t>(written);
    done += static_cast<DWORD>(piece);
  }
  AppendBytes(out, cipher.data(), static_cast<int>(outAt));
  return true;
}

bool QuendalEncryption::Finalise(ByteBuffer& out) {
  if (!m_pStream || m_pStream->broken) return false;
  BYTE last[BLOCK_SIZE];
  int written = 0;
  if (EVP_EncryptFinal_ex(m_pStream->context.get(), last, &written) != 1) {
    m_pStream->broken = true;
    return false;
  }
  AppendBytes(out, last, written);
  m_pStream.reset();
  // The next stream gets a salt of its own.
  if (m_fSalted) DrawSalt();
  return true;
}

bool QuendalEncryption::EncryptByteBuffer(const BYTE* bytes, DWORD count, ByteBuffer& out, const CQString& password,
                                          bool fFinal) {
  if (count > 0 && bytes == nullptr) return false;
  ByteBuffer produced;
  const bool begunHere = !m_pStream;
  if (begunHere) {
    if (!Begin(password, produced)) return false;
  } else {
    if (m_pStream->broken) return false;
    std::array<BYTE, 32> digest{};
    std::string utf8 = password.ToUtf8();
    const bool same = PasswordDigest(utf8, digest) && digest == m_pStream->passwordDigest;
    OPENSSL_cleanse(utf8.data(), utf8.size());
    if (!same) return false;
  }
  if (!Update(bytes, count, produced) || (fFinal && !Finalise(produced))) {
    // Nothing of this call leaves. A stream begun here is dropped again;
    // one that had already handed out cipher text cannot go on.
    if (begunHere) {
      m_pStream.reset();
    } else if (m_pStream) {
      m_pStream->broken = true;
    }
    return false;
  }
  out.append(produced);
  return true;
}

ByteBuffer QuendalEncryption::EncryptString(const CQString& password, const CQString& text) {
  ByteBuffer out;
  // A stream of its own, always salted (a fresh salt) and with the header.
  QuendalEncryption single(true, true, m_dwMode);
  std::string utf8 = text.ToUtf8();
  const bool ok = single.EncryptByteBuffer(reinterpret_cast<const BYTE*>(utf8.data()), static_cast<DWORD>(utf8.size()),
                                           out, password, true);
  OPENSSL_cleanse(utf8.data(), utf8.size());
  if (!ok) out.clear();
  return out;
}

bool QuendalEncryption::GetSaltValueUsedForEncryption(ByteBuffer& out) const {
  out.clear();
  if (!m_fSalted || !m_fSaltValid) return false;
  out.setWithLpbyte(m_salt.data(), SALT_SIZE);
  return true;
}
