// The job annotation that the SendPage hook writes at the end of each page.
// It is not built yet: the call does nothing.
#pragma once

#include "platform/DeviceObject.h"

class QOemPdevPs;

void ProcessAnnotation(PDEVOBJ pdevobj, QOemPdevPs& state);
