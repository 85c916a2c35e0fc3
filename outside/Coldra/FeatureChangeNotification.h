// FeatureChangeNotification: one setting of one settings instance changed.
// The setting identifier carries its context: the whole path from the
// outermost collection, with the item index of every list on the way.
#pragma once

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/INotification.h"
#include "outside/Coldra/ModelIds.h"
#include "outside/Coldra/SettingIdentifier.h"

class COLDRA_API FeatureChangeNotification : public INotification {
 public:
  FeatureChangeNotification(SettingsInstanceId instance, const SettingIdentifier& setting, FeatureChangeId change);
  ~FeatureChangeNotification() override;

  SettingsInstanceId GetSettingsInstanceId() const;
  const SettingIdentifier& GetSettingIdWithContext() const;
  FeatureChangeId GetFeatureChangeId() const;
  const FeatureChangeNotification* AsFeatureChangeNotification() const override;

 private:
  SettingsInstanceId m_instance;
  SettingIdentifier m_setting;
  FeatureChangeId m_change;
};
