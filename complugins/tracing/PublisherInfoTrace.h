// The trace of the driver's font-publishing settings (PUBLISHERINFO) that
// the plug-in is handed.
#pragma once

struct PUBLISHERINFO;

// Traces the driver's PUBLISHERINFO (a null pointer is said so), only while
// tracing is on.
void Dump(const PUBLISHERINFO* pPublisherInfo);
