/*
 * Checks that QlvSharedPtr deletes its object once, when the last owner lets go, also through a
 * base class pointer and across threads. Two counters raised by the destructors show when deletion
 * happens; the fixture sets them to zero before each of its tests. The thread test makes pointers
 * on one thread and gives them up on others, joining each stage before the next begins.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/QlvSharedPtr.h"

namespace {

// Atomic because the thread test destroys objects away from the thread that reads the count.
std::atomic<int> g_baseDestroyed{0};
std::atomic<int> g_derivedDestroyed{0};

struct Base {
  // Runs for a Derived as well, so deleting one Derived raises both counters by one.
  virtual ~Base() { ++g_baseDestroyed; }
};

struct Derived : Base {
  ~Derived() override { ++g_derivedDestroyed; }
  std::vector<int> payload = std::vector<int>(100, 7);
};

class QlvSharedPtrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_baseDestroyed = 0;
    g_derivedDestroyed = 0;
  }
};

TEST_F(QlvSharedPtrTest, SharesAndDeletesOnce) {
  {
    QlvSharedPtr<Derived> first(new Derived);
    EXPECT_EQ(first.use_count(), 1u);
    QlvSharedPtr<Derived> second = first;
    // A pointer to the base class shares the same count, which makes three owners. The object must
    // later be deleted as a Derived although this is the last pointer left.
    QlvSharedPtr<Base> asBase = second;
    EXPECT_EQ(first.use_count(), 3u);
    first.reset();
    second = nullptr;
    EXPECT_EQ(g_derivedDestroyed, 0);
    EXPECT_EQ(asBase.use_count(), 1u);
  }
  EXPECT_EQ(g_derivedDestroyed, 1);
  EXPECT_EQ(g_baseDestroyed, 1);
}

TEST_F(QlvSharedPtrTest, NonOwningPointerNeverDeletes) {
  Derived local;
  {
    // False means the pointer does not own its object, and copies take that over. Deleting here
    // would be an error, since the object lives on the stack.
    QlvSharedPtr<Derived> borrowed(&local, false);
    QlvSharedPtr<Derived> copy = borrowed;
    EXPECT_EQ(copy.get(), &local);
  }
  EXPECT_EQ(g_derivedDestroyed, 0);
}

TEST_F(QlvSharedPtrTest, ReleasedOnOtherThreadsThanTheMaker) {
  constexpr int kCount = 2000;
  std::vector<QlvSharedPtr<ByteBuffer>> made;
  // Made on a thread that ends before the pointers are released: its pool
  // must live on until the last control record comes back.
  std::thread maker([&] {
    for (int i = 0; i < kCount; ++i) made.emplace_back(new ByteBuffer(ByteBuffer::createFromLongValue(i)));
  });
  maker.join();

  std::vector<std::thread> releasers;
  for (int t = 0; t < 4; ++t) {
    releasers.emplace_back([&, t] {
      for (int i = t; i < kCount; i += 4) {
        // Thread 1, for example, takes the indexes 1, 5, 9 and so on, so no two threads touch the
        // same pointer. A copy raises its count to two and drops it back to one; nothing is
        // deleted until made is cleared.
        QlvSharedPtr<ByteBuffer> copy = made[static_cast<std::size_t>(i)];
        EXPECT_EQ(copy->getAsLongValue(), i);
      }
    });
  }
  for (auto& thread : releasers) thread.join();
  std::thread finalReleaser([&] { made.clear(); });
  finalReleaser.join();

  // Blocks given back from other threads are used again by the pool's owner.
  std::thread reuse([] {
    for (int round = 0; round < 3; ++round) {
      std::vector<QlvSharedPtr<Derived>> batch;
      for (int i = 0; i < 300; ++i) batch.emplace_back(new Derived);
      std::thread other([&batch] { batch.clear(); });
      other.join();
    }
  });
  reuse.join();
  // Three rounds of 300 objects make 900, each deleted once on the other thread.
  EXPECT_EQ(g_derivedDestroyed, 900);
}

}  // namespace
