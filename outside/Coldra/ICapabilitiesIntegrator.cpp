/*
 * Writes a data source's declarations (features, option values, integer ranges) into a ModelState
 * and keeps a log of the calls. The declaring methods log first, then hold a ModelState::Operation
 * while DeclareSetting yields the definition to alter, and post a capability change only when the
 * stored value differs from the new one. The queries ask the model first, so that the log entry
 * can carry the answer. The log has a mutex of its own, which covers the list of calls and not the
 * model.
 */
#include "outside/Coldra/ICapabilitiesIntegrator.h"

#include <utility>

#include "outside/Coldra/CapabilitiesNode.h"
#include "outside/Coldra/detail/ModelReports.h"
#include "outside/Coldra/detail/ModelState.h"

using coldra::detail::FeatureDefinition;
using coldra::detail::ModelState;

namespace {

// Reduces the features to their numbers, the form in which a Call keeps them; order and duplicates
// are preserved.
std::vector<int> FeatureNumbers(const std::vector<FeatureId>& features) {
  std::vector<int> numbers;
  numbers.reserve(features.size());
  for (const FeatureId& feature : features) numbers.push_back(feature.GetFeatureEnum());
  return numbers;
}

}  // namespace

// The model is borrowed: nothing here deletes it, so it has to outlive the integrator.
ICapabilitiesIntegrator::ICapabilitiesIntegrator(ModelState* pModel) : m_pModel(pModel) {}

// Const because the queries log too, which is why the call list and its mutex are mutable.
void ICapabilitiesIntegrator::Record(Call call) const {
  std::lock_guard guard(m_callsLock);
  m_calls.push_back(std::move(call));
}

// Answers a copy made under the lock, so the caller can walk it while further calls are being
// recorded.
std::vector<ICapabilitiesIntegrator::Call> ICapabilitiesIntegrator::GetCalls() const {
  std::lock_guard guard(m_callsLock);
  return m_calls;
}

std::vector<ICapabilitiesIntegrator::Call> ICapabilitiesIntegrator::GetCalls(Operation operation) const {
  std::vector<Call> calls;
  // The loop runs over the copy that GetCalls() made, so moving matching calls out of it leaves
  // the log itself intact.
  for (Call& call : GetCalls())
    if (call.operation == operation) calls.push_back(std::move(call));
  return calls;
}

void ICapabilitiesIntegrator::ClearCalls() {
  std::lock_guard guard(m_callsLock);
  m_calls.clear();
}

bool ICapabilitiesIntegrator::GetIntegerRange(const SettingIdentifier& setting, int& lower, int& upper) const {
  const bool fHasRange = CapabilitiesNode(m_pModel, setting).GetIntegerRange(lower, upper);
  Call call{Operation::GetIntegerRange, setting};
  call.answer = fHasRange;
  // The bounds go into the log only when the model has a range; otherwise the entry keeps 0 and 0
  // with answer false, and the caller should not read lower and upper.
  if (fHasRange) {
    call.lower = lower;
    call.upper = upper;
  }
  Record(std::move(call));
  return fHasRange;
}

void ICapabilitiesIntegrator::AddSupportedFeatures(const SettingIdentifier& collection,
                                                   const std::vector<FeatureId>& features, bool fSupported) {
  Call call{Operation::AddSupportedFeatures, collection, FeatureNumbers(features)};
  call.flag = fSupported;
  // Logged before anything is checked, so a declaration that is refused below still shows up in
  // the log.
  Record(std::move(call));
  ModelState::Operation operation(*m_pModel);
  FeatureDefinition* outer = m_pModel->DeclareSetting(collection);
  // The collection has to be, or become, a list of features; if it can't, the assertion is
  // reported and none of the features is declared.
  if (outer == nullptr || !m_pModel->AdoptKind(*outer, FEATURE_KIND_LIST_OF_FEATURES)) {
    COLDRA_REPORT_ASSERTION("ICapabilitiesIntegrator::AddSupportedFeatures", "collection",
                            CQString(u"Features can only be added to a collection."));
    return;
  }
  for (const FeatureId& feature : features) {
    // Each round starts from a fresh copy of the collection's path, so that one feature is never
    // pushed below the previous one.
    SettingIdentifier setting = collection.WithoutRoot();
    // A feature that can't be appended or declared is passed over, and the rest are still handled.
    if (!setting.PushFeature(feature)) continue;
    FeatureDefinition* definition = m_pModel->DeclareSetting(setting);
    if (definition == nullptr) continue;
    if (definition->supported != fSupported) {
      definition->supported = fSupported;
      m_pModel->PostCapabilityChange(setting, FEATURE_CHANGE_SUPPORT);
    }
  }
}

