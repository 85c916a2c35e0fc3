// ProductData: the facts of one printer model - controller family, product
// code, platform version, model and company name, information texts by key
// and by number, switches, PDL commands and paths of further product files -
// as the model's model file gives them (its "productData" part; see
// outside/Coldra/ModelFiles.md). The workflow libraries read the same
// files through this class.
//
// A ProductData that was not initialised answers the defaults: family 5001,
// empty texts, false, no command and no path.
#pragma once

#include <memory>
#include <string_view>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/ProductDataContent.h"
#include "platform/WinTypes.h"

class ProductData {
 public:
  // PDL types of GetPDLCommand.
  static constexpr int PDL_TYPE_PJL = 0;
  static constexpr int PDL_TYPE_POSTSCRIPT = 3;
  // Path kinds of GetPath (those the system asks for).
  static constexpr int PATH_PRINTER_IMAGE_FOLDER = 6;
  static constexpr int PATH_PRINTER_PICTURES = 7;
  static constexpr int PATH_HELP_PAGES = 9;
  static constexpr int PATH_DEFAULT_SETTINGS = 10;
  static constexpr int PATH_MARGINS_FILE = 16;
  // Information number 14: "Color" on a colour device.
  static constexpr int INFO_COLOR_CAPABILITY = 14;

  ProductData() = default;

  // The model of a printer (see ModelFiles for how it is found; the device
  // identification is used when the printer data names none). modelType and
  // the last argument are kept for the callers' form. False, leaving the
  // object as it was, when no model file is found; a malformed model file
  // raises ExceptionInvalidDataFile.
  bool Initialize(HANDLE hPrinter, const CQString& deviceIdentification = CQString(), int modelType = 0,
                  const CQString& reserved = CQString());
  // The model of a model file (Windows or native path).
  bool InitializeFromFile(const CQString& path);
  // The model of a model file's text; sourceName names it in messages.
  bool InitializeFromText(std::string_view text, const CQString& sourceName);
  bool IsInitialized() const { return m_content != nullptr; }
  // Takes the other's model (the two flags are kept for the callers' form).
  void CopyFromAnother(const ProductData& other, bool fReserved1, bool fReserved2);

  // The model file this product data came from; empty for text.
  CQString GetDataFilePath() const;
  const std::shared_ptr<const ProductDataContent>& GetContent() const { return m_content; }

  int GetControllerFamily(bool fReserved = true) const;
  CQString GetPrinterProductUniqueId() const;
  CQString GetModelName() const;
  // The brand the model is sold under, a value number (8725 to 8728); 5001
  // when the model names none.
  int GetCompanyName() const;
  double GetPlatformVersion() const;
  // The information text of a key ("QCPT_SUPPORT", "KVDVERSION",
  // "QBDS_SUPPORT"); empty when absent.
  CQString GetInfo(const CQString& key) const;
  // The information text of a number; false when absent.
  bool GetInfo(int number, CQString& text) const;
  // The command of a name, option (empty for named commands), PDL type and
  // context (empty: the command without a context); false when the model
  // defines none. With fAnsiText the command goes into the buffer as ANSI
  // text without a terminator, otherwise as UTF-16 text with one. pReserved
  // is not used.
  bool GetPDLCommand(const CQString& name, const CQString& option, int pdlType, ByteBuffer& command,
                     const void* pReserved, const CQString& context, bool fAnsiText) const;
  // The full path of a product file of a kind; false when the model has
  // none.
  bool GetPath(int kind, CQString& path) const;

  // Whether the model takes the job-ticket road ("qcptSupported", else a
  // "QCPT_SUPPORT" level of 1.0 or more).
  bool IsQCPTSupported() const;
  // Whether "QCPT_SUPPORT" is at least the level.
  bool IsAcceptableMinimumQCPTLevel(double level) const;
  bool UsesZavovarAPI() const;
  bool DoesPCLSupport4MMMargins() const;
  bool IsSEFOnlyProduct() const;
  bool IsModelRequireDriverCollation() const;
  bool IsDriverCollationSupported() const;
  bool SupportsDeviceFonts() const;
  bool IsJobTrackerTroubleshootingSupported() const;
  // "colorCapable", else information 14 reading "Color".
  bool IsColorCapable() const;
  bool IsMediaTypeInTraysAllowed() const;
  bool IsMediaLefOnly() const;
  bool GetFinisherType() const;
  bool AllowColorChangeOnDoc() const;
  bool DoesDriverSupportPCL5CustomHalftoning() const;

 private:
  bool Flag(const char* name) const { return m_content != nullptr && m_content->Flag(name, false); }
  std::shared_ptr<const ProductDataContent> m_content;
};
