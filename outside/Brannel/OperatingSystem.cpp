#include "outside/Brannel/OperatingSystem.h"

bool OperatingSystem::IsOkToWriteToHkcu() { return true; }
