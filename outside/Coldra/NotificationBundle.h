// NotificationBundle: the changes that one setting operation, or one mass
// set (FeatureServices::BeginMassSet to EndMassSet), made, in the order they
// were made. Each observer receives a bundle of the changes it registered
// for.
//
//   NotificationBundleIterator it = bundle.GetIterator();
//   while (it.MoreNotifications()) { const INotification* n = it.GetNext(); ... }
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/INotification.h"

class NotificationBundle;

class COLDRA_API NotificationBundleIterator {
 public:
  explicit NotificationBundleIterator(const NotificationBundle& bundle);

  bool MoreNotifications() const;
  // The next notification (never null while MoreNotifications answered true).
  const INotification* GetNext();

 private:
  const NotificationBundle* m_pBundle;
  std::size_t m_position = 0;
};

class COLDRA_API NotificationBundle : public INotification {
 public:
  NotificationBundle();
  ~NotificationBundle() override;

  void Add(std::shared_ptr<const INotification> notification);
  std::size_t GetCount() const;
  const INotification* GetAt(std::size_t position) const;
  NotificationBundleIterator GetIterator() const;

  const NotificationBundle* AsNotificationBundle() const override;

 private:
  std::vector<std::shared_ptr<const INotification>> m_notifications;
};
