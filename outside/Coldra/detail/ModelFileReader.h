// Reading the data-model part of a model file (see ModelFiles.md) into a
// ModelDefinition. Every mistake raises ExceptionInvalidDataFile naming the
// file and the entry; the names of a file's features and values reach the
// process-wide names only once the whole file has been read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "outside/Brannel/JsonDataFile.h"
#include "outside/Coldra/detail/ModelDefinition.h"

namespace coldra::detail {

std::shared_ptr<ModelDefinition> ReadModelDefinition(const JsonDataFile& file);

// What the reader learned so far; shared by the parts of the reader.
struct ModelFileContext {
  ModelDefinition& model;
  std::map<int, std::pair<std::u16string, std::u16string>> valueNames;  // value: name, text
  std::map<std::u16string, int> valuesByName;
  std::map<int, std::pair<std::u16string, std::u16string>> featureNames;  // feature: name, text

  // Records a feature's name; one feature number has one name in a file.
  void NameFeature(const JsonDataFile::Entry& entry, int feature, const std::u16string& name,
                   const std::u16string& display);

  // Records a value's name; a value or name that the file already gave
  // differently is a mistake of the entry.
  void NameValue(const JsonDataFile::Entry& entry, int value, const std::u16string& name,
                 const std::u16string& display);
  // A value given as a number or by its name.
  int ValueOf(const JsonDataFile::Entry& entry) const;
};

// The media, finisher and other parts of the data model (ModelFileMedia.cpp).
void ReadMediaParts(const JsonDataFile::Entry& dataModel, ModelFileContext& context);

// The job-ticket feature sets (ModelFileTicketSets.cpp); read after the
// features, whose paths they name.
void ReadTicketFeatureSets(const JsonDataFile::Entry& dataModel, ModelFileContext& context);

}  // namespace coldra::detail
