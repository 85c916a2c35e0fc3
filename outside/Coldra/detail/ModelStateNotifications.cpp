// Posting changes and events, mass sets, and handing what was posted to the
// observers once the changing operation has released the lock.
#include <utility>

#include "outside/Coldra/FeatureChangeNotification.h"
#include "outside/Coldra/detail/ModelState.h"

namespace coldra::detail {

void ModelState::Post(std::shared_ptr<const INotification> notification) {
  std::lock_guard guard(m_lock);
  m_pending.push_back(std::move(notification));
}

void ModelState::PostChange(int instanceEnum, const SettingIdentifier& setting, int changeEnum) {
  Post(std::make_shared<FeatureChangeNotification>(SettingsInstanceId(instanceEnum), setting,
                                                   FeatureChangeId(changeEnum)));
}

void ModelState::PostCapabilityChange(const SettingIdentifier& setting, int changeEnum) {
  PostChange(SETTINGS_INSTANCE_CAPABILITIES, setting.WithoutRoot(), changeEnum);
}

void ModelState::BeginMassSet() {
  std::lock_guard guard(m_lock);
  ++m_massSetDepth;
}

void ModelState::EndMassSet() {
  {
    std::lock_guard guard(m_lock);
    if (m_massSetDepth > 0) --m_massSetDepth;
  }
  DeliverPending();
}

void ModelState::DeliverPending() {
  std::vector<std::shared_ptr<const INotification>> notifications;
  {
    std::lock_guard guard(m_lock);
    // Inside a mass set, or inside an operation of this thread (the lock is
    // held further out), the changes wait.
    if (m_massSetDepth > 0 || m_lockDepth > 0 || m_pending.empty()) return;
    notifications.swap(m_pending);
    if (m_delivery) {
      m_delivery->Queue(std::move(notifications));
      return;
    }
  }
  m_observers.Deliver(notifications);
}

void ModelState::DeliverOnOwnThread() {
  std::lock_guard guard(m_lock);
  if (!m_delivery)
    m_delivery = std::make_unique<DeliveryThread>([this](const DeliveryThread::Batch& batch) {
      m_observers.Deliver(batch);
    });
}

}  // namespace coldra::detail
