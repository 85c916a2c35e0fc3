/*
 * Answers whether a secure print job's password override can be offered: both features must be
 * supported, and the job type must list secure print among its values.
 */
#include "complugins/job/RenBase.h"
#include "complugins/ticket/QpifSettingCalls.h"
#include "outside/Coldra/FeatureServices.h"

bool RenBase::IsSecurePrintOverrideAvailable(FeatureServices& services) {
  if (!qpif::IsSupported(services, SettingIdentifier(qpif::FEAT_JOB_PASSWORD_OVERRIDE))) return false;
  if (!qpif::IsSupported(services, SettingIdentifier(qpif::FEAT_JOB_TYPE))) return false;
  return services.GetOptionFeature(SettingIdentifier(qpif::FEAT_JOB_TYPE))
      .GetOptionCapabilities()
      .ValueIsSupported(ValueId(static_cast<int>(qpif::JOB_TYPE_SECURE_PRINT)));
}
