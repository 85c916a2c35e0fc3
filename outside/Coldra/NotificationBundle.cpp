/*
 * Keeps notifications in the order they were added and hands them out by position or through an
 * iterator. The bundle shares ownership of its entries, but an iterator holds only a pointer to
 * the bundle, which must therefore outlive it.
 */
#include "outside/Coldra/NotificationBundle.h"

#include <utility>

NotificationBundleIterator::NotificationBundleIterator(const NotificationBundle& bundle) : m_pBundle(&bundle) {}

bool NotificationBundleIterator::MoreNotifications() const { return m_position < m_pBundle->GetCount(); }

const INotification* NotificationBundleIterator::GetNext() {
  if (!MoreNotifications()) return nullptr;
  return m_pBundle->GetAt(m_position++);
}

NotificationBundle::NotificationBundle() = default;
NotificationBundle::~NotificationBundle() = default;

void NotificationBundle::Add(std::shared_ptr<const INotification> notification) {
  // Null is dropped here, so GetAt returns null only for a position beyond the end.
  if (notification) m_notifications.push_back(std::move(notification));
}

std::size_t NotificationBundle::GetCount() const { return m_notifications.size(); }

const INotification* NotificationBundle::GetAt(std::size_t position) const {
  return position < m_notifications.size() ? m_notifications[position].get() : nullptr;
}

NotificationBundleIterator NotificationBundle::GetIterator() const { return NotificationBundleIterator(*this); }

const NotificationBundle* NotificationBundle::AsNotificationBundle() const { return this; }
