// FinisherDatabase: per finisher, the stapling, fold and hole-punch values
// it supports, from the "finishers" and "punchers" of the printer model's
// model file (the file that the product data was initialised from).
#pragma once

#include <utility>
#include <vector>

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/ValueId.h"

class ProductData;

// A finisher (a value of the device setting [926, 263]).
class FinisherDBEntry {
 public:
  FinisherDBEntry() = default;
  FinisherDBEntry(int value, std::vector<int> stapling, std::vector<int> bindFold)
      : m_value(value), m_stapling(std::move(stapling)), m_bindFold(std::move(bindFold)) {}

  int getValue() const { return m_value; }
  const std::vector<int>& getSupportedStaplingValues() const { return m_stapling; }
  const std::vector<int>& getSupportedBindFoldValues() const { return m_bindFold; }
  bool doesSupportValue(int value) const {
    for (int candidate : m_stapling)
      if (candidate == value) return true;
    for (int candidate : m_bindFold)
      if (candidate == value) return true;
    return false;
  }

 private:
  int m_value = VAL_UNSPECIFIED;
  std::vector<int> m_stapling;
  std::vector<int> m_bindFold;
};

// A puncher (a value of the device setting [926, 264]).
class FinisherDBPunchEntry {
 public:
  FinisherDBPunchEntry() = default;
  FinisherDBPunchEntry(int value, std::vector<int> holePunch) : m_value(value), m_holePunch(std::move(holePunch)) {}

  int getValue() const { return m_value; }
  const std::vector<int>& getSupportedHolePunchValues() const { return m_holePunch; }
  bool doesSupportValue(int value) const {
    for (int candidate : m_holePunch)
      if (candidate == value) return true;
    return false;
  }

 private:
  int m_value = VAL_UNSPECIFIED;
  std::vector<int> m_holePunch;
};

class COLDRA_API FinisherDatabase {
 public:
  FinisherDatabase();
  ~FinisherDatabase();
  FinisherDatabase(const FinisherDatabase&) = delete;
  FinisherDatabase& operator=(const FinisherDatabase&) = delete;

  // Reads the finishers of the product data's model file; false (and an
  // empty database) when the product data has no file or the file has no
  // finishers. A malformed file raises ExceptionInvalidDataFile.
  bool initialize(const ProductData& productData);
  // Reads them from a loaded model definition.
  bool initialize(const class DataModelDefinition& definition);

  // The entry of a finisher or puncher value, or null.
  const FinisherDBEntry* getFinisher(int finisherValue) const;
  const FinisherDBEntry* getFinisher(const ValueId& finisherValue) const {
    return getFinisher(finisherValue.GetValueEnum());
  }
  const FinisherDBPunchEntry* getPuncher(int puncherValue) const;
  const FinisherDBPunchEntry* getPuncher(const ValueId& puncherValue) const {
    return getPuncher(puncherValue.GetValueEnum());
  }

 private:
  std::vector<FinisherDBEntry> m_finishers;
  std::vector<FinisherDBPunchEntry> m_punchers;
};
