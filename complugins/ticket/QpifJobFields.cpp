// The ticket's tray selection and its job, user, accounting and security
// field groups. Not written yet: they leave the job's settings as the
// validation settled them.
#include "complugins/ticket/QpifBuildContext.h"
#include "complugins/ticket/QpifFieldGroups.h"

void ApplyTraySelectionGroup(QpifBuildContext& /*context*/) {}

void ApplyJobAndSecurityGroups(QpifBuildContext& /*context*/) {}
