// ModelFiles: where the printer models' model files are and which one a
// printer uses.
//
// Model files lie in the driver's folder (the "3" folder of the printer
// driver directory), one per printer model, named "<anything>.qmodel.json".
// A printer's model is named by its printer data "PrinterDriverData" value
// "qUPDCurrentModel"; the model file is the one whose product data has that
// model name (or lists it among its device model names), compared without
// case. When the printer data names no model, the model name in the
// device's identification ("MDL:" or "MODEL:" field) is used.
#pragma once

#include <memory>
#include <string_view>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/ProductDataContent.h"
#include "platform/WinTypes.h"

class ModelFiles {
 public:
  static constexpr const WCHAR* MODEL_FILE_SUFFIX = u".qmodel.json";
  static constexpr const WCHAR* CURRENT_MODEL_KEY = u"PrinterDriverData";
  static constexpr const WCHAR* CURRENT_MODEL_VALUE = u"qUPDCurrentModel";
  // The members a model file's top object may have; each reader of a part
  // refuses any other, so that a misspelt part is not taken for an absent one.
  static constexpr std::string_view TOP_LEVEL_MEMBERS[] = {"format", "formatVersion", "productData",
                                                           "deviceSettings", "dataModel"};

  // The driver's folder, in Windows form; empty when there is no driver
  // directory.
  static CQString GetDriverFilesFolder();
  // The model file of a model name; empty when none has it.
  static CQString FindModelFile(const CQString& modelName);
  // The printer's model name (printer data), else the identification's.
  static CQString GetModelName(HANDLE hPrinter, const CQString& deviceIdentification = CQString());
  // The model file of the printer; empty when none is found.
  static CQString FindModelFileForPrinter(HANDLE hPrinter, const CQString& deviceIdentification = CQString());
  // The product data of a model file, read once per version of the file.
  // A malformed file raises ExceptionInvalidDataFile.
  static std::shared_ptr<const ProductDataContent> ReadProductData(const CQString& path);
  // The "MDL:" (or "MODEL:") field of an IEEE 1284 device identification.
  static CQString ModelNameFromIdentification(const CQString& identification);
};
