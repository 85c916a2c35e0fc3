// SettingsServices: the model's capabilities as the capability code asks
// for them - whether a setting is supported, the values it offers, its
// ranges and resolutions - and the announcement of values added at run time.
#pragma once

#include <mutex>
#include <utility>
#include <vector>

#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/Resolution.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/ValueId.h"

class MediaHandler;

namespace coldra::detail {
class ModelState;
}

// The values a setting allows, as a list to test against.
class ListOfValuesSettingsReference {
 public:
  ListOfValuesSettingsReference() = default;
  explicit ListOfValuesSettingsReference(std::vector<ValueId> values) : m_values(std::move(values)) {}
  bool IsValueIdInList(const ValueId& value) const {
    for (const ValueId& candidate : m_values)
      if (candidate == value) return true;
    return false;
  }
  const std::vector<ValueId>& GetValues() const { return m_values; }

 private:
  std::vector<ValueId> m_values;
};

class COLDRA_API SettingsServices {
 public:
  explicit SettingsServices(coldra::detail::ModelState* pModel);
  SettingsServices(const SettingsServices&) = delete;
  SettingsServices& operator=(const SettingsServices&) = delete;

  // Whether the setting is in the capabilities. fMustBeSupported false also
  // counts a setting the model only declares; fAncestorsMustBeSupported
  // checks the collections around it too.
  bool IsSettingSupported(const SettingIdentifier& setting, bool fMustBeSupported = true,
                          bool fAncestorsMustBeSupported = true) const;
  // The option values the setting offers, in the model's order (constrained
  // ones included); false when it offers none.
  bool GetSupportedValues(const SettingIdentifier& setting, std::vector<ValueId>& values) const;
  // The values offered and not constrained now.
  ListOfValuesSettingsReference GetAllowedValues(const SettingIdentifier& setting) const;
  bool GetIntegerRange(const SettingIdentifier& setting, int& lower, int& upper) const;
  // The width of the range; the last argument is kept for the callers' form.
  bool GetDimensionRange(const SettingIdentifier& setting, Dimension& lower, Dimension& upper, int reserved = 0) const;
  bool GetSupportedResolutions(const SettingIdentifier& setting, std::vector<Resolution>& resolutions,
                               int reserved = 0) const;
  // Adds values made at run time (new forms, custom sizes) to what the
  // setting offers; fNotify tells the capability observers.
  void AddNewValues(const SettingIdentifier& setting, const std::vector<ValueId>& values, bool fNotify = true);
  // Every AddNewValues call so far, in order, as it was made.
  struct NewValuesCall {
    SettingIdentifier setting;
    std::vector<ValueId> values;
    bool fNotify = true;
  };
  std::vector<NewValuesCall> GetNewValuesCalls() const;

  MediaHandler& GetMediaHandler() const;

 private:
  coldra::detail::ModelState* m_pModel;
  mutable std::mutex m_callsLock;
  std::vector<NewValuesCall> m_newValuesCalls;
};
