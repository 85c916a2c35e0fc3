// Enumeration ends whatever the library does: a library that answers null
// without setting done, one that never sets done, and one that answers only
// groups while groups are left out all end within capacity + 1 calls.
#include <gtest/gtest.h>

#include "tests/faxphonebook/store/StoreFixture.h"
#include "tests/faxphonebook/store/stub/StubDrommelBehaviour.h"

namespace storetest {
namespace {

class PhonebookDBEndingsTest : public StoreFixture {
 protected:
  // The stub is installed first and then loaded from that same path, so the test steers and counts
  // the calls the store makes.
  void SetUp() override {
    InstallLibrary(kStubLibrary);
    stub = std::make_unique<testsupport::DrommelLibrary>(machine.Path("program") / "Drommel.dll");
    ASSERT_TRUE(stub->Loaded());
    setBehaviour = reinterpret_cast<StubDrommelSetBehaviourFunction>(stub->Find("StubDrommelSetBehaviour"));
    calls = reinterpret_cast<StubDrommelCallsFunction>(stub->Find("StubDrommelCalls"));
  }
  // The store must let go of the library before the test drops its own hold on it.
  void TearDown() override {
    store.reset();
    stub.reset();
  }

  std::unique_ptr<testsupport::DrommelLibrary> stub;
  StubDrommelSetBehaviourFunction setBehaviour = nullptr;
  StubDrommelCallsFunction calls = nullptr;
};

TEST_F(PhonebookDBEndingsTest, EveryMisbehaviourEndsWithinCapacityPlusOneCalls) {
  // The limit is on calls and not on records gathered: with a capacity of 2500 the loop stops
  // after 2501 calls. Endless groups that are left out give 0 records and still end there, while a
  // null answer ends at the first call.
  const struct {
    StubDrommelBehaviour behaviour;
    bool includeGroups;
    std::size_t records;
    int maxCalls;
  } cases[] = {
      {STUB_NULL_WITHOUT_DONE, true, 0, 1},
      {STUB_NEVER_DONE, true, 2501, 2501},
      {STUB_NEVER_DONE, false, 2501, 2501},
      {STUB_ENDLESS_GROUPS, false, 0, 2501},
      {STUB_ENDLESS_GROUPS, true, 2501, 2501},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "behaviour " << c.behaviour << " groups " << c.includeGroups);
    setBehaviour(c.behaviour);
    // A fresh store for each case hides the fixture's own, so no filter or open book carries over.
    PhonebookDB store;
    ASSERT_TRUE(store.Open(u"C:\\book.qpb2", 0, 0));
    ASSERT_EQ(store.Capacity(), 2500);
    store.SetSearchFilter(u"");
    PhonebookRecordList records;
    store.EnumerateEntries(records, c.includeGroups);
    EXPECT_EQ(records.size(), c.records);
    EXPECT_LE(calls(1, DROMMEL_SLOT_FIND_FIRST_OR_NEXT2), c.maxCalls);
    EXPECT_GE(calls(1, DROMMEL_SLOT_FIND_FIRST_OR_NEXT2), 1);
  }
}

// The store exists here but has no open book. The stub would go on answering for ever, so a count
// of 0 shows that the check comes before the first call.
TEST_F(PhonebookDBEndingsTest, WithoutAnOpenBookNothingIsAsked) {
  setBehaviour(STUB_NEVER_DONE);
  PhonebookRecordList records;
  Store().EnumerateEntries(records, true);
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(calls(1, DROMMEL_SLOT_FIND_FIRST_OR_NEXT2), 0);
}

}  // namespace
}  // namespace storetest
