/*
 * Holds the module's handle, null until one is stored here.
 */
#include "complugins/ModuleInstance.h"

HINSTANCE ghInstance = nullptr;
