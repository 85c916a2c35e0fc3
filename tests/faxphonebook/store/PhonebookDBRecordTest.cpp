// Entries and PhonebookRecords: widths, mailbox text, group brackets, and
// the narrow form's code page.
#include <gtest/gtest.h>

#include <cstring>

#include "outside/Brannel/CodePageConversion.h"
#include "tests/faxphonebook/store/StoreFixture.h"
#include "tests/support/ScopedEnvironment.h"

namespace storetest {
namespace {

class PhonebookDBRecordTest : public StoreFixture {
 protected:
  // Both entry forms are allocated once for each test. Tests clear an entry before filling it, so
  // nothing from an earlier conversion stays behind.
  PhonebookDBRecordTest() {
    Store().AllocEntry(&entry);
    Store().AllocEntryA(&entryA);
  }
  // The entries are freed through the store, which still exists here because the base destructor
  // releases it later.
  ~PhonebookDBRecordTest() override {
    Store().FreeEntry(&entry);
    Store().FreeEntryA(&entryA);
  }

  // A person record whose every text field holds as much of the text as
  // fits with its terminator.
  static PhonebookRecord Person(std::u16string_view text, DWORD mailbox = 0) {
    PhonebookRecord record{};
    auto put = [&](WCHAR* field, std::size_t width) {
      // Stopping at i + 1 < width leaves the last place as the zero from record{}. A field of
      // width 4 would take at most 3 characters.
      for (std::size_t i = 0; i + 1 < width && i < text.size(); ++i) field[i] = text[i];
    };
    // The id needs more than 16 bits so that the cut shows: 0x12345 becomes 0x2345 in the entry.
    record.id = 0x12345;
    put(record.name, std::size(record.name));
    put(record.fax, std::size(record.fax));
    put(record.organization, std::size(record.organization));
    put(record.phone, std::size(record.phone));
    put(record.email, std::size(record.email));
    record.mailbox = mailbox;
    record.kind = PHONEBOOK_KIND_PERSON;
    return record;
  }

