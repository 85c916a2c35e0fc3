// The whole spooler: printers and printer data, jobs, forms and drivers.
#pragma once

#include "platform/Forms.h"
#include "platform/PrinterDriver.h"
#include "platform/SpoolerClientJobData.h"
#include "platform/SpoolerJobs.h"
#include "platform/SpoolerPrinters.h"
