// The ticket's output and media field groups over the builder's context:
// their inputs gathered from it, the groups run in their order
// (QpifOutputFieldGroups.h), and what they hand on put back into it.
#include "complugins/pdev/QOemPdev.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "complugins/ticket/QpifBuildContext.h"
#include "complugins/ticket/QpifFieldGroups.h"
#include "complugins/ticket/QpifOutputFieldGroups.h"

void ApplyOutputAndMediaGroups(QpifBuildContext& context) {
  qpifoutput::OutputFieldInputs in;
  in.pServices = &context.featureServices;
  in.pProduct = context.pProductData;
  in.pDevmode = context.pDevmode;
  in.pDevmodeBag = &context.devmode;
  in.pMapper = context.pValueMapper;
  in.pDeviceOptions = &context.deviceCollection926;
  in.hPrinter = context.hPrinter;
  in.pdlType = context.ullPdlType;
  in.colorBits = context.ullColorBits;
  context.pdev.GetItem(QOEMPDEV_ITEM_APPLICATION_NAME, in.applicationName);
  context.pdev.GetItem(QOEMPDEV_ITEM_APPLICATION_VERSION, in.applicationVersion);

  const qpifoutput::OutputFieldResults out = qpifoutput::ApplyOutputFieldGroups(in);
  context.dwJobType = static_cast<DWORD>(out.jobType);
  context.effectiveOrientation = out.effectiveOrientation;
  context.fShortEdgeFeed = out.fShortEdgeFeed;
}
