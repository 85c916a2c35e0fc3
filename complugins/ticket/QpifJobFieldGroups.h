// The job, user, accounting and security field groups of the job ticket,
// one function per group, in the order ApplyJobAndSecurityGroups runs them
// (QpifJobFields.cpp). A pass carries what one group hands to a later one:
// the job type J that the security groups work with, and the job name the
// stored-job groups reuse.
//
// Secrets - job passwords, passcodes, account texts, the pass phrase - are
// written into the job's settings in the forms the devices read, and never
// into a trace or a report; every copy a group makes is wiped when the
// group ends (SecretBuffers.h).
#pragma once

#include "complugins/ticket/QpifBuildContext.h"
#include "outside/Brannel/CQString.h"
#include "outside/Coldra/FeatureServices.h"
#include "platform/WinTypes.h"

namespace qpif {

struct JobFieldsPass {
  JobFieldsPass(QpifBuildContext& buildContext, FeatureServices& featureServices)
      : context(buildContext), services(featureServices) {}

  QpifBuildContext& context;
  FeatureServices& services;
  // J: the value of 36, or secure print when the device asks every job to
  // be treated as one (device setting 486 at 8620). Set by the job-type group.
  int jobType = 5001;
  // The name the job-name group chose for 78.
  CQString jobName;
};

// QpifAccountingFields.cpp: the owner and accounting identity by the
// accounting type, then the companions of empty texts and bytes.
void ApplyAccountingGroup(JobFieldsPass& pass);

// QpifJobNameFields.cpp: the LAN fax recipients, the date-time windows, the
// job name, the sender, recipient and user names, the client address and
// the domain.
void ApplyLanFaxRecipientsGroup(JobFieldsPass& pass);
void ApplyDateTimeWindowsGroup(JobFieldsPass& pass);
void ApplyJobNameGroup(JobFieldsPass& pass);
void ApplySenderAndRecipientGroup(JobFieldsPass& pass);
void ApplyClientAddressGroup(JobFieldsPass& pass);
void ApplyDomainGroup(JobFieldsPass& pass);

// QpifSecurityFields.cpp: the job-password override, the job type J, the
// encryption of the job body (answers whether the passcode group runs),
// the secure-print passcode and the stored job's passcode.
void ApplyPasswordOverrideGroup(JobFieldsPass& pass);
void ApplyJobTypeGroup(JobFieldsPass& pass);
bool ApplyPdlEncryptionGroup(JobFieldsPass& pass);
void ApplySecurePrintPasscodeGroup(JobFieldsPass& pass);
void ApplyStoredJobPasscodeGroup(JobFieldsPass& pass);

// QpifStoredJobFields.cpp: the stored-job fields, the blank owner, the job
// id key, the M140 tray rule, the finisher list correction, the
// per-document value 936 and the stored job's document name.
void ApplyStoredJobGroup(JobFieldsPass& pass);
void ApplyBlankOwnerGroup(JobFieldsPass& pass);
void ApplyJobIdKeyGroup(JobFieldsPass& pass);
void ApplyTrayRuleOfM140(JobFieldsPass& pass);
void ApplyFinisherListCorrection(JobFieldsPass& pass);
void ApplyPerDocumentValue936(JobFieldsPass& pass);
void ApplyStoredJobDocumentName(JobFieldsPass& pass);

}  // namespace qpif
