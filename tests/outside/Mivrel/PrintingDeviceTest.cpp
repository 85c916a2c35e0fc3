// The device queries of the communications library, answered from the
// machine directory's device table; and what the library exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "outside/Mivrel/PrintingDevice.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedDevice.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

TEST(PrintingDeviceTest, AnswersComeFromTheDeviceTable) {
  testsupport::TempMachineDirectory machine;
  // The table mixes what the reader has to cope with: a comment, an empty line, both kinds of line
  // end, empty columns, a repeated address and a line with no tabs.
  machine.WriteFile("network/devices.txt",
                    "# address\tserial\tdns\r\n"
                    "\n"
                    "10.0.0.5\tSN-5\tfive.example.com\r\n"
                    "Printer-Host\tSN-H\t\n"
                    "10.0.0.6\t\tsix.example.com.\n"
                    "10.0.0.5\tSN-LATER\tlater.example.com\n"
                    "broken line without tabs\n");
  // An empty serial or dns means that the query must answer false.
  struct Case {
    const char16_t* address;
    const char16_t* serial;
    const char16_t* dns;
  };
  const Case cases[] = {
      {u"10.0.0.5", u"SN-5", u"five.example.com"},  // the first line for an address counts
      {u"printer-host", u"SN-H", u""},              // without regard to letter case
      {u"10.0.0.6", u"", u"six.example.com."},
      {u"10.0.0.7", u"", u""},
      {u"", u"", u""},
      {u"broken line without tabs", u"", u""},
  };
  PrintingDevice device;
  for (const Case& c : cases) {
    // Both texts start out filled, so the comparisons below also show that a query which finds
    // nothing empties its output.
    CQString serial = u"stale";
    CQString dns = u"stale";
    EXPECT_EQ(device.GetDeviceSerialNumber(c.address, serial), *c.serial != 0);
    EXPECT_EQ(device.ConvertIPAddressToDNS(c.address, dns), *c.dns != 0);
    EXPECT_EQ(serial, CQString(c.serial));
    EXPECT_EQ(dns, CQString(c.dns));
  }
}

TEST(PrintingDeviceTest, WithoutATableNothingIsKnown) {
  // This machine directory gets no device table; the query must then answer false and clear the
  // text, just as for an unknown address.
  testsupport::TempMachineDirectory machine;
  PrintingDevice device;
  CQString serial = u"stale";
  EXPECT_FALSE(device.GetDeviceSerialNumber(u"10.0.0.5", serial));
  EXPECT_TRUE(serial.IsEmpty());
}

TEST(PrintingDeviceTest, TheIdentificationComesFromTheDevice) {
  testsupport::ScriptedDevice scripted;
  scripted.SetIdentification("MFG:Qelvo;MDL:Qelvo Mono Compact 2100;");
  PrintingDevice device;
  const std::string address = scripted.Address();
  // The address is widened character by character, which is enough because it is plain ASCII.
  ASSERT_TRUE(device.GetIdentification(CQString(std::u16string(address.begin(), address.end())), true, false, true,
                                       u""));
  EXPECT_EQ(device.GetDeviceIdentification(), CQString(u"MFG:Qelvo;MDL:Qelvo Mono Compact 2100;"));
  // Exactly one request is expected although the identification was also read back above, so the
  // getter answers from what the first call stored.
  EXPECT_EQ(scripted.Requests(), std::vector<std::string>{"GET /qelvo-device/identification"});
}

TEST(PrintingDeviceTest, NoIdentificationWithoutAnAnswerOrWithABadAddress) {
  // Shortens the wait for a device that never answers. It is set before any query, so the silent
  // case does not hold up the test.
  testsupport::ScopedEnvironment timeout("PLATFORM_DEVICE_TIMEOUT_MS", "300");
  testsupport::ScriptedDevice scripted;
  using Behaviour = testsupport::ScriptedDevice::Behaviour;
  const std::string address = scripted.Address();
  // The first five cases fail because of what the device answers. The last two have a device that
  // answers properly, so only the address can be the reason for failure.
  const struct {
    const char* name;
    Behaviour behaviour;
    std::string identification;
    std::string address;
  } cases[] = {
      {"silent", Behaviour::kSilent, "MDL:X;", address},
      {"malformed", Behaviour::kMalformed, "MDL:X;", address},
      {"over the cap", Behaviour::kOversized, "MDL:X;", address},
      {"status 500", Behaviour::kError, "MDL:X;", address},
      {"empty identification", Behaviour::kAnswer, "", address},
      {"user part in the address", Behaviour::kAnswer, "MDL:X;", "user@" + address},
      {"bare IPv6 address", Behaviour::kAnswer, "MDL:X;", "::1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scripted.SetBehaviour(c.behaviour);
    scripted.SetIdentification(c.identification);
    // A new object for each case, so that an empty identification cannot be confused with one left
    // over from the case before.
    PrintingDevice device;
    EXPECT_FALSE(device.GetIdentification(CQString(std::u16string(c.address.begin(), c.address.end())), true, false,
                                          true, u""));
    EXPECT_TRUE(device.GetDeviceIdentification().IsEmpty());
  }
}

TEST(MivrelExportsTest, OnlyWhatConsumersCallIsExported) {
  const std::filesystem::path library = testsupport::BuildBinDirectory() / "Mivrel.dll";
  // RTLD_NOW resolves every needed function symbol during loading, so a missing one fails here
  // with a message and not later at a call.
  void* module = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  // These are mangled names, which spell out the parameter types. Changing a signature changes the
  // name and makes the lookup fail, just as it would break a consumer built against the old one.
  EXPECT_NE(::dlsym(module, "_ZN14PrintingDeviceC1Ev"), nullptr);
  EXPECT_NE(::dlsym(module, "_ZN14PrintingDevice21GetDeviceSerialNumberERK8CQStringRS0_"), nullptr);
  EXPECT_NE(::dlsym(module, "_ZN14PrintingDevice21ConvertIPAddressToDNSERK8CQStringRS0_"), nullptr);
  EXPECT_NE(::dlsym(module, "_ZN14PrintingDevice17GetIdentificationERK8CQStringbbbS2_"), nullptr);
  // The table reader inside the library stays hidden.
  EXPECT_EQ(::dlsym(module, "_ZN6mivrel10FindDeviceERK8CQString"), nullptr);
  ::dlclose(module);
}

}  // namespace
