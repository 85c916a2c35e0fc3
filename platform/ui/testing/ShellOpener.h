// The test side of ShellExecuteW: while a recorder is installed, requests
// are recorded instead of opened.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui::test {

struct ShellRequest {
  std::u16string verb;
  std::u16string file;
  std::u16string parameters;
  INT show = 0;
};

class ShellOpenerRecorder {
 public:
  ShellOpenerRecorder();  // installs itself for the life of the object
  ~ShellOpenerRecorder();
  ShellOpenerRecorder(const ShellOpenerRecorder&) = delete;
  ShellOpenerRecorder& operator=(const ShellOpenerRecorder&) = delete;

  std::vector<ShellRequest> Requests() const;
};

}  // namespace platform::ui::test
