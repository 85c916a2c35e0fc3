// The PJL job header of the models whose jobs the dispatcher wraps in its
// own PJL envelope, in its two forms, and the job passcode look-up.
//
// Names stand between double quotes and pass the quoted-value guard; the
// product data's job-name command is a template that takes the name once.
// A passcode goes out only in a form that reaches the device unchanged:
// anything else refuses the whole job (PasscodeRefusal.h).
#include <string>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/passcode/PasscodeRefusal.h"
#include "complugins/passcode/PasscodeScrambling.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "complugins/streamtext/StreamTextGuards.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/UtcTime.h"
#include "outside/Coldra/FeatureId.h"
#include "outside/Coldra/ValueId.h"

namespace {

// Opens a job with PJL lines, added to the caller's list as begin-stream records in one of two
// vocabularies: device settings such as HOLD and HOLDKEY, or COMMENT lines that carry OID_ATT
// attributes. Two member flags pick the form, and m_eJobType then picks the lines within it. Both
// forms take the passcode from GetJobPasscode and the saved-job settings from SavedJob. When a
// passcode cannot be sent, they return the result of RefuseJobForPasscode at once, with the
// records added so far still in the list. The attribute form may also change m_eJobType, so code
// that runs after it sees the new type.
constexpr AttributeBytesFeatureId kFeatureJobType = 36;
constexpr AttributeBytesFeatureId kFeatureSides = 46;
constexpr AttributeBytesFeatureId kFeatureResolutionEnhancement = 52;
constexpr AttributeBytesFeatureId kFeatureSaveDisposition = 63;
constexpr AttributeBytesFeatureId kFeatureSaveLocation = 66;
constexpr AttributeBytesFeatureId kFeatureJobNameCommand = 78;
constexpr AttributeBytesFeatureId kFeatureEconomode = 150;
// Collection 202 holds the save disposition (63) and the elements (203). Access (635), location
// (66) and passcode (640) are read from an element instead, so the right list has to be asked for
// each id.
constexpr AttributeBytesFeatureId kFeatureSavedJob = 202;
constexpr AttributeBytesFeatureId kFeatureSavedJobElements = 203;
constexpr AttributeBytesFeatureId kFeatureSavedJobPasscode = 640;
constexpr AttributeBytesFeatureId kFeatureSavedJobAccess = 635;
constexpr AttributeBytesFeatureId kFeatureStartSheet = 706;
constexpr AttributeBytesFeatureId kFeatureProofMode = 800;
constexpr AttributeBytesFeatureId kFeaturePrintAfter = 827;
constexpr AttributeBytesFeatureId kFeatureJobPasscode = 960;
constexpr AttributeBytesFeatureId kFeatureSecurePasscode = 965;
constexpr LONG kSaveOnly = 5531;
constexpr LONG kSaveAndPrint = 5532;
constexpr LONG kPrivateSavedJob = 8786;
constexpr LONG kSingleCopyProof = 9790;
constexpr LONG kStartSheetNone = 9585;
constexpr LONG kStartSheetFull = 9587;
constexpr LONG kStartSheetUser = 5001;
// The shortest passcode the attribute form sends.
constexpr size_t kShortestAttributePasscode = 4;

// The double quotes belong to the format, not to the value: each format needs exactly one %s with
// the quotes already around it.
CQString Quoted(brannel::FormatText format, const CQString& value) {
  CQString line;
  line.Format(format, streamtext::QuotedPjlValue(value));
  return line;
}

// The first element of the saved-job collection (202 > 203 > element 0),
// and collection 202 itself.
void SavedJob(QDevmode& devmode, AttributeBytesIndexedList& savedJob, AttributeBytesIndexedList& element) {
  AttributeBytesIndexedList elements;
  // Cleared first, so that a devmode without the collection leaves an empty element rather than
  // older contents. The savedJob list is not cleared here; callers pass a fresh one.
  element.Clear();
  if (devmode.GetCollectionFromAttributeBytes(kFeatureSavedJob, savedJob) &&
      savedJob.GetCollection(kFeatureSavedJobElements, elements)) {
    elements.GetCollectionByIndex(0, element);
  }
}

// A product-data command as ANSI text; empty when the model has none.
CQString ProductCommand(const ProductData* product, AttributeBytesFeatureId feature, const CQString& option,
                        int pdlType) {
  ByteBuffer command;
  if (product == nullptr || !product->GetPDLCommand(FeatureId(static_cast<int>(feature)).GetAsVrskString(), option,
                                                    pdlType, command, nullptr, CQString(), true)) {
    return CQString();
  }
  // The buffer's size bounds the text, so the command needs no terminating zero.
  return CQString::FromMultiByte(
      std::string_view(reinterpret_cast<const char*>(command.getLpbyte()), command.size()), 0);
}

// The job types serve as value ids too, which is why JOB_TYPE_SECURE and JOB_TYPE_PROOF can be
// passed here directly.
CQString ValueName(DWORD value) { return ValueId(static_cast<int>(value)).GetAsVrskString(); }

// Any value other than the full and the user sheet gives the NONE line, so an unknown sheet id
// still yields a valid line.
const WCHAR* StartSheetLine(LONG value) {
  switch (value) {
    case kStartSheetFull:
      return u"@PJL COMMENT OID_ATT_START_SHEET OID_VAL_JOB_SHEET_FULL;\n";
    case kStartSheetUser:
      return u"@PJL COMMENT OID_ATT_START_SHEET OID_VAL_JOB_SHEET_USER;\n";
    default:
      return u"@PJL COMMENT OID_ATT_START_SHEET OID_VAL_JOB_SHEET_NONE;\n";
  }
}

}  // namespace

