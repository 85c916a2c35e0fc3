/*
 * Builds the settings and products that the finishing tests run against, by writing them out as
 * JSON text and loading that text. The switches are turned into the "supported" flags of the model
 * text, so they take effect only at construction and a test needs a new model for each
 * combination. Once loaded, the settings are reached through the model's feature services, which
 * the tests and the groups under test share: a test sets values there, calls a group, and reads
 * the result back from the same place.
 */
#include "tests/complugins/ticket/FinishingTestModel.h"

#include <gtest/gtest.h>

#include <string_view>

#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/DataModelDefinition.h"

namespace tickettest {

namespace {

// Every finishing value the groups read or write.
constexpr int FINISHING_VALUES[] = {6250,  6254,  6255,  6256,  6257,  6258,  6259,  6260,  6261,  6262,  6263,
                                    6264,  6265,  6266,  6267,  6268,  6269,  6270,  6271,  6272,  6273,  6274,
                                    6285,  6291,  6292,  6293,  6294,  6295,  6296,  6297,  6298,  6299,  11257,
                                    11258, 11259, 11260, 11261};

// Option values as the model file lists them.
template <typename Ids>
std::string Values(const Ids& ids) {
  // The separator goes in front of each item but the first, so {9684, 9685} gives { "id": 9684,
  // "name": "value-9684" }, { "id": 9685, "name": "value-9685" } with no trailing comma, which
  // JSON would not allow.
  std::string text;
  for (int id : ids) {
    const std::string number = std::to_string(id);
    text += (text.empty() ? "" : ", ") + std::string("{ \"id\": ") + number + R"(, "name": "value-)" + number + "\" }";
  }
  return text;
}
// A braced list cannot deduce the template's parameter, so calls such as Values({9684, 9685}) need
// this overload. The explicit template argument matters: a plain Values(ids) would prefer this
// overload and call itself without end.
std::string Values(std::initializer_list<int> ids) { return Values<std::initializer_list<int>>(ids); }

const char* Flag(bool f) { return f ? "true" : "false"; }

std::string ModelText(const FinishingModelSwitches& s) {
  // These pieces are used in more than one place of the tree, so an id such as 1100 stands under
  // (209, 769), (209, 1103) and 739. Only the full path tells these settings apart.
  const std::string size = R"({ "id": 164, "name": "media-size", "kind": "list-of-features", "features": [
        { "id": 172, "name": "x-dimension", "kind": "dimension", "range": [100, 20000] },
        { "id": 173, "name": "y-dimension", "kind": "dimension", "range": [100, 20000] } ] })";
  const std::string foldKind = R"({ "id": 1100, "name": "fold-kind", "kind": "option", "values": [)" +
                               Values({11180, 11181, 11182}) + "] }";
  const std::string foldSize = R"({ "id": 1117, "name": "fold-width", "kind": "dimension", "range": [100, 20000] },
        { "id": 1118, "name": "fold-length", "kind": "dimension", "range": [100, 20000] })";
  // 477 copies 210 whole, which is what makes paths such as (477, 210, 164, 172) exist. A switch
  // that is off leaves its setting in the model but marked as not supported, so its id can still
  // be looked up.
  return std::string(R"({ "format": "qelvo-model", "formatVersion": 1, "dataModel": { "features": [
    { "id": 144, "name": "finishings", "kind": "list-of-values", "item": { "kind": "option", "values": [)") +
         Values(FINISHING_VALUES) + R"(] } },
    { "id": 210, "name": "media-col", "kind": "list-of-features", "features": [ )" + size + R"( ] },
    { "id": 477, "name": "effective-media", "kind": "list-of-features", "features": [ { "copyOf": [210] } ] },
    { "id": 751, "name": "effective-size-source", "kind": "option", "values": [)" +
         Values({9684, 9685}) + R"(] },
    { "id": 753, "name": "devmode-paper-as-custom", "kind": "boolean", "supported": )" +
         Flag(s.fDevmodePaperAsCustomSize) + R"( },
    { "id": 209, "name": "fold-col", "kind": "list-of-features", "features": [
      { "id": 769, "name": "fold-selection", "kind": "list-of-features", "features": [ )" +
         foldKind + ", " + foldSize + R"(,
        { "id": 758, "name": "fold-selection-option", "kind": "option", "values": [)" +
         Values({10500, 10501}) + R"(] },
        { "id": 759, "name": "fold-selection-dimension", "kind": "dimension", "range": [100, 20000] },
        { "id": 771, "name": "fold-selection-place", "kind": "option", "values": [)" +
         Values({10510, 10511}) + R"(] } ] },
      { "id": 1103, "name": "fold-size", "kind": "list-of-features", "features": [ )" + foldKind + R"(,
        { "id": 1104, "name": "fold-size-width", "kind": "dimension", "range": [100, 20000] },
        { "id": 1105, "name": "fold-size-length", "kind": "dimension", "range": [100, 20000] } ] },
      { "id": 146, "name": "fold-option", "kind": "option", "values": [)" +
         Values({10600, 10601, 10602}) + R"(] } ] },
    { "id": 739, "name": "separator-sheets", "kind": "list-of-features", "features": [ )" +
         foldKind + ", " + foldSize + R"( ] },
    { "id": 926, "name": "installed-options", "kind": "list-of-features", "features": [
      { "id": 1109, "name": "fold-sizes-installed", "kind": "boolean", "supported": )" +
         Flag(s.fFoldSizes) + R"( },
      { "id": 757, "name": "folder-installed", "kind": "boolean", "supported": )" +
         Flag(s.fFolder) + R"( } ] },
    { "id": 979, "name": "offered-fold-options", "kind": "list-of-values", "supported": )" +
         Flag(s.fOfferedFoldOptions) + R"(, "item": { "kind": "option", "values": [)" +
         Values({10600, 10601, 10602}) + R"(] } }
  ] } })";
}

}  // namespace

// The text is built and loaded once, here; changing a switch afterwards has no effect on the
// model.
FinishingModel::FinishingModel(const FinishingModelSwitches& switches)
    : m_manager(std::make_unique<DataModelManager>(
          DataModelDefinition::LoadFromText(ModelText(switches), u"finishing-model"))) {}

void FinishingModel::SetFinishings(std::initializer_list<int> values) {
  // The old items go first, so a second call replaces the list instead of adding to it.
  ListOfValuesRef list = Services().GetListOfValues(SettingIdentifier(144));
  while (list.GetNumItems() > 0) list.DeleteItem(0);
  // A refused value fails the test, but the remaining values are still added.
  for (int value : values) EXPECT_TRUE(list.CreateOptionFeature().SetValue(ValueId(value), true, false));
  // The list is marked as specified last and on its own account, so an empty set of values also
  // leaves a specified list.
  list.SetIsSpecified(true, false);
}

std::vector<int> FinishingModel::Finishings() {
  std::vector<int> values;
  ListOfValuesRef list = Services().GetListOfValues(SettingIdentifier(144));
  for (unsigned int index = 0; index < list.GetNumItems(); ++index)
    values.push_back(list.GetOptionFeature(index).GetValue().GetValueEnum());
  return values;
}

bool FinishingModel::FinishingsSpecified() { return Services().GetListOfValues(SettingIdentifier(144)).IsSpecified(); }

int Length(const FeatureServices& services, const SettingIdentifier& setting) {
  Dimension value;
  // -1 cannot be mistaken for a length, since the dimensions of this model start at 100.
  if (!services.GetDimensionFeature(setting).GetValue(value)) return -1;
  // An inch is 254 tenths of a millimetre, so a setting of 11 inches is expected to read as 11 x
  // 254 = 2794.
  return value.GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER).GetIntValue(0.499999);
}

ProductData MakeProduct(const ProductSwitches& s) {
  const std::string text = std::string(R"({ "format": "qelvo-model", "formatVersion": 1, "productData": {
    "modelName": "Finishing Test", "productCode": "M150", "controllerFamily": )") +
                           std::to_string(s.controllerFamily) + R"(, "flags": { "qcptSupported": )" + Flag(s.fQcpt) +
                           R"(, "finisherType": )" + Flag(s.fFinisherType) + R"(, "mediaLefOnly": )" +
                           Flag(s.fMediaLefOnly) + " } } }";
  ProductData product;
  // ASSERT_TRUE needs a function that returns void, so a text that does not load is recorded as a
  // failure and the product is still returned.
  EXPECT_TRUE(product.InitializeFromText(text, u"finishing-product"));
  return product;
}

}  // namespace tickettest
