// The ticket's tray selection and its job, user, accounting and security
// field groups, in the order the builder applies them.
#include "complugins/pdev/QOemPdev.h"
#include "complugins/ticket/QpifBuildContext.h"
#include "complugins/ticket/QpifFieldGroups.h"
#include "complugins/ticket/QpifJobFieldGroups.h"
#include "complugins/ticket/QpifSettingCalls.h"

void ApplyTraySelectionGroup(QpifBuildContext& context) {
  const DWORD tray = context.pdev.m_oLayoutState.adwTraySelection[TRAY_SELECTION_TICKET_TRAY];
  qpif::SetOption(context.featureServices, SettingIdentifier(qpif::FEAT_MEDIA_COL, qpif::FEAT_MEDIA_SOURCE),
                  static_cast<int>(tray));
}

void ApplyJobAndSecurityGroups(QpifBuildContext& context) {
  qpif::JobFieldsPass pass{context, context.featureServices};
  qpif::ApplyAccountingGroup(pass);
  qpif::ApplyLanFaxRecipientsGroup(pass);
  qpif::ApplyDateTimeWindowsGroup(pass);
  qpif::ApplyJobNameGroup(pass);
  qpif::ApplySenderAndRecipientGroup(pass);
  qpif::ApplyClientAddressGroup(pass);
  qpif::ApplyDomainGroup(pass);
  qpif::ApplyPasswordOverrideGroup(pass);
  qpif::ApplyJobTypeGroup(pass);
  // The passcode group runs only for the jobs whose encryption the
  // encryption group looked at.
  if (qpif::ApplyPdlEncryptionGroup(pass)) qpif::ApplySecurePrintPasscodeGroup(pass);
  qpif::ApplyStoredJobGroup(pass);
  qpif::ApplyBlankOwnerGroup(pass);
  qpif::ApplyJobIdKeyGroup(pass);
  qpif::ApplyTrayRuleOfM140(pass);
  qpif::ApplyFinisherListCorrection(pass);
  qpif::ApplyPerDocumentValue936(pass);
  qpif::ApplyStoredJobDocumentName(pass);
  qpif::ApplyStoredJobPasscodeGroup(pass);
}
