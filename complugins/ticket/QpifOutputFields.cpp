// The ticket's output and media field groups. Not written yet: they leave
// the job's settings as the validation settled them.
#include "complugins/ticket/QpifBuildContext.h"
#include "complugins/ticket/QpifFieldGroups.h"

void ApplyOutputAndMediaGroups(QpifBuildContext& /*context*/) {}
