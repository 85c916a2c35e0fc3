/*
 * Stores the switch as 1 or 0 under the library's own registry key, which is created first because
 * the value is written through it.
 */
#include "tests/support/WorkflowLibrarySwitch.h"

#include <gtest/gtest.h>

#include "outside/Brannel/RegistryKey.h"

namespace testsupport {

void SetWorkflowLibraryCreatesObjects(const std::u16string& library, bool creates) {
  RegistryKey key;
  ASSERT_TRUE(key.CreateRegistryKey(HKEY_LOCAL_MACHINE, CQString(u"Software\\Qelvo\\WorkflowLibraries\\") + library));
  EXPECT_EQ(key.SetLongValue(u"CreateWorkflowObjects", creates ? 1 : 0), ERROR_SUCCESS);
}

}  // namespace testsupport
