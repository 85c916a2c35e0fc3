// SettingIdentifier: where a setting lives in the job's settings - a path of
// one to five features from the outermost collection inwards ([477, 210,
// 168] is feature 168 inside 210 inside 477). An element may also carry an
// item index, naming one item of a list ([192#0, 855] is feature 855 in item
// 0 of the list 192).
//
// Feature 2 is the root of the job's settings: a path that starts with it
// names the same setting as the path without it.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "outside/Coldra/ColdraNumbers.h"
#include "outside/Coldra/FeatureId.h"

class SettingIdentifier {
 public:
  static constexpr int MAX_DEPTH = 5;
  static constexpr int NO_INDEX = -1;

  struct Element {
    int feature = 0;
    int index = NO_INDEX;  // item index in a list, or NO_INDEX
    friend constexpr bool operator==(const Element& a, const Element& b) {
      return a.feature == b.feature && a.index == b.index;
    }
  };

  SettingIdentifier() = default;
  // A path of feature numbers, outermost first: SettingIdentifier(477, 210, 168).
  template <typename... More,
            typename = std::enable_if_t<(sizeof...(More) < MAX_DEPTH) && (std::is_integral_v<More> && ...)>>
  explicit SettingIdentifier(int feature, More... more) {
    PushFeature(feature);
    (PushFeature(static_cast<int>(more)), ...);
  }
  explicit SettingIdentifier(const FeatureId& feature) { PushFeature(feature); }
  // One feature with an item index: item itemIndex of the list feature.
  SettingIdentifier(const FeatureId& feature, unsigned int itemIndex) {
    PushFeatureWithIndex(feature.GetFeatureEnum(), static_cast<int>(itemIndex));
  }

  // Appends a feature inside the last one. A sixth feature is not taken
  // (the path keeps its five) and the call answers false.
  bool PushFeature(int feature) { return PushFeatureWithIndex(feature, NO_INDEX); }
  bool PushFeature(const FeatureId& feature) { return PushFeature(feature.GetFeatureEnum()); }
  bool PushFeatureWithIndex(int feature, int itemIndex) {
    if (m_depth >= MAX_DEPTH) return false;
    m_elements[static_cast<std::size_t>(m_depth++)] = Element{feature, itemIndex};
    return true;
  }
  // Appends every element of another path.
  bool Append(const SettingIdentifier& inner) {
    for (int i = 0; i < inner.m_depth; ++i) {
      const Element& element = inner.m_elements[static_cast<std::size_t>(i)];
      if (!PushFeatureWithIndex(element.feature, element.index)) return false;
    }
    return true;
  }

  int GetDepth() const { return m_depth; }
  bool IsEmpty() const { return m_depth == 0; }
  const Element& GetElement(int position) const { return m_elements[static_cast<std::size_t>(position)]; }
  int GetFeatureEnum(int position) const { return GetElement(position).feature; }
  int GetItemIndex(int position) const { return GetElement(position).index; }

  // The innermost feature (0 for an empty path).
  int GetLeafFeatureEnum() const { return m_depth == 0 ? 0 : m_elements[static_cast<std::size_t>(m_depth - 1)].feature; }
  // Whether the feature is one of the path's elements.
  bool Contains(int feature) const {
    for (int i = 0; i < m_depth; ++i)
      if (m_elements[static_cast<std::size_t>(i)].feature == feature) return true;
    return false;
  }
  bool Contains(const FeatureId& feature) const { return Contains(feature.GetFeatureEnum()); }

  // The same path without a leading root feature 2.
  SettingIdentifier WithoutRoot() const {
    SettingIdentifier result;
    int first = 0;
    while (first < m_depth && m_elements[static_cast<std::size_t>(first)].feature == FEAT_JOB_SETTINGS_ROOT &&
           m_elements[static_cast<std::size_t>(first)].index == NO_INDEX)
      ++first;
    for (int i = first; i < m_depth; ++i) {
      const Element& element = m_elements[static_cast<std::size_t>(i)];
      result.PushFeatureWithIndex(element.feature, element.index);
    }
    return result;
  }
  // The path without its innermost element.
  SettingIdentifier GetParent() const {
    SettingIdentifier result = *this;
    if (result.m_depth > 0) result.m_elements[static_cast<std::size_t>(--result.m_depth)] = Element{};
    return result;
  }

  friend bool operator==(const SettingIdentifier& a, const SettingIdentifier& b) {
    if (a.m_depth != b.m_depth) return false;
    for (int i = 0; i < a.m_depth; ++i)
      if (!(a.m_elements[static_cast<std::size_t>(i)] == b.m_elements[static_cast<std::size_t>(i)])) return false;
    return true;
  }

 private:
  std::array<Element, MAX_DEPTH> m_elements{};
  int m_depth = 0;
};
