// The field groups of the job ticket: each corrects and completes the job's
// settings in the rendering data model from the job's devmodes, the per-PDEV
// item store, the printer's device settings and the product data. The
// builder (RenBase::GenerateQpif) runs them in this order:
//   ApplyTraySelectionGroup     before the telemetry and the third gate;
//   ApplyJobAndSecurityGroups   job, user, accounting and security fields;
//   ApplyOutputAndMediaGroups   output format, copies, media, sides, folds;
//   ApplyFinishingGroups        staple, punch and fold positions.
// Each group writes only the data model's current settings and the per-PDEV
// state named in its file; exceptions of the data model pass through.
#pragma once

struct QpifBuildContext;

// QpifJobFields.cpp: the tray selection into setting (210, 193).
void ApplyTraySelectionGroup(QpifBuildContext& context);
// QpifJobFields.cpp.
void ApplyJobAndSecurityGroups(QpifBuildContext& context);
// QpifOutputFields.cpp.
void ApplyOutputAndMediaGroups(QpifBuildContext& context);
// QpifFinishingFields.cpp.
void ApplyFinishingGroups(QpifBuildContext& context);
