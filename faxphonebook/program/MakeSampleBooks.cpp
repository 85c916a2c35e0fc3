// Makes the sample books of the build: "Sample.qpb2" (the new format) and
// "Sample.pb" (the older format, which Skelbo offers to convert), each with
// the same persons and two groups, in the folder given (Windows or native
// form). Run from the build's program folder, beside the store library.
#include <cstdio>
#include <filesystem>
#include <string>

#include "faxphonebook/files/BookFiles.h"
#include "faxphonebook/model/CPhonebook.h"
#include "outside/Brannel/CQString.h"
#include "platform/FileSystem.h"
#include "platform/TextConversion.h"

namespace {

struct SamplePerson {
  const char16_t* name;
  const char16_t* fax;
  const char16_t* organization;
};

constexpr SamplePerson kPersons[] = {
    {u"Ada Berg", u"+49 30 1234567", u"Berg & Partner"},
    {u"Bruno Keller", u"+41 44 555 01 02", u"Keller AG"},
    {u"Clara Ortiz", u"+34 91 555 0134", u"Ortiz Consultores"},
    {u"David Novak", u"+420 2 5555 0101", u"Novak s.r.o."},
    {u"Elif Demir", u"+90 212 555 0199", u"Demir Lojistik"},
    {u"Finn Larsen", u"+45 33 55 50 10", u"Larsen ApS"},
    {u"Greta Lind", u"+46 8 555 010 20", u"Lind Design"},
    {u"Hugo Martin", u"+33 1 55 50 10 20", u"Martin et Fils"},
    {u"Iris Vos", u"+31 20 555 0110", u"Vos BV"},
    {u"Jonas Weber", u"+49 89 5550 1122", u"Weber GmbH"},
    {u"Karin Sato", u"+81 3 5550 0123", u"Sato Trading"},
    {u"Leo Rossi", u"+39 06 5550 1234", u"Rossi S.p.A."},
};

struct SampleGroup {
  const char16_t* name;
  int firstMember;
  int memberCount;
};

constexpr SampleGroup kGroups[] = {{u"Sales", 0, 4}, {u"Suppliers", 6, 3}};

bool Fill(CPhonebook& book) {
  for (const SamplePerson& person : kPersons) {
    if (book.AddEntry(person.name, person.fax, person.organization, u"", u"", u"", false, false) != 0) return false;
  }
  for (const SampleGroup& group : kGroups) {
    CQString name(group.name);
    WORD id = 0;
    if (!book.Store().AddGroup(name, &id, false)) return false;
    for (int i = group.firstMember; i < group.firstMember + group.memberCount; ++i) {
      if (!book.Store().AddGroupMember(id, kPersons[i].name, kPersons[i].fax)) return false;
    }
  }
  return true;
}

bool MakeNewBook(const CQString& path) {
  CPhonebook book(nullptr);
  return book.Store().Create(path) && Fill(book);
}

// The older format is made by the library's narrow set, then filled through
// the store like any book of that format.
bool MakeOldBook(const CQString& path) {
  CPhonebook book(nullptr);
  return CreateOldFormatBook(book.Store(), path) && Fill(book);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeSampleBooks <folder>\n");
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  CQString folder(platform::Utf8ToUtf16(argv[1]).c_str());
  folder += u"\\";
  for (const char16_t* name : {u"Sample.qpb2", u"Sample.pb"}) DeleteFileW((folder + name).GetString());
  const bool made = MakeNewBook(folder + u"Sample.qpb2") && MakeOldBook(folder + u"Sample.pb");
  if (!made) std::fprintf(stderr, "MakeSampleBooks: the sample books could not be made in %s\n", argv[1]);
  return made ? 0 : 1;
}
