/*
 * Keeps a model definition's finishers and punchers and finds them by value. One of the initialize
 * forms must run first, as lookups answer null until then; the product-data form loads the
 * definition and passes it to the other.
 */
#include "outside/Coldra/FinisherDatabase.h"

#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/detail/ModelDefinition.h"

FinisherDatabase::FinisherDatabase() = default;
FinisherDatabase::~FinisherDatabase() = default;

bool FinisherDatabase::initialize(const ProductData& productData) {
  // Cleared before the path test, so a failed call does not leave the previous product's entries
  // behind.
  m_finishers.clear();
  m_punchers.clear();
  const CQString path = productData.GetDataFilePath();
  if (path.IsEmpty()) return false;
  return initialize(DataModelDefinition::LoadFromFile(path));
}

bool FinisherDatabase::initialize(const DataModelDefinition& definition) {
  m_finishers = definition.GetDefinition().finishers;
  m_punchers = definition.GetDefinition().punchers;
  // One filled list is enough: a model with punchers but no finishers still succeeds.
  return !m_finishers.empty() || !m_punchers.empty();
}

// The first match wins. The pointer leads into the member list, so initializing again makes it
// invalid.
const FinisherDBEntry* FinisherDatabase::getFinisher(int finisherValue) const {
  for (const FinisherDBEntry& entry : m_finishers)
    if (entry.getValue() == finisherValue) return &entry;
  return nullptr;
}

const FinisherDBPunchEntry* FinisherDatabase::getPuncher(int puncherValue) const {
  for (const FinisherDBPunchEntry& entry : m_punchers)
    if (entry.getValue() == puncherValue) return &entry;
  return nullptr;
}
