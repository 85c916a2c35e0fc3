/*
 * Gives PdlInsertion's virtual destructor its one definition, outside the header.
 */
#include "complugins/insertion/PdlInsertion.h"

PdlInsertion::~PdlInsertion() = default;
