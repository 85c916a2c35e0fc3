// A data model with the settings the ticket's finishing groups read and
// write, and a product for them. The switches take out the device's
// settings that gate a group, so each gate can be seen closed.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"

namespace tickettest {

struct FinishingModelSwitches {
  bool fDevmodePaperAsCustomSize = true;  // 753
  bool fFoldSizes = true;                 // (926, 1109)
  bool fFolder = true;                    // (926, 757)
  bool fOfferedFoldOptions = true;        // 979
};

class FinishingModel {
 public:
  explicit FinishingModel(const FinishingModelSwitches& switches = {});

  FeatureServices& Services() { return m_manager->GetFeatureServices(); }

  // The finishing list (144) made of these items, specified.
  void SetFinishings(std::initializer_list<int> values);
  // The values of its items, in order (5001 for an unspecified item).
  std::vector<int> Finishings();
  bool FinishingsSpecified();

 private:
  std::unique_ptr<DataModelManager> m_manager;
};

// A length of the current settings in tenths of a millimetre; -1 when it
// has no value.
int Length(const FeatureServices& services, const SettingIdentifier& setting);

struct ProductSwitches {
  int controllerFamily = 8433;
  bool fQcpt = true;
  bool fFinisherType = false;
  bool fMediaLefOnly = false;
};
// A product of the family, with the switches.
ProductData MakeProduct(const ProductSwitches& switches);

}  // namespace tickettest
