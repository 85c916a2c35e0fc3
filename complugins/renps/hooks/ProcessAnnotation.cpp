#include "complugins/renps/hooks/ProcessAnnotation.h"

void ProcessAnnotation(PDEVOBJ /*pdevobj*/, QOemPdevPs& /*state*/) {}
