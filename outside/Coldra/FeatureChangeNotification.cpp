/*
 * Keeps one change as three values taken at construction, and AsFeatureChangeNotification leads
 * from the base interface to them without a cast.
 */
#include "outside/Coldra/FeatureChangeNotification.h"

FeatureChangeNotification::FeatureChangeNotification(SettingsInstanceId instance, const SettingIdentifier& setting,
                                                     FeatureChangeId change)
    : m_instance(instance), m_setting(setting), m_change(change) {}
FeatureChangeNotification::~FeatureChangeNotification() = default;

SettingsInstanceId FeatureChangeNotification::GetSettingsInstanceId() const { return m_instance; }
// The reference is to a member, so it is good only while this notification lives; copy the
// identifier to keep it longer.
const SettingIdentifier& FeatureChangeNotification::GetSettingIdWithContext() const { return m_setting; }
FeatureChangeId FeatureChangeNotification::GetFeatureChangeId() const { return m_change; }
const FeatureChangeNotification* FeatureChangeNotification::AsFeatureChangeNotification() const { return this; }
