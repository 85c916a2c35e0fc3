/*
 * Allocates the working buffer at its full 8192 bytes on construction.
 */
#include "complugins/renps/object/PostScriptPdlFilter.h"

PostScriptPdlFilter::PostScriptPdlFilter() { m_oWorkingBuffer.resize(WORKING_BUFFER_SIZE); }

PostScriptPdlFilter::~PostScriptPdlFilter() = default;
