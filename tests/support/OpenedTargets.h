// Keeps, in order, what reaches the shell's opener (ShellExecuteW) while
// the object lives, as UTF-8 text.
#pragma once

#include <string>
#include <vector>

#include "platform/TextConversion.h"
#include "platform/ui/ShellExecute.h"

namespace testsupport {

struct OpenedTargets {
  std::vector<std::string> targets;
  platform::ui::ScopedShellOpener opener{[this](const std::u16string& target) {
    targets.push_back(platform::Utf16ToUtf8(target));
    return true;
  }};
};

}  // namespace testsupport
