// ICapabilitiesIntegrator: what a data source may declare while the data
// model integrates its sources - the features the device has (under a
// collection, [2] being the job's settings), which of them the user
// chooses, the option values a setting offers and integer ranges.
//
// A feature that a source declares without a kind takes its kind from the
// first capability or typed value given to it (values: option, integer
// range: integer). Every change is announced to the observers of the
// capabilities instance (23004): 22007 when a setting comes or goes, 22003
// when what it offers changes.
//
// Every call of its operations is also kept, in order, with what it was
// given and what it answered, so that a data source's dealings with the
// model can be inspected afterwards (GetCalls).
#pragma once

#include <mutex>
#include <vector>

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/FeatureId.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/ValueId.h"

namespace coldra::detail {
class ModelState;
}

class COLDRA_API ICapabilitiesIntegrator {
 public:
  explicit ICapabilitiesIntegrator(coldra::detail::ModelState* pModel);
  ICapabilitiesIntegrator(const ICapabilitiesIntegrator&) = delete;
  ICapabilitiesIntegrator& operator=(const ICapabilitiesIntegrator&) = delete;

  // The integer range of a setting; false when it has none.
  bool GetIntegerRange(const SettingIdentifier& setting, int& lower, int& upper) const;
  // Declares features inside a collection as supported (fSupported false:
  // declared, not supported). The collection is made when missing.
  void AddSupportedFeatures(const SettingIdentifier& collection, const std::vector<FeatureId>& features,
                            bool fSupported = true);
  // Marks features inside a collection as chosen by the user.
  void AddSelectableFeatures(const SettingIdentifier& collection, const std::vector<FeatureId>& features,
                             bool fSelectable = true);
  void SetIntegerRange(const SettingIdentifier& setting, int lower, int upper);
  // Whether the setting is present (see SettingsServices::IsSettingSupported
  // for the two flags).
  bool IsSettingPresent(const SettingIdentifier& setting, bool fMustBeSupported = true,
                        bool fAncestorsMustBeSupported = true) const;
  // The option values the setting offers, in this order (replacing what it
  // offered). fNotify tells the capability observers.
  void SetSupportedValues(const SettingIdentifier& setting, const std::vector<ValueId>& values, bool fNotify = true);

  // One call of the operations above as it came.
  enum class Operation {
    GetIntegerRange,
    AddSupportedFeatures,
    AddSelectableFeatures,
    SetIntegerRange,
    IsSettingPresent,
    SetSupportedValues,
  };
  struct Call {
    Operation operation = Operation::GetIntegerRange;
    SettingIdentifier setting;  // as given
    std::vector<int> numbers;   // the features or values handed over
    bool flag = false;          // the first bool argument
    bool secondFlag = false;    // the second one (IsSettingPresent)
    int lower = 0;              // the range given, or answered
    int upper = 0;
    bool answer = false;        // what a query answered
  };
  // The calls so far, in order; the calls of one operation.
  std::vector<Call> GetCalls() const;
  std::vector<Call> GetCalls(Operation operation) const;
  void ClearCalls();

 private:
  void Record(Call call) const;

  coldra::detail::ModelState* m_pModel;
  mutable std::mutex m_callsLock;
  mutable std::vector<Call> m_calls;
};