  PhonebookEntry entry{};
  PhonebookEntryA entryA{};
};

TEST_F(PhonebookDBRecordTest, TextsAreCutToTheEntryWidths) {
  // 80 characters are more than the widest entry field takes, which is 59, so each text field is
  // cut.
  const std::u16string longText(80, u'x');
  Store().ClearEntry(&entry);
  Store().RecordToEntry(&entry, Person(longText));
  EXPECT_EQ(entry.id, 0x2345) << "the low 16 bits of the record id";
  EXPECT_EQ(std::u16string(entry.name).size(), 31u);
  EXPECT_EQ(std::u16string(entry.fax).size(), 46u);
  EXPECT_EQ(std::u16string(entry.extraFields[PHONEBOOK_EXTRA_ORGANIZATION]).size(), 59u);
  EXPECT_EQ(std::u16string(entry.extraFields[PHONEBOOK_EXTRA_PHONE]).size(), 46u);
  EXPECT_EQ(std::u16string(entry.extraFields[PHONEBOOK_EXTRA_EMAIL]).size(), 59u);

  Store().ClearEntryA(&entryA);
  Store().RecordToEntryA(&entryA, Person(longText));
  EXPECT_EQ(std::strlen(entryA.name), 31u) << "32 bytes with the terminator";
  EXPECT_EQ(std::strlen(entryA.fax), 46u) << "47 bytes";
  EXPECT_EQ(std::strlen(entryA.extraFields[PHONEBOOK_EXTRA_ORGANIZATION]), 59u) << "60 bytes";
  EXPECT_EQ(std::strlen(entryA.extraFields[PHONEBOOK_EXTRA_PHONE]), 46u);
  EXPECT_EQ(std::strlen(entryA.extraFields[PHONEBOOK_EXTRA_EMAIL]), 59u);
}

TEST_F(PhonebookDBRecordTest, TheMailboxIsThreeDigitsAndReadsBack) {
  // The text is padded to three digits, so 7 becomes "007", and longer numbers keep their first
  // three, so 1234 becomes "123" and reads back as 123. Zero means no mailbox: it gives an empty
  // text and reads back as 0.
  const struct {
    DWORD mailbox;
    const char16_t* text;
    DWORD readBack;
  } cases[] = {{7, u"007", 7}, {0, u"", 0}, {1234, u"123", 123}, {99, u"099", 99}};
  for (const auto& c : cases) {
    Store().ClearEntry(&entry);
    Store().RecordToEntry(&entry, Person(u"Anna", c.mailbox));
    EXPECT_EQ(std::u16string(entry.extraFields[PHONEBOOK_EXTRA_MAILBOX]), c.text) << c.mailbox;
    PhonebookRecordList records;
    Store().EntryToRecord(records, &entry);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->mailbox, c.readBack);
    EXPECT_EQ(records[0]->kind, PHONEBOOK_KIND_PERSON);
    // The entry holds just the low 16 bits, so the id that comes back is not the full one the
    // record started with.
    EXPECT_EQ(records[0]->id, 0x2345);
  }
}

TEST_F(PhonebookDBRecordTest, GroupsCarryTheirNameInBrackets) {
  Store().ClearEntry(&entry);
  entry.type = PHONEBOOK_ENTRY_GROUP;
  std::u16string name(u"Sales");
  std::copy(name.begin(), name.end(), entry.name);
  // A group has no fax. Text left in that field of the entry must not reach the record, whose fax
  // stays empty.
  std::u16string fax(u"should not travel");
  std::copy(fax.begin(), fax.end(), entry.fax);
  PhonebookRecordList records;
  Store().EntryToRecord(records, &entry);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(std::u16string(records[0]->name), u"[Sales]");
  EXPECT_EQ(records[0]->kind, PHONEBOOK_KIND_GROUP);
  EXPECT_EQ(records[0]->fax[0], 0);

  // A 31-character group name keeps its opening bracket and is cut.
  Store().ClearEntry(&entry);
  entry.type = PHONEBOOK_ENTRY_GROUP;
  // The name is filled to its last usable place. The opening bracket takes one of the 31
  // characters, so 30 letters remain and there is no room for the closing bracket.
  std::fill_n(entry.name, 31, u'g');
  Store().EntryToRecord(records, &entry);
  // EntryToRecord appends to the list, so the second group is at index 1 behind "[Sales]".
  EXPECT_EQ(std::u16string(records[1]->name), u"[" + std::u16string(30, u'g'));

  // Two record kinds count as groups. Kind 0 becomes a person just as the person kind does.
  for (DWORD kind : {PHONEBOOK_KIND_GROUP, PHONEBOOK_KIND_GROUP_OTHER, DWORD{0}, PHONEBOOK_KIND_PERSON}) {
    PhonebookRecord record = Person(u"[Team]");
    record.kind = kind;
    Store().ClearEntry(&entry);
    Store().RecordToEntry(&entry, record);
    EXPECT_EQ(entry.type, kind == PHONEBOOK_KIND_GROUP || kind == PHONEBOOK_KIND_GROUP_OTHER ? PHONEBOOK_ENTRY_GROUP
                                                                                          : PHONEBOOK_ENTRY_PERSON)
        << kind;
    // Taking the brackets off is the work of AddGroup, so code that turns a group record into an
    // entry still has them in the name.
    EXPECT_EQ(std::u16string(entry.name), u"[Team]") << "the brackets stay here";
  }
}

TEST_F(PhonebookDBRecordTest, ANarrowEntryTurnsCharactersTheCodePageLacksIntoQuestionMarks) {
  // Fixing the code page makes the result independent of the machine. The setting lasts until the
  // end of the test.
  testsupport::ScopedEnvironment codePage(brannel::ANSI_CODE_PAGE_VARIABLE, "1252");
  Store().ClearEntryA(&entryA);
  // Code page 1252 has no place for U+017C, so that becomes a question mark, while U+00E9 has one
  // and becomes the byte E9.
  Store().RecordToEntryA(&entryA, Person(u"\u017Cona Caf\u00E9"));
  EXPECT_STREQ(entryA.name, "?ona Caf\xE9");

  // And back: an old book's bytes become wide text.
  PhonebookRecordList records;
  Store().EntryToRecordA(records, &entryA);
  ASSERT_EQ(records.size(), 1u);
  // The accented letter survives the way there and back, but the replaced one is lost: the
  // question mark stays a question mark.
  EXPECT_EQ(std::u16string(records[0]->name), u"?ona Caf\u00E9");
}

TEST_F(PhonebookDBRecordTest, AnOldBookStoresWhatTheNarrowFormGivesIt) {
  testsupport::ScopedEnvironment codePage(brannel::ANSI_CODE_PAGE_VARIABLE, "1252");
  InstallLibrary(kFullLibrary);
  const std::u16string book = MakeOldBook("old.qpb");
  ASSERT_TRUE(Store().Open(book.c_str(), 0, 0));
  ASSERT_FALSE(Store().IsWideForm());
  Store().ClearEntryA(&entryA);
  Store().RecordToEntryA(&entryA, Person(u"\u017Cona"));
  // The loss happens in RecordToEntryA, before the book is involved, so what is stored and later
  // enumerated already has the question mark.
  ASSERT_EQ(Store().AddEntryA(&entryA, false), 0);
  PhonebookRecordList records;
  Store().SetSearchFilter(u"");
  Store().EnumerateEntries(records, true);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(std::u16string(records[0]->name), u"?ona");
}

}  // namespace
}  // namespace storetest
