// The process-wide names of features and values: every loaded model file
// gives its features and values stable names and display texts, and values
// made at run time are numbered here. The first name given to a number
// stays; a model that names it again differently does not rename it.
#pragma once

#include <string>

#include "outside/Brannel/CQString.h"

namespace coldra::detail {

class NameRegistry {
 public:
  static NameRegistry& Instance();

  void RegisterFeature(int feature, const std::u16string& name, const std::u16string& display);
  void RegisterValue(int value, const std::u16string& name, const std::u16string& display);

  // A value that a model offers for a feature.
  void RegisterFeatureValue(int feature, int value);

  // Empty when the number has no name.
  std::u16string FeatureName(int feature) const;
  std::u16string FeatureDisplay(int feature) const;
  std::u16string ValueName(int value) const;
  std::u16string ValueDisplay(int value) const;
  bool HasValue(int value) const;

  // 0 (features) or 5001 (values) when no number has the name.
  int FeatureByName(const std::u16string& name) const;
  int ValueByName(const std::u16string& name) const;
  // The value of the name among those a model offers for the feature; 5001
  // when none is.
  int FeatureValueByName(int feature, const std::u16string& name) const;

  // A new value number from 11349 upwards for the name; the same name
  // gives the same number again.
  int DynamicValue(const std::u16string& name, const std::u16string& display);
  // A new value number that no name shares (an unnamed run-time value).
  int NewAnonymousDynamicValue();

 private:
  NameRegistry();
  struct Impl;
  Impl* m_pImpl;
};

}  // namespace coldra::detail
