// QOemPdevPs: the PostScript plug-in's per-PDEV state, made by EnablePDEV
// and deleted by DisablePDEV (or at unload when the driver never disabled
// it), on top of the item store and job facts of QOemPdev. It adds the core
// driver's saved functions, the insertion list, the controller family and
// the objects of the page features.
//
// Destruction, by the members' order: the JPEG pass, the finishing, LAN fax
// and watermark features (each through the function that came with it),
// the insertion list (its page sizes, then its records), then the QOemPdev
// part.
#pragma once

#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/pdev/PdevOwnedPtr.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/renps/hooks/DdiHookTable.h"
#include "platform/PrintCoreHelper.h"
#include "platform/PrinterDdi.h"
#include "platform/PrinterPluginModel.h"
#include "platform/WinTypes.h"

class FinishingVerticalFeature;
class LanFaxVerticalFeature;
class PSJpeg;
class WatermarkVerticalFeature;

// The driver's page-description-language capability of a PostScript driver.
constexpr ULONGLONG PRINTDRIVER_CAPABILITY_PS = 512;

class QOemPdevPs : public QOemPdev {
 public:
  QOemPdevPs() { m_uiDriverCapabilities = PRINTDRIVER_CAPABILITY_PS; }
  ~QOemPdevPs() override = default;

  // The core driver's function for each entry of the hook table, in the
  // table's order; null where the driver has none.
  PFN m_apfnCoreDriverFunctions[DDI_HOOK_COUNT] = {};
  QPdlInsertionData m_oPdlInsertionData;
  // The application may not send raw PostScript (QUERYESCSUPPORT answers 0
  // for the passthrough escapes).
  BYTE m_fPassthroughDisabled = 0;
  // The printer's controller family; unspecified until EnablePDEV.
  DWORD m_eControllerFamily = PDEV_VALUE_UNSPECIFIED;
  // The core driver's interfaces as EnablePDEV hands them to the PDEV, a
  // word of EnablePDEV's, and the ResetDC flag (EndDoc clears it).
  IPrintCoreHelper* m_pPrintCoreHelper = nullptr;
  IPrintOemDriverPS* m_pOemDriverPS = nullptr;
  ULONGLONG m_ullEnableWord = 0;
  BYTE m_fResetDC = 0;
  // The page features; each empty until its part creates it.
  PdevOwnedPtr<WatermarkVerticalFeature> m_pWatermark = EmptyPdevOwned<WatermarkVerticalFeature>();
  PdevOwnedPtr<LanFaxVerticalFeature> m_pLanFax = EmptyPdevOwned<LanFaxVerticalFeature>();
  PdevOwnedPtr<FinishingVerticalFeature> m_pFinishing = EmptyPdevOwned<FinishingVerticalFeature>();
  // The JPEG pass; empty (the pass is off) until its part creates it.
  PdevOwnedPtr<PSJpeg> m_oJpeg = EmptyPdevOwned<PSJpeg>();
  // GDI may not journal the job as EMF.
  BYTE m_fEmfDisabled = 0;
  // The insertion generators' media: the saved media type that later pages
  // of media type 6806 take, and the media type and tray of the last
  // injection call.
  DWORD m_eSavedMediaType = PDEV_VALUE_UNSPECIFIED;
  DWORD m_eGeneratorMediaType = PDEV_VALUE_UNSPECIFIED;
  DWORD m_eGeneratorTray = PDEV_VALUE_UNSPECIFIED;
};
