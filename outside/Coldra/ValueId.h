// ValueId: a data-model value number. The default value is 5001,
// unspecified.
//
// Values have stable names ("one-sided"), used in data files
// (GetAsVrskString), and display texts. Values made at run time (new page
// sizes, user-defined values) are numbered from 11349 upwards.
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/ColdraNumbers.h"

class COLDRA_API ValueId {
 public:
  constexpr ValueId() = default;
  constexpr explicit ValueId(int valueEnum) : m_valueEnum(valueEnum) {}

  constexpr int GetValueEnum() const { return m_valueEnum; }
  constexpr bool IsUnspecified() const { return m_valueEnum == VAL_UNSPECIFIED; }

  // The value's name ("one-sided"); "value-<number>" when no loaded model
  // names it. GetAsVrskString gives the same stable name for data files.
  CQString GetValueName() const;
  CQString GetAsVrskString() const;
  // The text shown for the value (its name when no model gives one).
  CQString GetDisplayString() const;

  // Whether a loaded model or the run time knows a value of that number, or
  // of that name.
  static bool DoesValueIdExist(int valueEnum);
  static bool DoesValueIdExist(const CQString& name);
  // Whether a loaded model offers a value of that stable name for the
  // feature (wherever the feature stands); the value goes to pValue.
  static bool DoesValueIdExist(int feature, const CQString& name, ValueId* pValue = nullptr);
  // The value of a stable name; 5001 when none has it.
  static ValueId FromVrskString(const CQString& name);
  // A value made at run time for a name that no model knows (a user-defined
  // value): the same name always gives the same value in one process.
  static ValueId CreateDynamicValueId(const CQString& name, const CQString& displayString = CQString());

  friend constexpr bool operator==(const ValueId& a, const ValueId& b) { return a.m_valueEnum == b.m_valueEnum; }
  friend constexpr bool operator<(const ValueId& a, const ValueId& b) { return a.m_valueEnum < b.m_valueEnum; }

 private:
  int m_valueEnum = VAL_UNSPECIFIED;
};
