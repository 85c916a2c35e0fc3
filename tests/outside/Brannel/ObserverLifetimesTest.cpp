// Observers are known alive from construction to destruction, copies too.
#include <gtest/gtest.h>

#include <memory>

#include "outside/Brannel/IObserver.h"
#include "outside/Brannel/ObserverLifetimes.h"

namespace {

// Adds no tracking of its own, so whatever ObserverLifetimes knows about these objects comes from
// the IObserver base.
class Observer : public IObserver {
 public:
  void ProcessNotification(const INotification&, unsigned int) override {}
};

TEST(ObserverLifetimesTest, ObserversAreAliveFromConstructionToDestruction) {
  auto observer = std::make_unique<Observer>();
  // Kept for the query after reset(), when it dangles; from then on it is just an address to look
  // up and is not dereferenced.
  const IObserver* address = observer.get();
  EXPECT_TRUE(ObserverLifetimes::IsAlive(address));
  auto copy = std::make_unique<Observer>(*observer);
  EXPECT_TRUE(ObserverLifetimes::IsAlive(copy.get()));
  observer.reset();
  EXPECT_FALSE(ObserverLifetimes::IsAlive(address));
  EXPECT_TRUE(ObserverLifetimes::IsAlive(copy.get()));
  // The id is the object's own address, so a copy must not take over the id of its source.
  EXPECT_EQ(copy->GetObserverId(), reinterpret_cast<ULONG_PTR>(copy.get()));
}

}  // namespace
