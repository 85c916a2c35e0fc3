// MSDeviceCapabilities: tying the spooler's forms database to the data
// model's page sizes - each page size learns the Windows form number and
// form name of its form, and the forms the data model does not know are
// added to it.
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/PageSize.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/SettingsServices.h"
#include "platform/PrinterDriver.h"

using namespace capabilities;

namespace {

constexpr const char* POPULATE_METHOD = "MSDeviceCapabilities::PopulateDataModelWithFormsDatabase";
// Texts of the words that make a form an envelope form.
constexpr UINT TEXT_ENVELOPE = 2189;
constexpr UINT TEXT_ENVELOPE_SHORT = 1930;
// Forms never tied to a page size: Tabloid, the two reserved paper numbers
// and Tabloid Extra.
constexpr int kSkippedForms[] = {3, 48, 49, 52};
// The predefined forms are numbered 1 to 118; later forms are the
// printer's and the users'.
constexpr int LAST_PREDEFINED_FORM = 118;
constexpr size_t NEW_VALUES_ROOM = 256;

bool IsSkippedForm(int formNumber) {
  for (int skipped : kSkippedForms) {
    if (skipped == formNumber) return true;
  }
  return false;
}

// The driver's manufacturer: the driver record's, else the driver's
// settings file's "qManufacturer" without its quotes.
CQString DriverManufacturer(HANDLE hPrinter) {
  CQString csManufacturer;
  const ByteBuffer info = PrintDriver::GetDriverInfo(hPrinter, 6);
  if (info.getDword() >= sizeof(DRIVER_INFO_6W)) {
    csManufacturer = reinterpret_cast<const DRIVER_INFO_6W*>(info.getLpbyte())->pszMfgName;
  }
  if (csManufacturer.IsEmpty()) {
    Q_TRACE_IN(POPULATE_METHOD, DebugMessageCategory::INFO,
               u"DRIVER_INFO_6's pszMfgName is empty.  Falling back to value from .INI. This is expected if Samba "
               u"environment.");
    csManufacturer = PrintDriver::GetDeviceFeatureValueString(hPrinter, u"qManufacturer");
    csManufacturer.Replace(u"\"", u"");
  }
  Q_ASSERT(csManufacturer.GetLength() > 0);
  return csManufacturer;
}

// Whether a form's name says it is an envelope. Texts that the text
// library does not give count for nothing (an empty text is in every name).
bool IsEnvelopeForm(const CQString& name, const CQString& envelope, const CQString& envelopeShort) {
  for (const CQString& word : {envelope, CQString(u"Envelope"), envelopeShort, CQString(u"Env.")}) {
    if (!word.IsEmpty() && name.Find(word) >= 0) return true;
  }
  return false;
}

// A page size matched to a predefined form takes its number and name where
// it has none.
void TieToForm(PageSize& size, int formNumber, const CQString& formName) {
  if (size.GetMsId() == 0) {
    size.SetMsFormName(formName);
    size.SetMsId(formNumber);
  } else if (size.GetMsFormName().IsEmpty()) {
    size.SetMsFormName(formName);
  }
}

}  // namespace

void MSDeviceCapabilities::PopulateDataModelWithFormsDatabase(SettingsServices& settingsServices) {
  const CQString manufacturer = DriverManufacturer(m_hPrinter);
  if (!m_pForms) {
    m_pForms = std::make_unique<CForms>(m_hPrinter, true);
    m_MSFormsCRC = GetFormsDBCRC(m_pForms.get());
    m_bReloadFormsRequested = false;
  }
  const CForms* pEF = m_pForms.get();
  if (!Q_VERIFY(pEF, u"MSDeviceCapabilities::PopulateDataModelWithFormsDatabase - No MS Forms Database was loaded! "
                     u"(pEF = NULL)")) {
    return;
  }
  const int count = pEF->GetCount();
  if (count == 0) return;
  const CQString envelope = TextResourceLoader::LoadStringW(TEXT_ENVELOPE);
  const CQString envelopeShort = TextResourceLoader::LoadStringW(TEXT_ENVELOPE_SHORT);
  std::vector<ValueId> newValues;
  newValues.reserve(NEW_VALUES_ROOM);
  MediaHandler& media = settingsServices.GetMediaHandler();
  const bool fVistaOrLater = OperatingSystem::IsOsVersionVistaOrLater();

  for (int k = 1; k <= count; ++k) {
    const CForms::_QLV_FORM_INFO* form = pEF->GetFormW(k);
    if (IsSkippedForm(k) || form->Size.cx > form->Size.cy) continue;
    const Dimension width(form->Size.cx, Dimension::UNITS_MICROMETERS);
    const Dimension length(form->Size.cy, Dimension::UNITS_MICROMETERS);
    const CQString name = ReadName(form->szName);

    if (form->dwFlags == FORM_USER) {
      const PageSize added = media.AddNewMsForm(width, length, ValueId(VAL_UNITS_OF_FORM), true, k, name);
      newValues.push_back(added.GetValueId());
    } else if (k <= LAST_PREDEFINED_FORM) {
      if (!media.AnyExist(width, length)) {
        media.AddNewMsForm(width, length, ValueId(VAL_UNITS_OF_FORM), false, k, name);
        continue;
      }
      std::vector<PageSize> sizes = media.GetPageSizes(width, length, true, false);
      std::vector<PageSize*> standard;
      for (PageSize& size : sizes) {
        if (size.GetType() == PAGE_SIZE_TYPE_STANDARD || size.GetType() == PAGE_SIZE_TYPE_ENVELOPE) {
          standard.push_back(&size);
        }
      }
      if (sizes.size() == 1) {
        for (PageSize* size : standard) TieToForm(*size, k, name);
      } else if (sizes.size() > 1) {
        const PageSizeTypeEnum wanted =
            IsEnvelopeForm(name, envelope, envelopeShort) ? PAGE_SIZE_TYPE_ENVELOPE : PAGE_SIZE_TYPE_STANDARD;
        for (PageSize* size : standard) {
          if (size->GetType() == wanted) TieToForm(*size, k, name);
        }
      }
    } else {
      for (PageSize& size : media.GetPageSizes(width, length, false, false)) {
        if (size.GetMsId() == 0) size.SetMsId(k);
        if (!fVistaOrLater) continue;
        CQString csPageMediaSizeOptionKeywordWithSuffix = size.GetMsPageMediaSizeOptionName();
        csPageMediaSizeOptionKeywordWithSuffix += u":";
        csPageMediaSizeOptionKeywordWithSuffix += manufacturer;
        Q_ASSERT(csPageMediaSizeOptionKeywordWithSuffix.GetLength());
        for (int j = LAST_PREDEFINED_FORM; j <= count; ++j) {
          const CForms::_QLV_FORM_INFO* candidate = pEF->GetFormW(j);
          if (j != k && csPageMediaSizeOptionKeywordWithSuffix.Compare(ReadName(candidate->szKeyword)) == 0) {
            size.SetMsId(j);
            break;
          }
        }
      }
    }
  }
  if (!newValues.empty()) settingsServices.AddNewValues(SettingIdentifier(210, 168), newValues, true);
}
