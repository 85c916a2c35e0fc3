// The core driver's 18 hookable functions for the drawing hooks' tests, each
// with its driver function's own signature: every call is recorded with
// its number and its arguments (pointers by address, numbers by value) and
// answers a set value. The table handed to EnablePDEV may leave any of them
// out, as a driver without such a function would. One object is the current
// one at a time (the last made); its functions record into it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/PrinterDdi.h"
#include "tests/support/CoreFunctionTable.h"

namespace plugintest {

class DrawingCoreDdi {
 public:
  struct Call {
    ULONG iFunc = 0;
    std::vector<std::uintptr_t> arguments;
  };

  // The table leaves out the functions of these numbers.
  explicit DrawingCoreDdi(const std::vector<ULONG>& omitted = {});
  ~DrawingCoreDdi();
  DrawingCoreDdi(const DrawingCoreDdi&) = delete;
  DrawingCoreDdi& operator=(const DrawingCoreDdi&) = delete;

  DRVENABLEDATA* EnableData() { return m_pTable->EnableData(); }

  // Every call so far, in order.
  std::vector<Call> calls;
  // What every function answers.
  int answer = TRUE;
  // Runs inside each call, after it is recorded (to look at the plug-in's
  // state as the core driver finds it, or to call further hooks).
  std::function<void(const Call&)> onCall;

  // Records a call into the current object and answers its value.
  static int Record(Call call);

 private:
  std::unique_ptr<testsupport::CoreFunctionTable> m_pTable;
  DrawingCoreDdi* m_pPrevious = nullptr;
};

// An argument as the recorder keeps it.
template <typename T>
std::uintptr_t ArgumentWord(T value) {
  if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<std::uintptr_t>(value);
  } else {
    return static_cast<std::uintptr_t>(value);
  }
}

}  // namespace plugintest
