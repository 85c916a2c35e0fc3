/*
 * Supplies the null answers of the As... operations; a notification kind overrides the one that
 * should answer itself.
 */
#include "outside/Coldra/INotification.h"

INotification::INotification() = default;
INotification::~INotification() = default;

const EventNotification* INotification::AsEventNotification() const { return nullptr; }
const FeatureChangeNotification* INotification::AsFeatureChangeNotification() const { return nullptr; }
const NotificationBundle* INotification::AsNotificationBundle() const { return nullptr; }
