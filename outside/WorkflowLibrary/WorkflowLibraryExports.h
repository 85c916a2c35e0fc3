// The two entry points every workflow library exports by name, with C
// linkage:
//
//   "GetWorkflowObject"      one pointer argument (always null); answers a
//                            new WorkflowBase, or null (the last error says
//                            why). The object stays valid until it is
//                            handed to "ReleaseWorkflowObject".
//   "ReleaseWorkflowObject"  destroys an object that "GetWorkflowObject"
//                            of the same library made.
//
// Callers bind them with GetProcAddress and cast to these types.
#pragma once

class WorkflowBase;

inline constexpr const char* WORKFLOW_EXPORT_GET_OBJECT = "GetWorkflowObject";
inline constexpr const char* WORKFLOW_EXPORT_RELEASE_OBJECT = "ReleaseWorkflowObject";

using PFN_GetWorkflowObject = WorkflowBase* (*)(void* pReserved);
using PFN_ReleaseWorkflowObject = void (*)(WorkflowBase* pWorkflowObj);