void ICapabilitiesIntegrator::AddSelectableFeatures(const SettingIdentifier& collection,
                                                    const std::vector<FeatureId>& features, bool fSelectable) {
  Call call{Operation::AddSelectableFeatures, collection, FeatureNumbers(features)};
  call.flag = fSelectable;
  Record(std::move(call));
  ModelState::Operation operation(*m_pModel);
  for (const FeatureId& feature : features) {
    SettingIdentifier setting = collection.WithoutRoot();
    if (!setting.PushFeature(feature)) continue;
    FeatureDefinition* definition = m_pModel->DeclareSetting(setting);
    // Posted as a value change, whereas AddSupportedFeatures posts a support change. The
    // collection's kind is not adopted or tested here.
    if (definition != nullptr && definition->selectable != fSelectable) {
      definition->selectable = fSelectable;
      m_pModel->PostCapabilityChange(setting, FEATURE_CHANGE_VALUE);
    }
  }
}

void ICapabilitiesIntegrator::SetIntegerRange(const SettingIdentifier& setting, int lower, int upper) {
  Call call{Operation::SetIntegerRange, setting};
  call.lower = lower;
  call.upper = upper;
  Record(std::move(call));
  ModelState::Operation operation(*m_pModel);
  FeatureDefinition* definition = m_pModel->DeclareSetting(setting);
  if (definition == nullptr || !m_pModel->AdoptKind(*definition, FEATURE_KIND_INTEGER)) {
    CQString message;
    message.Format(u"Setting %d cannot take this capability.", setting.GetLeafFeatureEnum());
    COLDRA_REPORT_ASSERTION("ICapabilitiesIntegrator::SetIntegerRange", "kind of setting", message);
    return;
  }
  const std::pair<int, int> range(lower, upper);
  // Declaring the same range again posts nothing: 1 to 99 given twice in a row leads to one change
  // at most.
  if (definition->integerRange == range) return;
  definition->integerRange = range;
  m_pModel->PostCapabilityChange(setting, FEATURE_CHANGE_VALUE);
}

bool ICapabilitiesIntegrator::IsSettingPresent(const SettingIdentifier& setting, bool fMustBeSupported,
                                               bool fAncestorsMustBeSupported) const {
  const bool fPresent = m_pModel->IsSupported(setting, fMustBeSupported, fAncestorsMustBeSupported);
  Call call{Operation::IsSettingPresent, setting};
  call.flag = fMustBeSupported;
  call.secondFlag = fAncestorsMustBeSupported;
  call.answer = fPresent;
  Record(std::move(call));
  return fPresent;
}

void ICapabilitiesIntegrator::SetSupportedValues(const SettingIdentifier& setting, const std::vector<ValueId>& values,
                                                 bool fNotify) {
  std::vector<int> numbers;
  numbers.reserve(values.size());
  for (const ValueId& value : values) numbers.push_back(value.GetValueEnum());
  // The log gets its own copy of the numbers, since the originals are compared and moved into the
  // definition further down.
  Call record{Operation::SetSupportedValues, setting, numbers};
  record.flag = fNotify;
  Record(std::move(record));
  ModelState::Operation operation(*m_pModel);
  FeatureDefinition* definition = m_pModel->DeclareSetting(setting);
  // A list of options takes the values for its items.
  if (definition != nullptr && definition->kind == FEATURE_KIND_LIST_OF_VALUES && definition->item)
    definition = definition->item.get();
  if (definition == nullptr || !m_pModel->AdoptKind(*definition, FEATURE_KIND_OPTION)) {
    CQString message;
    message.Format(u"Setting %d is not an option; it cannot offer values.", setting.GetLeafFeatureEnum());
    COLDRA_REPORT_ASSERTION("ICapabilitiesIntegrator::SetSupportedValues", "option setting", message);
    return;
  }
  // The comparison includes the order, so going from 1, 2 to 2, 1 counts as a change and replaces
  // the list.
  if (definition->optionValues == numbers) return;
  definition->optionValues = std::move(numbers);
  // For a list of options the values were stored on its item, yet the change is posted for the
  // path of the list as the caller gave it. Without fNotify the values are stored silently.
  if (fNotify) m_pModel->PostCapabilityChange(setting, FEATURE_CHANGE_VALUE);
}
