// The plug-in object's shared feature services: made once, reused on the
// owner thread for the same devmode and printer, rebound for another, and
// always rebound (with a new owner) for a request from another thread.
#include "complugins/job/SharedFeatureServices.h"

#include <gtest/gtest.h>

#include <thread>

#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "platform/Threads.h"

namespace {

TEST(SharedFeatureServicesTest, ReusesOnTheOwnerThreadAndRebindsOtherwise) {
  SharedFeatureServices shared;
  DWORD owner = GetCurrentThreadId();
  DEVMODEW first{};
  DEVMODEW second{};
  // A rebinding stores the request's product data (none here) over this
  // mark.
  ProductData* const mark = reinterpret_cast<ProductData*>(&first);
  ApplicationFeatureServices* pServices = shared.Get(nullptr, nullptr, &first, nullptr, owner);
  ASSERT_NE(pServices, nullptr);
  pServices->m_pProductData = mark;
  EXPECT_EQ(shared.Get(nullptr, nullptr, &first, nullptr, owner), pServices);
  EXPECT_EQ(pServices->m_pProductData, mark) << "reused without rebinding";

  EXPECT_EQ(shared.Get(nullptr, nullptr, &second, nullptr, owner), pServices) << "never replaced";
  EXPECT_EQ(pServices->m_pProductData, nullptr);
  EXPECT_EQ(pServices->m_pDevmode, &second);

  pServices->m_pProductData = mark;
  DWORD otherThread = 0;
  std::thread([&] {
    EXPECT_EQ(shared.Get(nullptr, nullptr, &second, nullptr, owner), pServices);
    otherThread = GetCurrentThreadId();
  }).join();
  EXPECT_EQ(owner, otherThread) << "the other thread became the owner";
  EXPECT_EQ(pServices->m_pProductData, nullptr) << "rebound although the inputs were the same";
}

}  // namespace