// The first source that is not empty wins: the devmode's job passcode, then the pdev item, then a
// fallback chosen by job type. The last branch runs for every type but secure, so a result does
// not mean that the job needs a passcode; callers test the type themselves. The text is returned
// unchecked and has to pass CheckClearPasscode or ScramblePasscode before it is sent.
bool QPSInsertionCode::GetJobPasscode(QOemPdevPs& pdev, QDevmode& devmode, CQString& passcode) const {
  passcode = devmode.GetStringValueFromAttributeBytes(kFeatureJobPasscode);
  if (passcode.IsEmpty()) pdev.GetItem(QOEMPDEV_ITEM_SECURE_PRINT_PASSCODE, passcode);
  if (passcode.IsEmpty()) {
    if (m_eJobType == JOB_TYPE_SECURE) {
      passcode = devmode.GetStringValueFromAttributeBytes(kFeatureSecurePasscode);
    } else {
      AttributeBytesIndexedList savedJob;
      AttributeBytesIndexedList element;
      SavedJob(devmode, savedJob, element);
      // The blob is ANSI text, read within its stored length: up to its
      // first zero byte or its end, never beyond.
      const ByteBuffer blob = element.GetBytesValue(kFeatureSavedJobPasscode);
      std::string_view text(reinterpret_cast<const char*>(blob.getLpbyte()), blob.size());
      // Bytes '1' '2' '3' '4' 0 0 make find return 4 and give 1234. Without a zero byte find
      // returns npos, which substr cuts to the full length; an empty blob gives an empty passcode.
      passcode = CQString::FromMultiByte(text.substr(0, text.find('\0')), 0);
    }
  }
  return !passcode.IsEmpty();
}

// The first flag wins when both are set. With neither set the list stays untouched and the result
// is still S_OK.
HRESULT QPSInsertionCode::GeneratePJLJobHeader(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode,
                                               MsFeatureManager& mapper, QPdlInsertionData& list) {
  if (m_fUsesZavovarApi) return GenerateZavovarJobHeader(hPrinter, pdev, devmode, mapper, list);
  if (m_fPjlJobHeader) return GenerateAttributeJobHeader(hPrinter, pdev, devmode, mapper, list);
  return S_OK;
}

