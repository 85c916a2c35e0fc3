/*
 * Exercises the printer side of the spooler API against printers whose definitions lie in a
 * temporary machine directory. Before a test body runs, the fixture adds one printer, so lookups
 * and folder counts start from one. Handles from Open go on a list that TearDown closes, and Info
 * does the usual two calls: ask for the size, then fetch. Forced refusals are state of the whole
 * process, so TearDown clears them lest they reach the next test. Printer data begins as the
 * definition's own and gets its own file once it is changed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/MachineDirectory.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// Tests repeat this name as a literal, in other letter cases and as the name of the printer's
// folder, so those places must change with it.
constexpr const char16_t* kPrinter = u"Qelvo Office Colour";

class SpoolerPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter)); }
  // Runs before the members are destroyed, so the handles are closed while the machine directory
  // still exists. A test that closes a handle itself must first take it off the list.
  void TearDown() override {
    for (HANDLE handle : handles) ClosePrinter(handle);
    platform::SpoolerFailures::ClearAll();
  }

  // With access 0 the call passes no defaults at all, which gives a handle with plain use rights.
  // A failed open is recorded but doesn't end the test, so a caller that depends on the handle
  // must assert it. Handles that did open are closed by TearDown.
  HANDLE Open(const char16_t* name, DWORD access = 0) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE handle = nullptr;
    EXPECT_TRUE(OpenPrinterW(name, &handle, access ? &defaults : nullptr)) << GetLastError();
    if (handle) handles.push_back(handle);
    return handle;
  }

  // T can't be deduced and must be named by the caller; it serves only to check that the reported
  // size covers at least the fixed structure. The strings follow in the same buffer and the
  // structure points at them, so the caller must keep the returned vector alive while reading.
  template <typename T>
  std::vector<BYTE> Info(HANDLE printer, DWORD level) {
    DWORD needed = 0;
    EXPECT_FALSE(GetPrinterW(printer, level, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_GE(needed, sizeof(T));
    std::vector<BYTE> buffer(needed);
    EXPECT_TRUE(GetPrinterW(printer, level, buffer.data(), needed, &needed));
    return buffer;
  }

  // Being a member, the directory exists before SetUp writes the first definition into it.
  testsupport::TempMachineDirectory machine;
  std::vector<HANDLE> handles;
};

using testsupport::WideTextBytes;

TEST_F(SpoolerPrinterTest, OpensByNameWithoutCaseAndDescribesThePrinter) {
  // The name asked for differs from the defined one in case alone; the description below must
  // still give the spelling of the definition.
  HANDLE printer = Open(u"qelvo OFFICE colour");
  ASSERT_NE(printer, nullptr);
  std::vector<BYTE> buffer = Info<PRINTER_INFO_2W>(printer, 2);
  const auto& info = *reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  EXPECT_EQ(std::u16string(info.pPrinterName), kPrinter);
  EXPECT_EQ(std::u16string(info.pPortName), u"IP_10.0.0.20");
  EXPECT_EQ(std::u16string(info.pDriverName), u"Qelvo Universal PS");
  EXPECT_EQ(std::u16string(info.pDatatype), u"RAW");
  EXPECT_EQ(info.pServerName, nullptr);
  EXPECT_EQ(info.pDevMode, nullptr);
  EXPECT_EQ(info.Attributes, PRINTER_ATTRIBUTE_LOCAL);
  EXPECT_EQ(info.cJobs, 0u);

  // Assigning to buffer releases the memory that info refers to, so the level 2 checks have to
  // come before this line.
  buffer = Info<PRINTER_INFO_1W>(printer, 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data())->pName), kPrinter);
  DWORD needed = 0;
  // A real buffer is passed here, so the refusal concerns the level itself and is not an answer to
  // a question about size.
  EXPECT_FALSE(GetPrinterW(printer, 5, buffer.data(), static_cast<DWORD>(buffer.size()), &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

TEST_F(SpoolerPrinterTest, UnknownPrintersAndStaleHandlesAreRefused) {
  // Starts as a non-null value so that the check below proves a failed open resets the caller's
  // handle to null.
  HANDLE handle = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(OpenPrinterW(u"No Such Printer", &handle, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(handle, nullptr);
  // A printer whose definition lacks its port and driver is reported, not ignored.
  machine.WriteFile("printers/Half Made/printer.def", "[Printer]\nName = Half Made\n");
  EXPECT_FALSE(OpenPrinterW(u"Half Made", &handle, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);

  HANDLE printer = Open(kPrinter);
  // The handle is closed by hand next, so it leaves the list first; otherwise TearDown would close
  // it once more.
  handles.clear();
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DWORD needed = 0;
  // The printer data calls return their error code directly, unlike GetPrinterW and OpenPrinterW,
  // which leave it in GetLastError.
  EXPECT_EQ(GetPrinterDataW(printer, u"qUPDCurrentModel", nullptr, nullptr, 0, &needed), ERROR_INVALID_HANDLE);
}

TEST_F(SpoolerPrinterTest, PrinterNamesWithPathCharactersStayInsideTheirFolder) {
  // Each name would lead out of its folder, or into a nested one, if it were used as a path
  // unchanged. The last is the usual percent form of "..": an encoding that wrote dots that way
  // but left the percent sign alone would put both names in one folder.
  const char16_t* names[] = {u"../../outside", u"..", u"a/b\\c", u"x/../../../y", u"/etc", u"%2E%2E"};
  for (const char16_t* name : names) {
    SCOPED_TRACE(platform::EncodeNameComponent(name));
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(name));
    HANDLE printer = Open(name, PRINTER_ALL_ACCESS);
    ASSERT_NE(printer, nullptr);
    // Writing a value and starting a job make the spooler create its files for this printer too,
    // so the folder checks after the loop cover more than the definition.
    DWORD one = 1;
    EXPECT_EQ(SetPrinterDataW(printer, u"Written", REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
    DOC_INFO_1W doc{nullptr, nullptr, nullptr};
    EXPECT_NE(StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
    EXPECT_TRUE(EndDocPrinter(printer));
    std::vector<BYTE> buffer = Info<PRINTER_INFO_2W>(printer, 2);
    EXPECT_EQ(std::u16string(reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data())->pPrinterName), name);
  }
  // Every printer folder is one level below printers/, and nothing was made
  // beside the machine directory's own folders.
  std::set<std::string> printerFolders;
  for (const auto& entry : std::filesystem::directory_iterator(platform::PrintersFolder())) {
    EXPECT_TRUE(entry.is_directory());
    EXPECT_TRUE(std::filesystem::exists(entry.path() / "printer.def"));
    printerFolders.insert(entry.path().filename().string());
  }
  // Six names plus the fixture's own printer make seven folders. Two names sharing one folder
  // would leave the set short.
  EXPECT_EQ(printerFolders.size(), std::size(names) + 1);
  for (const auto& entry : std::filesystem::directory_iterator(machine.Root())) {
    std::string top = entry.path().filename().string();
    EXPECT_TRUE(top == "printers" || top == "spool") << top;
  }
  // Taken literally from printers/, "../../outside" climbs past the root to its parent, and
  // "x/../../../y" goes into x, then up three levels to that same parent. These are the two places
  // where such files would appear.
  EXPECT_FALSE(std::filesystem::exists(machine.Root().parent_path() / "outside"));
  EXPECT_FALSE(std::filesystem::exists(machine.Root().parent_path() / "y"));

  // Control characters have no place in a printer name.
  platform::PrinterDefinition broken = testsupport::TestPrinterDefinition(u"line\nbreak");
  EXPECT_EQ(platform::WritePrinterDefinition(broken), ERROR_INVALID_PRINTER_NAME);
}

TEST_F(SpoolerPrinterTest, PrinterDataStartsFromTheDefinitionAndKeepsChanges) {
  HANDLE printer = Open(kPrinter, PRINTER_ALL_ACCESS);
  std::vector<BYTE> model = WideTextBytes(u"Qelvo Colour Office 4500");

  // Both reads reach "PrinterDriverData"; names compare without case.
  DWORD type = 0;
  DWORD needed = 0;
  // With no buffer the call reports the size in needed and answers ERROR_MORE_DATA, where
  // GetPrinterW uses ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetPrinterDataW(printer, u"qUPDCurrentModel", &type, nullptr, 0, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, model.size());
  std::vector<BYTE> buffer(needed);
  EXPECT_EQ(GetPrinterDataExW(printer, u"printerdriverdata", u"QUPDCURRENTMODEL", &type, buffer.data(), needed,
                              &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(buffer, model);
  EXPECT_EQ(GetPrinterDataW(printer, u"QWorkflowDLL", &type, buffer.data(), needed, &needed), ERROR_FILE_NOT_FOUND);
  // Reading, even of a missing value, must not create the data file; the first write below does.
  EXPECT_FALSE(std::filesystem::exists(platform::PrintersFolder() / "Qelvo Office Colour" / "data.hive"));

  DWORD workflow = 2;
  // This call takes no key name. The value is read back below under "PrinterDriverData", which
  // shows where it was stored.
  EXPECT_EQ(SetPrinterDataW(printer, u"QWorkflowDLL", REG_DWORD, reinterpret_cast<BYTE*>(&workflow), 4),
            ERROR_SUCCESS);
  std::vector<BYTE> blob(5000, 0x7E);
  EXPECT_EQ(SetPrinterDataExW(printer, u"PrinterDriverData\\Caches", u"QPaperCaps", REG_BINARY, blob.data(),
                              static_cast<DWORD>(blob.size())),
            ERROR_SUCCESS);
  EXPECT_TRUE(std::filesystem::exists(platform::PrintersFolder() / "Qelvo Office Colour" / "data.hive"));

  // Another handle, and another process, see the changes and the first contents.
  HANDLE other = Open(kPrinter);
  DWORD read = 0;
  EXPECT_EQ(GetPrinterDataExW(other, u"PrinterDriverData", u"qworkflowdll", &type, reinterpret_cast<BYTE*>(&read), 4,
                              &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(read, 2u);
  // Zeroed and set to the full 5000 bytes, so the comparison proves that the whole blob came back
  // and nothing is left from the earlier read.
  buffer.assign(blob.size(), 0);
  EXPECT_EQ(GetPrinterDataExW(other, u"PrinterDriverData\\caches", u"QPaperCaps", &type, buffer.data(),
                              static_cast<DWORD>(buffer.size()), &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(buffer, blob);
  // The peer opens the printer in a process of its own, so it can learn of the change only through
  // the machine directory. REG_DWORD is type 4, and the value 2 is printed as its four bytes,
  // lowest first: 02000000.
  testsupport::ChildProcess peer(testsupport::BuildBinDirectory() / "RegistryPeer",
                                 {"printer-data", "QELVO OFFICE COLOUR", "PrinterDriverData", "QWorkflowDLL"});
  ASSERT_EQ(peer.Wait(), 0) << peer.Errors();
  EXPECT_EQ(peer.Output(), "type=4 data=02000000\n");
  // The first write must carry the definition's values along; this one was not touched and has to
  // be found still.
  EXPECT_EQ(GetPrinterDataW(other, u"qUPDCurrentModel", &type, nullptr, 0, &needed), ERROR_MORE_DATA);

  // Deleting works once. The second try finds nothing, and the other handle, opened before the
  // deletion, no longer sees the value either.
  EXPECT_EQ(DeletePrinterDataW(printer, u"QWorkflowDLL"), ERROR_SUCCESS);
  EXPECT_EQ(DeletePrinterDataW(printer, u"QWorkflowDLL"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrinterDataW(other, u"QWorkflowDLL", &type, nullptr, 0, &needed), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrinterDataExW(other, u"NoSuchKey", u"x", &type, nullptr, 0, &needed), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrinterDataExW(other, u"", u"x", &type, nullptr, 0, &needed), ERROR_INVALID_PARAMETER);
}

// Until printer data is first changed it is the definition's: an open handle
// sees a definition edited meanwhile.
TEST_F(SpoolerPrinterTest, UnchangedPrinterDataFollowsTheDefinition) {
  HANDLE printer = Open(kPrinter);
  // Reads into a buffer larger than the text and trims it to the reported size, so that comparing
  // vectors compares length as well as contents.
  auto model = [&] {
    DWORD type = 0;
    DWORD needed = 0;
    std::vector<BYTE> buffer(256);
    EXPECT_EQ(GetPrinterDataW(printer, u"qUPDCurrentModel", &type, buffer.data(), static_cast<DWORD>(buffer.size()),
                              &needed),
              ERROR_SUCCESS);
    buffer.resize(needed);
    return buffer;
  };
  EXPECT_EQ(model(), WideTextBytes(u"Qelvo Colour Office 4500"));
  // A second read through the same handle gives any copy kept from the first a chance to be used
  // before the definition changes.
  EXPECT_EQ(model(), WideTextBytes(u"Qelvo Colour Office 4500"));

  platform::PrinterDefinition edited = testsupport::TestPrinterDefinition(kPrinter);
  // Relies on the test definition holding a "PrinterDriverData" key, since the result is used
  // without a check.
  edited.printerData.FindSubkey(u"PrinterDriverData")
      ->SetValue(u"qUPDCurrentModel", REG_SZ, WideTextBytes(u"Qelvo Colour Office 4501"));
  // Adding a printer under an existing name replaces its definition while the handle stays open.
  testsupport::AddPrinter(edited);
  EXPECT_EQ(model(), WideTextBytes(u"Qelvo Colour Office 4501"));
}

TEST_F(SpoolerPrinterTest, ChangingPrinterDataNeedsAdministerAccess) {
  // Rights belong to the handle and not to the printer: both handles name the same printer, and
  // one is refused what the other may do.
  HANDLE user = Open(kPrinter);  // PRINTER_ACCESS_USE
  HANDLE admin = Open(kPrinter, PRINTER_ACCESS_ADMINISTER);
  DWORD one = 1;
  EXPECT_EQ(SetPrinterDataW(user, u"Value", REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  // The value does exist in the definition, so the refusal is about access and not about a missing
  // value.
  EXPECT_EQ(DeletePrinterDataW(user, u"qUPDCurrentModel"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SetPrinterDataW(admin, u"Value", REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
}

TEST_F(SpoolerPrinterTest, EnumeratesTheValuesOfAKey) {
  HANDLE printer = Open(kPrinter, PRINTER_ALL_ACCESS);
  DWORD seven = 7;
  ASSERT_EQ(SetPrinterDataW(printer, u"Seven", REG_DWORD, reinterpret_cast<BYTE*>(&seven), 4), ERROR_SUCCESS);
  DWORD needed = 0;
  DWORD count = 0;
  EXPECT_EQ(EnumPrinterDataExW(printer, u"PrinterDriverData", nullptr, 0, &needed, &count), ERROR_MORE_DATA);
  std::vector<BYTE> buffer(needed);
  ASSERT_EQ(EnumPrinterDataExW(printer, u"PrinterDriverData", buffer.data(), needed, &needed, &count), ERROR_SUCCESS);
  // One value from the definition and the one set above. The definition's comes first, and added
  // values follow it.
  ASSERT_EQ(count, 2u);
  // The buffer starts with an array of count entries whose name and data pointers are valid as
  // long as the buffer is.
  const auto* values = reinterpret_cast<const PRINTER_ENUM_VALUESW*>(buffer.data());
  EXPECT_EQ(std::u16string(values[0].pValueName), u"qUPDCurrentModel");
  EXPECT_EQ(std::u16string(values[1].pValueName), u"Seven");
  EXPECT_EQ(values[1].dwType, REG_DWORD);
  ASSERT_EQ(values[1].cbData, 4u);
  EXPECT_EQ(std::memcmp(values[1].pData, &seven, 4), 0);
}

// Takes a pointer to a member so that the case table can name the one switch to turn on; the
// others keep their defaults.
platform::SpoolerFailureSettings Deny(bool platform::SpoolerFailureSettings::*which) {
  platform::SpoolerFailureSettings settings;
  settings.*which = true;
  return settings;
}

TEST_F(SpoolerPrinterTest, RefusesOnDemand) {
  struct Case {
    const char* what;
    platform::SpoolerFailureSettings failures;
    bool openFails;
    bool setDataFails;
    bool startDocFails;
  } cases[] = {
      {"open", Deny(&platform::SpoolerFailureSettings::denyOpenPrinter), true, false, false},
      {"printer data", Deny(&platform::SpoolerFailureSettings::denySetPrinterData), false, true, false},
      {"start of a document", Deny(&platform::SpoolerFailureSettings::denyStartDocPrinter), false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Setting replaces what an earlier case set: the second case can open the printer although the
    // first denied it. The name is matched without case here as well.
    platform::SpoolerFailures::Set(u"QELVO office colour", c.failures);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    BOOL opened = OpenPrinterW(kPrinter, &printer, &defaults);
    EXPECT_EQ(opened, !c.openFails);
    // Without a handle the remaining steps can't run, so the case that denies opening ends here.
    if (!opened) {
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
      continue;
    }
    handles.push_back(printer);
    DWORD one = 1;
    EXPECT_EQ(SetPrinterDataW(printer, u"Value", REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
              c.setDataFails ? ERROR_ACCESS_DENIED : ERROR_SUCCESS);
    DOC_INFO_1W doc{nullptr, nullptr, nullptr};
    DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
    if (c.startDocFails) {
      EXPECT_EQ(job, 0u);
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    } else {
      EXPECT_NE(job, 0u);
      // Ends the job that was started, so no document is left open on the handle.
      EXPECT_TRUE(AbortPrinter(printer));
    }
  }
  // The same from the printer's definition, which every process reads.
  platform::SpoolerFailures::ClearAll();
  platform::PrinterDefinition denied = testsupport::TestPrinterDefinition(u"Locked");
  denied.failures.denyOpenPrinter = true;
  testsupport::AddPrinter(denied);
  HANDLE printer = nullptr;
  EXPECT_FALSE(OpenPrinterW(u"Locked", &printer, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(SpoolerPrinterTest, APlainUserMayUseButNotAdministerThePrinter) {
  // Set in this process, and read from the printer's definition.
  platform::SpoolerFailures::Set(u"QELVO office colour", Deny(&platform::SpoolerFailureSettings::denyAdminister));
  platform::PrinterDefinition plain = testsupport::TestPrinterDefinition(u"Plain");
  plain.failures.denyAdminister = true;
  testsupport::AddPrinter(plain);
  for (const char16_t* name : {kPrinter, u"Plain"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(name)));
    // PRINTER_ALL_ACCESS includes the right to administer, so asking for it has to fail just like
    // asking for that right alone.
    for (DWORD access : {PRINTER_ALL_ACCESS, PRINTER_ACCESS_ADMINISTER}) {
      HANDLE printer = nullptr;
      PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
      EXPECT_FALSE(OpenPrinterW(name, &printer, &defaults));
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
    HANDLE printer = nullptr;
    // Without defaults the open asks for plain use, which this user keeps. The handle is then good
    // for reading but not for changing printer data.
    ASSERT_TRUE(OpenPrinterW(name, &printer, nullptr));
    handles.push_back(printer);
    DWORD one = 1;
    EXPECT_EQ(SetPrinterDataW(printer, u"Value", REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  }
}

TEST_F(SpoolerPrinterTest, TheDefaultPrinterIsTheOneMarkedSo) {
  WCHAR name[64];
  // The fixture's printer exists but is not marked as default, and it must not be offered in place
  // of one.
  DWORD length = 64;
  EXPECT_FALSE(GetDefaultPrinterW(name, &length));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  platform::PrinterDefinition mono = testsupport::TestPrinterDefinition(u"Qelvo Mono Compact");
  mono.attributes |= PRINTER_ATTRIBUTE_DEFAULT;
  testsupport::AddPrinter(mono);
  // "Qelvo Mono Compact" has 18 characters, so with its ending zero it needs 19. The failed call
  // puts that number in length, and the next call passes it back as an exact fit.
  length = 3;
  EXPECT_FALSE(GetDefaultPrinterW(name, &length));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(length, 19u);
  ASSERT_TRUE(GetDefaultPrinterW(name, &length));
  EXPECT_EQ(std::u16string(name), u"Qelvo Mono Compact");
}

}  // namespace
