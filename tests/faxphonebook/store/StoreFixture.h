// A fixture for PhonebookDB's tests: a temporary machine directory, a
// program folder holding the store library of the test's choice (the real
// one, a build with one set or none, or the misbehaving stub) as
// Drommel.dll, the store's texts with recognisable wording, its dialogs
// registered, and the modal script that answers its boxes.
#pragma once

#include <memory>
#include <string>

#include "faxphonebook/store/ModuleFilePath.h"
#include "faxphonebook/store/PhonebookDB.h"
#include "tests/platform/ui/support/UiTestSupport.h"
#include "tests/support/DrommelLibrary.h"
#include "tests/support/TempMachineDirectory.h"

namespace storetest {

// The builds of the store library the tests install.
inline constexpr const char* kFullLibrary = "Drommel.dll";
inline constexpr const char* kWideOnlyLibrary = "DrommelWideOnly.dll";
inline constexpr const char* kNarrowOnlyLibrary = "DrommelNarrowOnly.dll";
inline constexpr const char* kNoSetLibrary = "DrommelNoSet.dll";
inline constexpr const char* kStubLibrary = "StubDrommel.dll";

class StoreFixture : public uitest::UiTest {
 protected:
  StoreFixture();
  ~StoreFixture() override;

  // Puts the built library into the program folder as Drommel.dll.
  void InstallLibrary(const char* builtFile);
  // A PhonebookDB made now (after the library is in place).
  PhonebookDB& Store();

  // Books made with the real library, closed: a new large book, a new small
  // one (version bytes 2 and 1) and an old one, each with the persons given.
  std::u16string MakeNewBook(const std::string& name, const std::vector<std::u16string>& persons = {});
  std::u16string MakeSmallNewBook(const std::string& name);
  std::u16string MakeOldBook(const std::string& name, const std::vector<std::string>& persons = {});
  // Adds a group of these persons (each with fax 100) to a closed book, in
  // either form, through a PhonebookDB of its own; returns the group's id.
  WORD AddGroupToBook(const std::u16string& path, const char16_t* group,
                      const std::vector<std::u16string>& members = {});

  // The names in the folder "books" below the machine directory, sorted.
  std::vector<std::string> BookFolderNames() const;

  // Expects the store's message dialog and answers it; checks holds the
  // dialog's caption and message.
  void ExpectMessageDialog(std::u16string caption, std::u16string message);

  testsupport::TempMachineDirectory machine;
  std::unique_ptr<ScopedModuleFilePathOverride> programPath;
  std::unique_ptr<PhonebookDB> store;
};

}  // namespace storetest
