/*
 * Builds the line in three parts joined by bars: page facts, then size with orientation and
 * duplex, then media. Settings come from the mapper as numbers and are turned into display text
 * through ValueId, while the caller supplies the tray and media values.
 */
#include "complugins/renps/command/PageSetupDiagnosticLine.h"

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsDevmodeValueMapper.h"
#include "outside/Coldra/ApplicationFeatureServicesBase.h"
#include "outside/Coldra/ValueId.h"

namespace {

CQString DisplayOf(DWORD value) { return ValueId(static_cast<int>(value)).GetDisplayString(); }

}  // namespace

CQString BuildPageSetupDiagnosticLine(const PageSetupDiagnosticFacts& facts, ApplicationFeatureServicesBase& services,
                                      MsDevmodeValueMapper& mapper, const DEVMODEW* pPublicDevmode) {
  CQString line;
  line.Format(u"Page: %ld|PDL: %s|ResetDC: %s|", static_cast<long>(facts.dwPage), u"PS",
              facts.fResetDC ? u"True" : u"False");

  const int paperSize = static_cast<int>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_SIZE));
  // One of the two dimension fields is enough to count as a size given by measure; a null devmode
  // counts as none.
  const bool fWidthOrLength =
      pPublicDevmode != nullptr && (pPublicDevmode->dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) != 0;
  const std::vector<PageSize> sizes = services.GetPageSizes(paperSize, fWidthOrLength);
  const CQString orientation = DisplayOf(mapper.GetMsOptionFeatureValue(FEAT_MS_ORIENTATION));
  const CQString duplex = DisplayOf(mapper.GetMsOptionFeatureValue(FEAT_MS_INTERNAL_SIDES_IMAGED));
  CQString page;
  // The name is used only for a standard size without explicit dimensions, and the empty test
  // protects front(). Otherwise the numbers are printed: a width of 2100 and a length of 2970 give
  // "2100.000000 x 2970.000000".
  if (!services.IsCustomPageSizeType(sizes, paperSize) && !fWidthOrLength && !sizes.empty()) {
    page.Format(u"Page Size: %s|Orientation: %s|Duplex: %s|", sizes.front().GetDisplayString().GetString(),
                orientation.GetString(), duplex.GetString());
  } else {
    page.Format(u"Page Size: %f x %f|Orientation: %s|Duplex: %s|",
                static_cast<double>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_WIDTH)),
                static_cast<double>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_LENGTH)),
                orientation.GetString(), duplex.GetString());
  }
  line += page.View();

  CQString media;
  // The temporary strings live until the whole Format statement ends, so their pointers stay valid
  // while it reads them.
  media.Format(u"Media Tray: %s|Media Type: %s|Media Color: %s", DisplayOf(facts.eTray).GetString(),
               DisplayOf(facts.eMediaType).GetString(), DisplayOf(facts.eMediaColor).GetString());
  line += media.View();
  return line;
}