// Adds the names first, then the print settings, the lines of the job type and last the sides
// command. Job types without a case, such as delayed and fax, get no hold lines.
HRESULT QPSInsertionCode::GenerateZavovarJobHeader(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode,
                                                   MsFeatureManager& mapper, QPdlInsertionData& list) {
  const ProductData* product = GetProductData();
  AddBeginStreamRecord(list, Quoted(u"@PJL COMMENT USERNAME= \"%s\"\n", m_csUserName));
  AddBeginStreamRecord(list, Quoted(u"@PJL SET USERNAME= \"%s\"\n", m_csUserName));
  // A saved job goes under its saved name if it has one; the DOCNAME line below carries
  // m_csJobName in either case.
  const CQString& jobName =
      m_eJobType == JOB_TYPE_SAVED && !m_csSavedJobName.IsEmpty() ? m_csSavedJobName : m_csJobName;
  const CQString nameTemplate =
      ProductCommand(product, kFeatureJobNameCommand, CQString(), ProductData::PDL_TYPE_PJL);
  // Quoted applies the value guard itself, but FillTemplate is handed the value directly, so that
  // branch has to call QuotedPjlValue on its own.
  AddBeginStreamRecord(list, nameTemplate.IsEmpty()
                                 ? Quoted(u"@PJL COMMENT JOBNAME= \"%s\"\n", jobName)
                                 : streamtext::FillTemplate(nameTemplate, streamtext::QuotedPjlValue(jobName)));
  AddBeginStreamRecord(list, Quoted(u"@PJL COMMENT DOCNAME= \"%s\"\n", m_csJobName));
  // Here and for RET below, a value outside the listed two sends no line, which leaves the
  // device's own setting in force.
  switch (devmode.GetOptionValueFromAttributeBytes(kFeatureEconomode)) {
    case 7060: AddBeginStreamRecord(list, CQString(u"@PJL SET ECONOMODE = ON\n")); break;
    case 7061: AddBeginStreamRecord(list, CQString(u"@PJL SET ECONOMODE = OFF\n")); break;
    default: break;
  }
  switch (devmode.GetOptionValueFromAttributeBytes(kFeatureResolutionEnhancement)) {
    case 5470: AddBeginStreamRecord(list, CQString(u"@PJL SET RET = ENHANCE\n")); break;
    case 5471: AddBeginStreamRecord(list, CQString(u"@PJL SET RET = NORMAL\n")); break;
    default: break;
  }
  // With a Windows separator page selected no BANNERSHEET line is sent, not even OFF. The
  // attribute form differs: it sends its user-sheet line then.
  if (!Printer(hPrinter).IsMSSeparatorPageSelected()) {
    switch (devmode.GetOptionValueFromAttributeBytes(kFeatureStartSheet)) {
      case kStartSheetNone: AddBeginStreamRecord(list, CQString(u"@PJL SET BANNERSHEET = OFF\n")); break;
      case kStartSheetFull: AddBeginStreamRecord(list, CQString(u"@PJL SET BANNERSHEET = ON\n")); break;
      default: break;
    }
  }
  CQString passcode;
  // The result can be ignored because the branches that need a passcode test the text for
  // emptiness themselves.
  GetJobPasscode(pdev, devmode, passcode);
  switch (m_eJobType) {
    case JOB_TYPE_NORMAL:
      AddBeginStreamRecord(list, CQString(u"@PJL COMMENT NORMAL PRINT\n@PJL SET HOLD=OFF\n"));
      break;
    case JOB_TYPE_SECURE: {
      if (passcode.IsEmpty()) break;
      // A model with its own secure command gets the key in clear; the built-in lines further down
      // carry it scrambled. Each path has the check that fits its form, so the check and the text
      // sent must be changed together.
      const CQString command = ProductCommand(product, kFeatureJobType, ValueName(JOB_TYPE_SECURE),
                                              ProductData::PDL_TYPE_POSTSCRIPT);
      if (!command.IsEmpty()) {
        const passcode::Refusal refusal = passcode::CheckClearPasscode(passcode);
        if (refusal != passcode::Refusal::None) {
          return passcode::RefuseJobForPasscode(pdev, hPrinter, static_cast<LONG>(m_eJobType), refusal);
        }
        // Nothing is put between the two parts, so the product-data command has to end with its
        // own line break.
        AddBeginStreamRecord(list, command + Quoted(u"@PJL SET HOLDKEY= \"%s\"\n", passcode));
        break;
      }
      const passcode::ScrambledPasscode scrambled = passcode::ScramblePasscode(passcode);
      if (scrambled.IsRefused()) {
        return passcode::RefuseJobForPasscode(pdev, hPrinter, static_cast<LONG>(m_eJobType), scrambled.refusal);
      }
      CQString lines(u"@PJL COMMENT PRIVATE PRINT\n@PJL SET HOLD=ON\n@PJL SET HOLDTYPE=PRIVATE\n");
      lines += Quoted(u"@PJL SET HOLDKEY= \"%s\"\n", scrambled.text);
      AddBeginStreamRecord(list, lines);
      break;
    }
    case JOB_TYPE_PROOF: {
      CQString lines = ProductCommand(product, kFeatureJobType, ValueName(JOB_TYPE_PROOF),
                                      ProductData::PDL_TYPE_POSTSCRIPT);
      if (lines.IsEmpty()) lines = CQString(u"@PJL COMMENT PROOF PRINT\n@PJL SET HOLD=PROOF\n");
      CQString quantity;
      // The quantity is what the device has to make, not what the user asked for. For 5 copies it
      // is 5, but 1 when the pdev handles the copies, as otherwise they would be multiplied twice.
      quantity.Format(u"@PJL SET QTY= %d\n", static_cast<int>(GetDeviceCopies(pdev, mapper)));
      AddBeginStreamRecord(list, lines + quantity);
      break;
    }
    case JOB_TYPE_SAVED: {
      AttributeBytesIndexedList savedJob;
      AttributeBytesIndexedList element;
      SavedJob(devmode, savedJob, element);
      // Only the value 5532 prints as well as stores; any other disposition, an unset one
      // included, stores without printing.
      CQString lines(savedJob.GetOptionValue(kFeatureSaveDisposition) == kSaveAndPrint
                         ? u"@PJL SET HOLD=STORE\n@PJL SET USERBOXID=0\n@PJL SET PRINTMODE=PRINT\n"
                         : u"@PJL SET HOLD=STORE\n@PJL SET USERBOXID=0\n@PJL SET PRINTMODE=NONE\n");
      if (element.GetOptionValue(kFeatureSavedJobAccess) == kPrivateSavedJob) {
        // A private saved job is never stored under an empty or altered key.
        passcode::Refusal refusal = passcode::CheckClearPasscode(passcode);
        // Overrides the check's own verdict, so an absent passcode is reported as Missing whatever
        // CheckClearPasscode makes of empty text.
        if (passcode.IsEmpty()) refusal = passcode::Refusal::Missing;
        if (refusal != passcode::Refusal::None) {
          return passcode::RefuseJobForPasscode(pdev, hPrinter, static_cast<LONG>(m_eJobType), refusal);
        }
        lines += CQString(u"@PJL SET HOLDTYPE=PRIVATE\n");
        // This key goes out unscrambled, unlike that of the built-in secure lines, hence the
        // clear-text check above.
        lines += Quoted(u"@PJL SET HOLDKEY= \"%s\"\n", passcode);
      } else {
        lines += CQString(u"@PJL SET HOLDTYPE=PUBLIC\n");
      }
      AddBeginStreamRecord(list, lines);
      break;
    }
    default:
      break;
  }
  const LONG sides = devmode.GetOptionValueFromAttributeBytes(kFeatureSides);
  // On a model without such a command ProductCommand returns empty text, which AddRecord drops, so
  // no test is needed here.
  AddBeginStreamRecord(list, ProductCommand(product, kFeatureSides, ValueName(static_cast<DWORD>(sides)),
                                            ProductData::PDL_TYPE_PJL));
  return S_OK;
}

