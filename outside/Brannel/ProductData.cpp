/*
 * Answers questions about a printer model from product data loaded beforehand. One of the
 * Initialize methods or CopyFromAnother fills m_content, and the getters then look things up in
 * it. Without content the getters shown here do not fail but answer a default, such as empty text,
 * false or a fixed number. Some capabilities have two sources, a stored flag and an info text, and
 * there the flag takes precedence.
 */
#include "outside/Brannel/ProductData.h"

#include "outside/Brannel/ModelFiles.h"
#include "outside/Brannel/Number.h"
#include "outside/Brannel/QelvoUtilities.h"

bool ProductData::Initialize(HANDLE hPrinter, const CQString& deviceIdentification, int /*modelType*/,
                             const CQString& /*reserved*/) {
  const CQString path = ModelFiles::FindModelFileForPrinter(hPrinter, deviceIdentification);
  // When no model file is found m_content is left alone, so an object that was filled before goes
  // on answering from its earlier data.
  if (path.IsEmpty()) return false;
  return InitializeFromFile(path);
}

bool ProductData::InitializeFromFile(const CQString& path) {
  m_content = ModelFiles::ReadProductData(path);
  return true;
}

bool ProductData::InitializeFromText(std::string_view text, const CQString& sourceName) {
  m_content = ProductDataContent::Read(*JsonDataFile::Parse(text, sourceName), CQString());
  return true;
}

void ProductData::CopyFromAnother(const ProductData& other, bool /*fReserved1*/, bool /*fReserved2*/) {
  // Replaces whatever was loaded here. If the other object has no content, this one goes back to
  // answering defaults.
  m_content = other.m_content;
}

CQString ProductData::GetDataFilePath() const { return m_content ? m_content->dataFilePath : CQString(); }

// 5001 is answered while nothing is loaded; GetCompanyName uses the same number, so a caller
// cannot take it as proof of loaded data.
int ProductData::GetControllerFamily(bool /*fReserved*/) const { return m_content ? m_content->controllerFamily : 5001; }

CQString ProductData::GetPrinterProductUniqueId() const { return m_content ? m_content->productCode : CQString(); }

CQString ProductData::GetModelName() const { return m_content ? m_content->modelName : CQString(); }

int ProductData::GetCompanyName() const { return m_content ? m_content->companyName : 5001; }

double ProductData::GetPlatformVersion() const { return m_content ? m_content->platformVersion : 0; }

CQString ProductData::GetInfo(const CQString& key) const {
  if (!m_content) return CQString();
  auto it = m_content->info.find(key.Str());
  return it == m_content->info.end() ? CQString() : CQString(it->second);
}

bool ProductData::GetInfo(int number, CQString& text) const {
  // Emptied first, so that a false result never leaves the caller's earlier text in place.
  text.Empty();
  if (!m_content) return false;
  auto it = m_content->infoNumbers.find(number);
  if (it == m_content->infoNumbers.end()) return false;
  text = CQString(it->second);
  return true;
}

bool ProductData::GetPDLCommand(const CQString& name, const CQString& option, int pdlType, ByteBuffer& command,
                                const void* /*pReserved*/, const CQString& context, bool fAnsiText) const {
  if (!m_content) return false;
  for (const ProductPdlCommand& candidate : m_content->pdlCommands) {
    // The type must be equal, and name, option and context must match apart from case. The first
    // entry that meets all four wins, so the order of pdlCommands matters when entries repeat.
    if (candidate.pdlType != pdlType || name.CompareNoCase(candidate.name) != 0 ||
        option.CompareNoCase(candidate.option) != 0 || context.CompareNoCase(candidate.context) != 0)
      continue;
    const CQString text(candidate.text.c_str());
    if (fAnsiText) {
      ByteBuffer ansi = text.GetAsMultiByte(0);
      // The last byte of the converted text is left off, so 4 bytes become 3. A count of 0 is
      // handled apart, as subtracting 1 from it would not give a usable length.
      command.setWithLpbyte(ansi.getLpbyte(), ansi.getDword() == 0 ? 0 : ansi.getDword() - 1);
    } else {
      command = ByteBuffer(text);
    }
    return true;
  }
  return false;
}

bool ProductData::GetPath(int kind, CQString& path) const {
  path.Empty();
  if (!m_content) return false;
  auto it = m_content->paths.find(kind);
  if (it == m_content->paths.end()) return false;
  // Relative to the model file's folder (the driver's folder for text).
  const CQString folder = QelvoUtilities::getPathFromFileName(m_content->dataFilePath);
  // Left drops the folder's last character and the next line adds a backslash, so a folder of
  // "C:\Data\" becomes "C:\Data" and then "C:\Data\" again, with one separator before the file
  // name.
  path = folder.IsEmpty() ? ModelFiles::GetDriverFilesFolder() : folder.Left(folder.GetLength() - 1);
  path += u"\\";
  path += CQString(it->second);
  return true;
}

bool ProductData::IsQCPTSupported() const {
  if (!m_content) return false;
  auto it = m_content->flags.find("qcptSupported");
  // A stored flag settles the question even when it is false; the level in the info text is
  // consulted only when the flag is absent.
  if (it != m_content->flags.end()) return it->second;
  return IsAcceptableMinimumQCPTLevel(1.0);
}

bool ProductData::IsAcceptableMinimumQCPTLevel(double level) const {
  const CQString support = GetInfo(CQString(u"QCPT_SUPPORT"));
  // A missing or blank level is refused before the comparison, so it fails even for a level of 0.
  // A level of 1.5 passes for 1.0 but not for 2.0.
  if (support.IsBlank()) return false;
  return Number(support).GetDoubleValue() >= level;
}

// These one-line answers differ only in the key they hand to Flag, so a key's spelling decides
// which flag is asked for.
bool ProductData::UsesZavovarAPI() const { return Flag("usesZavovarApi"); }
bool ProductData::DoesPCLSupport4MMMargins() const { return Flag("pcl4mmMargins"); }
bool ProductData::IsSEFOnlyProduct() const { return Flag("sefOnly"); }
bool ProductData::IsModelRequireDriverCollation() const { return Flag("requiresDriverCollation"); }
bool ProductData::IsDriverCollationSupported() const { return Flag("driverCollationSupported"); }
bool ProductData::SupportsDeviceFonts() const { return Flag("deviceFonts"); }
bool ProductData::IsJobTrackerTroubleshootingSupported() const { return Flag("jobTrackerTroubleshooting"); }
bool ProductData::IsMediaTypeInTraysAllowed() const { return Flag("mediaTypeInTrays"); }
bool ProductData::IsMediaLefOnly() const { return Flag("mediaLefOnly"); }
// The result is a yes or no, as for the other flags, and does not say which finisher there is.
bool ProductData::GetFinisherType() const { return Flag("finisherType"); }
bool ProductData::AllowColorChangeOnDoc() const { return Flag("colorChangeOnDocument"); }
bool ProductData::DoesDriverSupportPCL5CustomHalftoning() const { return Flag("pcl5CustomHalftoning"); }

bool ProductData::IsColorCapable() const {
  if (!m_content) return false;
  auto it = m_content->flags.find("colorCapable");
  // The flag wins over the text: a stored false answers false even if the info text is "Color".
  // Without the flag, the text must be exactly "Color" apart from case.
  if (it != m_content->flags.end()) return it->second;
  CQString text;
  return GetInfo(INFO_COLOR_CAPABILITY, text) && text.CompareNoCase(u"Color") == 0;
}
