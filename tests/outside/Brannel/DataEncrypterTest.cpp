// Protected values: they decrypt to what was encrypted, every encryption
// looks different, an altered or foreign form gives nothing, and the key is
// the machine's setting with the built-in key in its absence.
#include "outside/Brannel/DataEncrypter.h"

#include <gtest/gtest.h>

#include <string>

#include "outside/Brannel/Base64.h"
#include "outside/Brannel/RegistryKey.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

std::string AsText(const ByteBuffer& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.getLpbyte()), bytes.size());
}

ByteBuffer FromText(const std::string& text) {
  return ByteBuffer(reinterpret_cast<const BYTE*>(text.data()), static_cast<DWORD>(text.size()));
}

void SetKeySetting(const ByteBuffer& key) {
  RegistryKey setting;
  ASSERT_TRUE(setting.CreateRegistryKey(HKEY_LOCAL_MACHINE, CQString(DataEncrypter::KEY_SETTING_KEY)));
  ASSERT_EQ(setting.SetBytesValue(CQString(DataEncrypter::KEY_SETTING_VALUE), key), ERROR_SUCCESS);
}

TEST(DataEncrypter, ProtectedValuesDecryptToTheInput) {
  testsupport::TempMachineDirectory machine;
  for (const char16_t* secret : {u"1", u"account-4711", u"Zażółć gęślą jaźń €", u"\U0001F511 key", u"a\"b\r\n"}) {
    const ByteBuffer form = DataEncrypter::EncryptStringWithQelvoSimple1(CQString(secret));
    ASSERT_FALSE(form.isEmpty());
    const std::string text = AsText(form);
    // A secret as short as "1" may turn up in the encoded text by chance, so only longer ones are
    // searched for.
    if (CQString(secret).GetLength() >= 4) {
      EXPECT_EQ(text.find(CQString(secret).ToUtf8()), std::string::npos) << "never in the clear";
    }
    for (char c : text) EXPECT_TRUE(c > 0x20 && c < 0x7F) << "printable ASCII only";
    EXPECT_EQ(DataEncrypter::DecryptStringWithQelvoSimple1(form), CQString(secret));
    // The form has no zero byte, so it survives the way through c_str, and both overloads must
    // agree.
    EXPECT_EQ(DataEncrypter::DecryptStringWithQelvoSimple1(CQString(text.c_str())), CQString(secret));
  }
  // Empty input gives an empty result both ways, without prefix or nonce.
  EXPECT_TRUE(DataEncrypter::EncryptStringWithQelvoSimple1(CQString()).isEmpty());
  EXPECT_TRUE(DataEncrypter::DecryptStringWithQelvoSimple1(ByteBuffer()).IsEmpty());
  const ByteBuffer once = DataEncrypter::EncryptStringWithQelvoSimple1(CQString(u"same"));
  const ByteBuffer twice = DataEncrypter::EncryptStringWithQelvoSimple1(CQString(u"same"));
  EXPECT_NE(AsText(once), AsText(twice)) << "a fresh nonce every time";
}

TEST(DataEncrypter, AlteredOrForeignFormsGiveNothing) {
  testsupport::TempMachineDirectory machine;
  const std::string form = AsText(DataEncrypter::EncryptStringWithQelvoSimple1(CQString(u"secret")));
  std::string flipped = form;
  // Index 10 lies behind the four-character prefix, and choosing between A and B makes sure that
  // the character really changes.
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  // The zero is added as a counted string, because appending "\0" as a literal would add nothing.
  std::string withZero = form + std::string(1, '\0') + "trailing";
  // Each form breaks one thing: a changed character, four characters cut from the end or the start
  // of the body, another prefix, an empty body, characters outside Base64, or no prefix at all.
  const std::string cases[] = {
      flipped,
      form.substr(0, form.size() - 4),
      "QS1:" + form.substr(8),
      "QS2:" + form.substr(4),
      "QS1:",
      "QS1:%%%%",
      "secret",
  };
  for (const std::string& altered : cases) {
    EXPECT_TRUE(DataEncrypter::DecryptStringWithQelvoSimple1(FromText(altered)).IsEmpty()) << altered;
  }
  EXPECT_EQ(DataEncrypter::DecryptStringWithQelvoSimple1(FromText(withZero)), CQString(u"secret"))
      << "read up to the zero byte";
}

TEST(DataEncrypter, TheKeyIsTheMachineSetting) {
  testsupport::TempMachineDirectory machine;
  const ByteBuffer withBuiltIn = DataEncrypter::EncryptStringWithQelvoSimple1(CQString(u"secret"));

  std::string ownKey(DataEncrypter::KEY_SIZE, 'k');
  SetKeySetting(FromText(ownKey));
  // The changed setting must take effect within the running process, so a key remembered from the
  // first encryption would fail the checks below.
  const ByteBuffer withOwn = DataEncrypter::EncryptStringWithQelvoSimple1(CQString(u"secret"));
  EXPECT_EQ(DataEncrypter::DecryptStringWithQelvoSimple1(withOwn), CQString(u"secret"));
  EXPECT_TRUE(DataEncrypter::DecryptStringWithQelvoSimple1(withBuiltIn).IsEmpty()) << "another key";

  SetKeySetting(FromText("short key"));  // not a key: the built-in one holds
  EXPECT_EQ(DataEncrypter::DecryptStringWithQelvoSimple1(withBuiltIn), CQString(u"secret"));
  EXPECT_TRUE(DataEncrypter::DecryptStringWithQelvoSimple1(withOwn).IsEmpty());
}

TEST(Base64, EncodesAndDecodesTheStandardAlphabet) {
  // Lengths 0 to 6 go through the padding twice: one byte left over gives ==, two give =. The last
  // row splits into the six-bit values 62, 63, 62, 63, which reach both symbols of the alphabet.
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\xfb\xff\xbf", 3), "+/+/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64::Encode(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size()), c.text);
    std::vector<BYTE> decoded;
    ASSERT_TRUE(Base64::Decode(c.text, decoded)) << c.text;
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.bytes);
  }
  std::vector<BYTE> decoded;
  // One character carries six bits, less than a byte, so Z=== is refused; the others have a wrong
  // length, padding before the end or a foreign character.
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!A==", "=Zm9"}) {
    EXPECT_FALSE(Base64::Decode(bad, decoded)) << bad;
    // Zm9v!A== starts with a valid group, so this also shows that no partial result is left.
    EXPECT_TRUE(decoded.empty());
  }
}

}  // namespace
