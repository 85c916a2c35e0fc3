// DataModelDefinition: the data model of one printer model as its model
// file describes it (features, kinds, values with names and texts,
// defaults, capabilities, page sizes, trays, resolutions, finishers). See
// ModelFiles.md for the file format.
//
// Loading checks the whole data-model part of the file: a missing or
// malformed entry raises ExceptionInvalidDataFile (Brannel) with a message
// that names the file and the entry. A loaded definition is shared and
// never changes; each DataModelManager made from it works on its own copy.
#pragma once

#include <memory>
#include <string_view>

#include "outside/Brannel/CQString.h"
#include "outside/Coldra/ColdraApi.h"

namespace coldra::detail {
struct ModelDefinition;
}

class COLDRA_API DataModelDefinition {
 public:
  // The model file at a path (Windows or native form).
  static DataModelDefinition LoadFromFile(const CQString& path);
  // A model file's text; sourceName names it in messages.
  static DataModelDefinition LoadFromText(std::string_view text, const CQString& sourceName);

  const coldra::detail::ModelDefinition& GetDefinition() const { return *m_definition; }
  std::shared_ptr<const coldra::detail::ModelDefinition> GetShared() const { return m_definition; }

 private:
  explicit DataModelDefinition(std::shared_ptr<const coldra::detail::ModelDefinition> definition);
  std::shared_ptr<const coldra::detail::ModelDefinition> m_definition;
};
