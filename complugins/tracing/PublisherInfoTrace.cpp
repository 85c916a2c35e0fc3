#include "complugins/tracing/PublisherInfoTrace.h"

#include "outside/Brannel/DebugMessageManager.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/PrinterPluginModel.h"

void Dump(const PUBLISHERINFO* pPublisherInfo) {
  if (!GetDebugMessageManager().IsActive()) return;
  Q_TRACE_IN("Dump", DebugMessageCategory::NONE, u"pPublisherInfo:");
  if (pPublisherInfo == nullptr) {
    Q_TRACE_IN("Dump", DebugMessageCategory::NONE, u"\tpPublisherInfo is NULL!");
    return;
  }
  Q_TRACE_IN("Dump", DebugMessageCategory::NONE, u"\tdwMode           =   %#x", pPublisherInfo->dwMode);
  Q_TRACE_IN("Dump", DebugMessageCategory::NONE, u"\twMinoutlinePPEM  =   %d", pPublisherInfo->wMinoutlinePPEM);
  Q_TRACE_IN("Dump", DebugMessageCategory::NONE, u"\twMaxbitmapPPEM   =   %d", pPublisherInfo->wMaxbitmapPPEM);
}
