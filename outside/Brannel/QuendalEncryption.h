// QuendalEncryption: the cipher of encrypted job bodies and of the secrets
// a job ticket carries (QuendalEncryptionFraming.md gives the bytes and the
// command that decrypts them).
//
// Mode 1 is AES-256-CBC with PKCS#7 padding; key and IV (32 + 16 bytes)
// come from PBKDF2-HMAC-SHA256 over the password's UTF-8 bytes, 10000
// iterations, with an 8-byte random salt. With the header switch on, a
// stream's output starts with "Salted__" and the salt; off, the stream is
// the cipher text alone and the salt travels apart (GetSaltValueUsedForEncryption).
//
// A body is encrypted as one stream, fed in parts as it arrives: Update
// takes any number of bytes and hands out every whole block it can, so no
// more than 15 bytes of clear text stay inside the object; Finalise pads
// and ends the stream. After a stream ends the object draws a new salt for
// the next one, so no two streams share key and IV; GetSalt... answers the
// salt of the stream in progress, or of the next one when none is.
//
// Failure: a mode other than 1, an object whose salt could not be drawn,
// an OpenSSL failure, or a stream continued under another password fails
// the call (false) and hands out nothing. Key material is wiped when a
// stream ends and when the object goes; passwords are never traced.
//
// Concurrency: one object is used by one thread at a time.
#pragma once

#include <array>
#include <memory>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class QuendalEncryption {
 public:
  static constexpr DWORD MODE_AES_256_CBC_PBKDF2 = 1;
  static constexpr DWORD SALT_SIZE = 8;
  static constexpr DWORD PBKDF2_ITERATIONS = 10000;
  // The magic that starts output with the header switch on.
  static constexpr char HEADER_MAGIC[] = "Salted__";
  static constexpr DWORD HEADER_SIZE = 8 + SALT_SIZE;

  // fEmitHeaders is the header switch; fSalted false derives the key
  // without a salt (no salt in the header either); dwMode selects the
  // cipher. The salt is drawn here.
  QuendalEncryption(bool fEmitHeaders, bool fSalted, DWORD dwMode);
  ~QuendalEncryption();
  QuendalEncryption(const QuendalEncryption&) = delete;
  QuendalEncryption& operator=(const QuendalEncryption&) = delete;

  // The header switch. It counts when a stream starts; a change in the
  // middle of a stream applies to the next one.
  void SetEmitHeaders(bool fEmitHeaders) { m_fEmitHeaders = fEmitHeaders; }
  bool GetEmitHeaders() const { return m_fEmitHeaders; }

  // Appends to out the cipher output for the next count bytes of the body
  // (out may stay unchanged while the cipher gathers a block); with fFinal
  // the stream ends after them. The first call of a stream fixes its
  // password. False on failure, out unchanged.
  bool EncryptByteBuffer(const BYTE* bytes, DWORD count, ByteBuffer& out, const CQString& password, bool fFinal);

  // The streaming form: Begin fixes the password (and, with the header
  // switch on, appends the header to out); Update appends whole blocks;
  // Finalise appends the padded last block and ends the stream. Update and
  // Finalise fail outside a stream; Begin fails inside one.
  bool Begin(const CQString& password, ByteBuffer& out);
  bool Update(const BYTE* bytes, DWORD count, ByteBuffer& out);
  bool Finalise(ByteBuffer& out);
  bool IsStreamOpen() const { return m_pStream != nullptr; }

  // The text's UTF-8 bytes encrypted under password as one stream of its
  // own, always with the header and a fresh salt, so that it decrypts
  // without anything else; empty on failure. Leaves a body stream alone.
  ByteBuffer EncryptString(const CQString& password, const CQString& text);

  // The 8 salt bytes into out (replacing its content); false, out emptied,
  // for an unsalted object or one without a salt.
  bool GetSaltValueUsedForEncryption(ByteBuffer& out) const;

 private:
  struct Stream;
  bool DrawSalt();
  std::unique_ptr<Stream> StartStream(const CQString& password, const std::array<BYTE, SALT_SIZE>& salt,
                                      bool fHeader, ByteBuffer& out) const;

  bool m_fEmitHeaders;
  bool m_fSalted;
  DWORD m_dwMode;
  bool m_fSaltValid = false;
  std::array<BYTE, SALT_SIZE> m_salt{};
  std::unique_ptr<Stream> m_pStream;
};
