// The machine-wide switch of one of our workflow libraries (the registry
// value Software\Qelvo\WorkflowLibraries\<library>\CreateWorkflowObjects).
#pragma once

#include <string>

namespace testsupport {

// Sets whether the library ("Tesmar", "Vorlek", "Dormek") makes workflow
// objects; a failed write fails the test.
void SetWorkflowLibraryCreatesObjects(const std::u16string& library, bool creates);

}  // namespace testsupport
