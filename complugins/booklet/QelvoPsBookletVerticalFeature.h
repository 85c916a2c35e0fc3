// QelvoPsBookletVerticalFeature: whether a job is a booklet (or an eco
// 2-up) job that must be imposed after it has been spooled whole, and the
// imposition of its redirect file.
//
// The object has no data; the plug-in core builds one on its stack for each
// use. A booklet job's output goes into a redirect file (the output road);
// when the job ends, PostProcessAndRespoolPSAdvLayoutJob rewrites that file
// with the booklet engine before the road sends it to the spooler.
#pragma once

#include "complugins/booklet/BookletEngine.h"
#include "outside/Brannel/CQString.h"
#include "platform/DeviceObject.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

class BookletRespoolServices;
class ProductData;
class QDevmode;
class QOemPdev;

class QelvoPsBookletVerticalFeature {
 public:
  QelvoPsBookletVerticalFeature() = default;
  virtual ~QelvoPsBookletVerticalFeature() = default;
  // Does nothing; the slot stays for the object's table.
  virtual void Reserved() {}

  // The booklet mode of per-PDEV item 8 (0 none, 1 booklet, 2 booklet fitted
  // to a chosen output paper); 0 when the item is absent.
  static LONG IsBookletJob(QOemPdev& pdev);
  // The eco 2-up flag of per-PDEV item 32; 0 when the item is absent.
  static LONG IsBookletJobAlternate(QOemPdev& pdev);

  // Imposes the closed job file of a booklet or eco 2-up job in place.
  //
  // The engine writes the imposed job into a new file that the plug-in
  // creates exclusively (mode 0600) in the job file's own folder, the
  // user's private folder of redirect files; after a ResetDC the 27 bytes
  // that end a PJL job are appended to it; then it is renamed over the job
  // file. S_OK when the job file now holds the imposed job and the ResetDC
  // flag was cleared.
  //
  // E_NOTIMPL, touching nothing, when the job is neither. E_FAIL when the
  // job file is not a plain file in that folder (a link is never followed),
  // when the engine fails (a job without pages included), or when the
  // append or the rename fails: the job file then stays as it was, the
  // imposed file is removed (it may hold the job's passcodes) and the
  // ResetDC flag stays set. Nothing outside that folder is opened, renamed
  // or deleted.
  static HRESULT PostProcessAndRespoolPSAdvLayoutJob(const ProductData& productData, PDEVOBJ pdevobj,
                                                     const CQString& jobPath, BookletRespoolServices& services);

  // The engine's record for the job, from the job's settings (a QDevmode
  // over its public devmode), its public devmode, its per-PDEV items and
  // the model's margins; the paths are the caller's to set. Margin and
  // length values that would be negative are taken as 0.
  static void FillJobRecord(const ProductData& productData, PDEVOBJ pdevobj, QOemPdev& pdev,
                            BookletRespoolServices& services, BookletJobRecord& record);

  // The 27 bytes that end the PJL job after a ResetDC: the UEL, the PJL end
  // of job with a carriage return, and a second UEL.
  static constexpr char RESET_DC_PJL_END[] = "\x1B%-12345X@PJL EOJ\r\x1B%-12345X";
  static constexpr DWORD RESET_DC_PJL_END_BYTES = sizeof RESET_DC_PJL_END - 1;
};
static_assert(QelvoPsBookletVerticalFeature::RESET_DC_PJL_END_BYTES == 27);
