// Outside code calls the services by their position in the interface: the
// slots of the operations must never move. Positions as this platform's C++
// ABI gives them (the virtual destructor takes slots 0 and 1).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "outside/Coldra/ApplicationFeatureServicesBase.h"

namespace {

using Base = ApplicationFeatureServicesBase;

// The vtable slot of a pointer to a virtual member function: its stored
// value is 1 + the slot's byte offset.
template <typename Member>
std::ptrdiff_t SlotOf(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
  std::ptrdiff_t stored = 0;
  std::memcpy(&stored, &member, sizeof stored);
  return (stored - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(ApplicationFeatureServicesBinding, OperationsKeepTheirSlots) {
  struct Row {
    const char* name;
    std::ptrdiff_t slot;
    std::ptrdiff_t expected;
  };
  const Row rows[] = {
      {"SetDatamodelServices", SlotOf(&Base::SetDatamodelServices), 2},
      {"GetTrayHandler", SlotOf(&Base::GetTrayHandler), 4},
      {"GetPageSizes(dictionary, name, out)",
       SlotOf(static_cast<void (Base::*)(PageSizeDictionary*, const CQString&, std::vector<PageSize>&)>(
           &Base::GetPageSizes)),
       7},
      {"GetPageSizes(type)",
       SlotOf(static_cast<std::vector<PageSize> (Base::*)(PageSizeTypeEnum)>(&Base::GetPageSizes)), 12},
      {"GetBestMatchPageSize", SlotOf(&Base::GetBestMatchPageSize), 16},
      {"GetTrayName(tray, flag)", SlotOf(static_cast<CQString (Base::*)(const ValueId&, bool)>(&Base::GetTrayName)),
       22},
      {"DeviceCapabilities", SlotOf(&Base::DeviceCapabilities), 26},
      {"GetQDevmode", SlotOf(&Base::GetQDevmode), 27},
      {"SetMsTrayId(value number, bin, name)",
       SlotOf(static_cast<void (Base::*)(int, DWORD, CQString)>(&Base::SetMsTrayId)), 36},
      {"ResetCapabilityCaches", SlotOf(&Base::ResetCapabilityCaches), 42},
      {"ReinitializeServicesKeepingDataModel", SlotOf(&Base::ReinitializeServicesKeepingDataModel), 47},
      {"IsCustomPageSize", SlotOf(&Base::IsCustomPageSize), 55},
      {"GetDataModelServicesValue", SlotOf(&Base::GetDataModelServicesValue), 56},
      {"NoOperation", SlotOf(&Base::NoOperation), 63},
      {"GetLetterA4PageSizeDictionary", SlotOf(&Base::GetLetterA4PageSizeDictionary), 65},
  };
  for (const Row& row : rows) EXPECT_EQ(row.slot, row.expected) << row.name;
}

TEST(ApplicationFeatureServicesBinding, DataMembersKeepTheirOrder) {
  ApplicationFeatureServices services(nullptr, nullptr, nullptr, INVALID_HANDLE_VALUE);
  Base& base = services;
  const auto at = [&](const void* member) {
    return static_cast<const char*>(member) - reinterpret_cast<const char*>(&base);
  };
  const std::ptrdiff_t offsets[] = {
      at(&base.m_pCapabilitySource),    at(&base.m_pServicesProvider), at(&base.m_pSettingsServices),
      at(&base.m_pFeatureServices),     at(&base.m_pDevmode),          at(&base.m_hPrinter),
      at(&base.m_pProductStringLoader), at(&base.m_pProductData),      at(&base.m_bQDevmodePending)};
  // Right after the vtable pointer, one pointer apart, the flag last.
  for (std::size_t i = 0; i < std::size(offsets); ++i)
    EXPECT_EQ(offsets[i], static_cast<std::ptrdiff_t>((i + 1) * sizeof(void*))) << i;
}

}  // namespace
