// GANTOR_API marks what consumers of the control library may use; every
// other symbol of the library stays hidden.
#pragma once

#if defined(GANTOR_BUILDING_LIBRARY)
#define GANTOR_API __attribute__((visibility("default")))
#else
#define GANTOR_API
#endif
