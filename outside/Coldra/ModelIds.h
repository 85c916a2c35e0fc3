// The small identifiers of notifications: which settings instance changed
// (SettingsInstanceId: 23002 current, 23003 defaults, 23004 capabilities),
// what kind of change it was (FeatureChangeId: 22003 value, 22007 support)
// and which event happened (EventId).
#pragma once

#include "outside/Coldra/ColdraNumbers.h"

// Wraps three kinds of plain int in separate types, so that the compiler rejects a change kind
// passed where a settings instance or an event is expected. The constructors are explicit and
// accept whatever number they are given, without a range check. Equality compares the numbers, and
// only between two objects of the same type.
class SettingsInstanceId {
 public:
  constexpr SettingsInstanceId() = default;
  constexpr explicit SettingsInstanceId(int settingsEnum) : m_settingsEnum(settingsEnum) {}
  constexpr int GetSettingsEnum() const { return m_settingsEnum; }
  friend constexpr bool operator==(const SettingsInstanceId& a, const SettingsInstanceId& b) {
    return a.m_settingsEnum == b.m_settingsEnum;
  }

 private:
  int m_settingsEnum = SETTINGS_INSTANCE_CURRENT;
};

class FeatureChangeId {
 public:
  constexpr FeatureChangeId() = default;
  constexpr explicit FeatureChangeId(int changeEnum) : m_changeEnum(changeEnum) {}
  constexpr int GetFeatureChangeEnum() const { return m_changeEnum; }
  friend constexpr bool operator==(const FeatureChangeId& a, const FeatureChangeId& b) {
    return a.m_changeEnum == b.m_changeEnum;
  }

 private:
  int m_changeEnum = FEATURE_CHANGE_VALUE;
};

class EventId {
 public:
  constexpr EventId() = default;
  constexpr explicit EventId(int eventEnum) : m_eventEnum(eventEnum) {}
  constexpr int GetEventEnum() const { return m_eventEnum; }
  friend constexpr bool operator==(const EventId& a, const EventId& b) { return a.m_eventEnum == b.m_eventEnum; }

 private:
  // Stays 0 until an event number is given, whereas the other two classes start at a named
  // constant.
  int m_eventEnum = 0;
};