HRESULT QPSInsertionCode::GenerateAttributeJobHeader(HANDLE hPrinter, QOemPdevPs& pdev, QDevmode& devmode,
                                                     MsFeatureManager& mapper, QPdlInsertionData& list) {
  // A single-copy proof of a one-copy job has nothing left to hold back, so it becomes a normal
  // job. The count must come from GetJobCopies: GetDeviceCopies gives 1 whenever the pdev handles
  // the copies, and a 5-copy proof would then pass for a single one. This must run before any code
  // below reads m_eJobType.
  if (m_eJobType == JOB_TYPE_PROOF && devmode.GetOptionValueFromAttributeBytes(kFeatureProofMode) == kSingleCopyProof &&
      GetJobCopies(pdev, mapper) == 1) {
    m_eJobType = JOB_TYPE_NORMAL;
  }
  AddBeginStreamRecord(list, Quoted(u"@PJL COMMENT OID_ATT_JOB_OWNER \"%s\"\n", m_csUserName));
  AddBeginStreamRecord(list, Quoted(u"@PJL COMMENT OID_ATT_JOB_NAME \"%s\"\n", m_csJobName));

  AttributeBytesIndexedList savedJob;
  AttributeBytesIndexedList element;
  SavedJob(devmode, savedJob, element);
  const bool fPrivateSavedJob =
      m_eJobType == JOB_TYPE_SAVED && element.GetOptionValue(kFeatureSavedJobAccess) == kPrivateSavedJob;
  // The password line, written only with its job type.
  CQString passcode;
  CQString passwordLine;
  // GetJobPasscode may find a passcode for other job types too; it is then neither checked nor
  // sent.
  if (GetJobPasscode(pdev, devmode, passcode) && (m_eJobType == JOB_TYPE_SECURE || fPrivateSavedJob)) {
    // A given passcode that the form cannot carry refuses the job rather
    // than send it without one.
    passcode::ScrambledPasscode scrambled = passcode::ScramblePasscode(passcode);
    // The length is that of the passcode as given, not of its scrambled text: 123 is refused as
    // Missing, 1234 passes. An earlier refusal keeps its own reason.
    if (!scrambled.IsRefused() && passcode.View().size() < kShortestAttributePasscode) {
      scrambled.refusal = passcode::Refusal::Missing;
    }
    if (scrambled.IsRefused()) {
      return passcode::RefuseJobForPasscode(pdev, hPrinter, static_cast<LONG>(m_eJobType), scrambled.refusal);
    }
    passwordLine = Quoted(u"@PJL COMMENT OID_ATT_JOB_PASSWORD \"%s\";\n", scrambled.text);
  }
  // The type line and the password line stand or fall together, so an empty secureLines means that
  // no passcode was found. The secure case and the private saved job share this text.
  const CQString secureLines =
      passwordLine.IsEmpty() ? CQString()
                             : CQString(u"@PJL COMMENT OID_ATT_JOB_TYPE OID_VAL_JOB_TYPE_SECURE_PRINT;\n") + passwordLine;
  switch (m_eJobType) {
    case JOB_TYPE_NORMAL:
      AddBeginStreamRecord(list, CQString(u"@PJL COMMENT OID_ATT_JOB_TYPE OID_VAL_JOB_TYPE_PRINT;\n"));
      break;
    case JOB_TYPE_SECURE:
      AddBeginStreamRecord(list, secureLines);
      break;
    case JOB_TYPE_DELAYED: {
      bool found = false;
      const FILETIME after = devmode.GetDateTimeValueFromAttributeBytes(kFeaturePrintAfter, &found);
      SYSTEMTIME local{};
      // The time is brought within one day from now and turned into local time before it is
      // printed as 14 digits; the zero padding makes five past nine end in 090500. Without a
      // stored time, or if the conversion fails, no line is added.
      if (found && UtcTime::GetTimeInCurrentTimeZone(UtcTime::EnsureTimeIsWithinOneDayAfterCurrentTime(after), local)) {
        CQString line;
        line.Format(u"@PJL COMMENT OID_ATT_JOB_PRINT_AFTER \"%04d%02d%02d%02d%02d%02d\";\n", local.wYear, local.wMonth,
                    local.wDay, local.wHour, local.wMinute, local.wSecond);
        AddBeginStreamRecord(list, line);
      }
      break;
    }
    case JOB_TYPE_FAX:
      AddBeginStreamRecord(list, CQString(u"@PJL COMMENT OID_ATT_JOB_TYPE OID_VAL_JOB_TYPE_FAX_SEND;\n"));
      break;
    case JOB_TYPE_PROOF:
      AddBeginStreamRecord(list, CQString(u"@PJL COMMENT OID_ATT_JOB_TYPE OID_VAL_JOB_TYPE_PROOF_PRINT;\n"));
      break;
    case JOB_TYPE_SAVED: {
      CQString lines;
      const LONG disposition = savedJob.GetOptionValue(kFeatureSaveDisposition);
      // Unlike the other form, a disposition that is neither of the two values sends no line
      // instead of falling back to storing only.
      if (disposition == kSaveOnly) {
        lines += CQString(u"@PJL COMMENT OID_ATT_SAVE_DISPOSITION OID_VAL_SAVE_DISPOSITION_SAVE_ONLY;\n");
      } else if (disposition == kSaveAndPrint) {
        lines += CQString(u"@PJL COMMENT OID_ATT_SAVE_DISPOSITION OID_VAL_SAVE_DISPOSITION_PRINT_SAVE;\n");
      }
      bool found = false;
      CQString locationName;
      const LONG location = element.GetOptionValueOrNewId(kFeatureSaveLocation, locationName, &found);
      // A location may come as a new id with its own name or as a plain value id. The second has
      // no name yet, so it is looked up here; an unspecified location stays empty and sends no
      // line.
      if (found && locationName.IsEmpty() && location != static_cast<LONG>(VAL_UNSPECIFIED)) {
        locationName = ValueId(location).GetValueName();
      }
      if (found && !locationName.IsEmpty()) {
        lines += Quoted(u"@PJL COMMENT OID_ATT_SAVE_LOCATION \"%s\";\n", locationName);
      }
      lines += Quoted(u"@PJL COMMENT OID_ATT_SAVE_NAME \"%s\";\n",
                      m_csSavedJobName.IsEmpty() ? m_csJobName : m_csSavedJobName);
      if (fPrivateSavedJob) {
        // A passcode that was found but could not be sent has already returned above, so empty
        // lines here can only mean that none was given.
        if (secureLines.IsEmpty()) {
          return passcode::RefuseJobForPasscode(pdev, hPrinter, static_cast<LONG>(m_eJobType),
                                                passcode::Refusal::Missing);
        }
        lines += secureLines;
      }
      AddBeginStreamRecord(list, lines);
      break;
    }
    default:
      break;
  }
  if (Printer(hPrinter).IsMSSeparatorPageSelected()) {
    AddBeginStreamRecord(list, CQString(StartSheetLine(kStartSheetUser)));
  } else {
    bool found = false;
    const LONG sheet = devmode.GetOptionValueFromAttributeBytes(kFeatureStartSheet, &found);
    // A user sheet chosen in the devmode sends no line when no separator page is selected. An
    // unset feature sends NONE, and 9587 sends FULL.
    if (!found || sheet != kStartSheetUser) {
      AddBeginStreamRecord(list, CQString(StartSheetLine(found ? sheet : kStartSheetNone)));
    }
  }
  return S_OK;
}
