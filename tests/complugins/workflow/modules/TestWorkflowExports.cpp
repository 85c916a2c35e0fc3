// Workflow libraries for the tests, built from the workflow object of our
// workflow libraries with exports of their own:
//
//   WorkflowTestCounting    "GetWorkflowObject" and "ReleaseWorkflowObject",
//                           counting what they made and released
//   WorkflowTestNoRelease   the same without "ReleaseWorkflowObject"; its
//                           objects are freed through
//                           "TestReleaseWorkflowObject"
//   WorkflowTestNoFactory   "ReleaseWorkflowObject" only
//
// Each exports "WorkflowTestCounts" (objects made, objects released).
#include "outside/WorkflowLibrary/PrinterWorkflow.h"

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

long g_made = 0;
long g_released = 0;

void Release(WorkflowBase* pWorkflowObj) {
  if (pWorkflowObj == nullptr) return;
  ++g_released;
  delete pWorkflowObj;
}

}  // namespace

TEST_EXPORT void WorkflowTestCounts(long* made, long* released) {
  *made = g_made;
  *released = g_released;
}

#if !defined(WITHOUT_FACTORY_EXPORT)
TEST_EXPORT WorkflowBase* GetWorkflowObject(void*) {
  ++g_made;
  return new PrinterWorkflow(WorkflowBase::WFT_TESMAR);
}
#endif

#if defined(WITHOUT_RELEASE_EXPORT)
TEST_EXPORT void TestReleaseWorkflowObject(WorkflowBase* pWorkflowObj) { Release(pWorkflowObj); }
#else
TEST_EXPORT void ReleaseWorkflowObject(WorkflowBase* pWorkflowObj) { Release(pWorkflowObj); }
#endif
