// What the ticket field tests share: a rendering data model with every
// setting the colour-mode rules and the output and media fields read or
// write, and product data by family, product code and job-ticket level.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"

namespace tickettest {

// The model; the top-level features listed are declared as not supported
// by the device. With fTicketSets it lists the XML ticket's feature sets,
// 218 for print jobs and 228 for fax jobs (without, the model gives no
// ticket translator); both hold the job type, the copies and the media
// (the job's own and the first and second media).
std::unique_ptr<DataModelManager> MakeTicketModel(std::initializer_list<int> unsupported = {},
                                                  bool fTicketSets = false);

struct ProductFacts {
  int family = 8431;
  const char* code = "M130";
  const char* ticketLevel = "";  // "QCPT_SUPPORT"; empty: none
  bool fColorCapable = true;
  bool fDriverCollation = false;  // the model needs the driver to collate
  const char* kvdVersion = nullptr;  // "KVDVERSION"; null: none
};
ProductData MakeProduct(const ProductFacts& facts);

// Short forms for the tests' reads and writes of the current settings.
int Value(const FeatureServices& services, const SettingIdentifier& setting);
bool Specified(const FeatureServices& services, const SettingIdentifier& setting);
void Set(FeatureServices& services, const SettingIdentifier& setting, int value, bool locked = false);
void Unset(FeatureServices& services, const SettingIdentifier& setting);

}  // namespace tickettest
