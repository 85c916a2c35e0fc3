// GetJobOwnerAttributes: the one place that decides which owner and
// accounting values a job carries - from the printer's device settings or
// from the values typed for the job (per-PDEV items copied from the client
// job data) - by the device's accounting system and mode and the job
// itself. The job ticket and the PJL generators write the answer in their
// own forms.
//
// The two protected values are handed out only in the protected form of
// DataEncrypter, and only when device setting 843 or 844 asks for them; they
// never reach a trace.
#pragma once

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class PdevItemStore;
class ProductData;
class QDevmode;

struct JobOwnerAttributes {
  // The accounting system in effect; 5001 when accounting does not apply.
  DWORD dwSystem = 5001;
  CQString sUserId;
  CQString sAccountId;
  // 7680 to 7682 for system 7621; 5001 otherwise.
  DWORD dwIdMode = 5001;
  CQString sThirdId;
  ByteBuffer oFirstProtected;
  ByteBuffer oSecondProtected;
};

// True when accounting applies and the outputs hold the job's values; false
// with system and id mode 5001 and empty ids otherwise. Every output is set
// on every call. The product data is not consulted. The insertion
// generators pass 5001 and false as the caller's system.
bool GetJobOwnerAttributes(HANDLE hPrinter, const ProductData* pProductData, PdevItemStore& pdev, QDevmode& devmode,
                           JobOwnerAttributes& attributes, DWORD dwCallerSystem, bool fCallerSystemGiven);
