// ProductDataContent: the "productData" part of a printer model's model file
// (see outside/Coldra/ModelFiles.md), read once and shared by every
// ProductData and ProductStringLoader of the model. Reading checks the whole
// part; a mistake raises ExceptionInvalidDataFile naming the file and entry.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/JsonDataFile.h"
#include "platform/WinTypes.h"

struct ProductPdlCommand {
  std::u16string name;
  std::u16string option;
  int pdlType = 0;
  std::u16string context;
  std::string text;  // UTF-8
};

// One setting of the device settings as the model file gives its first
// contents (before any are stored for the printer).
struct DeviceSettingDefault {
  enum class Kind { Option, Boolean, Integer, String, Dimension, Collection };
  LONG feature = 0;
  Kind kind = Kind::Option;
  LONG number = 0;  // option value, integer, boolean (0 or 1)
  std::u16string text;
  double tenthsOfMillimetre = 0;
  std::vector<DeviceSettingDefault> members;  // a collection
};

struct ProductDataContent {
  CQString dataFilePath;  // Windows form; empty for text
  CQString modelName;
  std::vector<std::u16string> deviceModelNames;  // the device's own model names (device id "MDL:")
  int companyName = 5001;  // the brand, a value number (8725 ... 8728)
  CQString productCode;
  int controllerFamily = 5001;
  double platformVersion = 0;
  std::map<std::u16string, std::u16string> info;
  std::map<int, std::u16string> infoNumbers;
  std::map<std::string, bool> flags;
  std::map<int, std::u16string> paths;  // kind: path relative to the model file's folder
  std::vector<ProductPdlCommand> pdlCommands;
  std::map<UINT, std::u16string> strings;
  std::map<int, std::u16string> valueNames;
  std::vector<DeviceSettingDefault> deviceSettings;

  bool Flag(const char* name, bool fallback) const;

  // Reads the "productData" part of a model file (and its "deviceSettings").
  static std::shared_ptr<const ProductDataContent> Read(const JsonDataFile& file, const CQString& dataFilePath);
  // The names the "flags" object may hold.
  static const std::vector<std::string>& FlagNames();
};
