/*
 * Writes the JSON text of a data model and of product data for the ticket tests and loads both
 * through the regular loaders. MakeTicketModel joins three pieces: a fixed head that leaves its
 * feature array open, the generated colour settings, and one of two tails that close the document.
 * Settings a test wants unsupported are patched into the text before it is parsed, so the spacing
 * of the declarations matters. The helpers at the end read and write single settings, and the
 * writing ones fail the running test when the model refuses.
 */
#include "tests/complugins/ticket/TicketFieldsModel.h"

#include <gtest/gtest.h>

#include "outside/Coldra/DataModelDefinition.h"

namespace tickettest {

namespace {

// The sixteen colour settings that follow the colour mode. 129 to 137 offer
// colour (6019); 671 offers 9517; 294 and 126 offer no colour, so the
// capability test fails for them.
std::string DependentColorFeatures() {
  std::string text;
  bool fFirst = true;
  // 129 has to stay a setting that offers colour if it stays first, since the first entry is
  // written with the colour values whatever its id is.
  for (int feature : {129, 131, 130, 123, 125, 124, 293, 295, 294, 126, 128, 127, 135, 136, 137}) {
    const bool fNoColor = feature == 294 || feature == 126;
    // Gives, for 129, an object that opens with the id and then the name, dependent-129.
    // MakeTicketModel searches for exactly this opening, including its blanks, so a change of
    // spacing or key order here must be made there as well.
    text += ",\n      { \"id\": " + std::to_string(feature) + ", \"name\": \"dependent-" + std::to_string(feature) +
            "\", \"kind\": \"option\", \"values\": [ ";
    // 6020 gets its name at its first mention and is listed by id alone in the later colour
    // entries. 6019 needs no name here, as the head has already named it under 673.
    if (fFirst) {
      text += R"({ "id": 6019 }, { "id": 6020, "name": "dependent-gray" } ])";
      fFirst = false;
    } else {
      text += fNoColor ? R"({ "id": 6020 }, { "id": 6021, "name": "dependent-gray-only" } ])"
                       : R"({ "id": 6019 }, { "id": 6020 } ])";
    }
    // The default is the gray value, so a dependent does not start out in colour unless a test
    // sets it.
    text += ", \"default\": 6020 }";
  }
  // Written apart from the loop because its values are 9517 and 9518, not 6019 and 6020.
  text += R"(,
      { "id": 671, "name": "dependent-671", "kind": "option",
        "values": [ { "id": 9517, "name": "dependent-last-color" }, { "id": 9518, "name": "dependent-last-gray" } ],
        "default": 9518 })";
  return text;
}

// Not valid JSON by itself: it stops after feature 209 with the feature array, the data model and
// the outer object still open. New features can be added before the end as long as they keep the
// opening of id followed by name, which MakeTicketModel needs to find them. The media features
// 477, 197 and 198, the items of lists 199 and 200 and the separator media 743 refer to 210
// through copyOf instead of listing its members again, so 210 and its members should be changed
// with those users in mind.
constexpr char MODEL_HEAD[] = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 673, "name": "ticket-color-mode", "kind": "option",
        "values": [ { "id": 6018, "name": "monochrome-only" }, { "id": 6019, "name": "color" },
                    { "id": 6087, "name": "as-second-mode" }, { "id": 6081, "name": "auto-second-mode" } ] },
      { "id": 143, "name": "second-color-mode", "kind": "option",
        "values": [ { "id": 6018 }, { "id": 6019 }, { "id": 6087 }, { "id": 6081 } ] },
      { "id": 115, "name": "color-effect", "kind": "option",
        "values": [ { "id": 5970, "name": "effect-color" }, { "id": 5971, "name": "effect-monochrome" } ] },
      { "id": 36, "name": "job-type", "kind": "option",
        "values": [ { "id": 7890, "name": "normal-print" }, { "id": 7894, "name": "fax" },
                    { "id": 7899, "name": "sample-print" }, { "id": 7901, "name": "proof-print" } ],
        "default": "normal-print" },
      { "id": 43, "name": "copies", "kind": "integer", "range": [1, 9999], "default": 1 },
      { "id": 44, "name": "copies-source", "kind": "option",
        "values": [ { "id": 5400, "name": "copies-from-devmode" }, { "id": 5401, "name": "copies-from-job" } ] },
      { "id": 45, "name": "collation", "kind": "option",
        "values": [ { "id": 5410, "name": "collated" }, { "id": 5411, "name": "uncollated" } ] },
      { "id": 415, "name": "collation-source", "kind": "option",
        "values": [ { "id": 8090, "name": "collation-from-devmode" }, { "id": 8091, "name": "collation-from-job" } ] },
      { "id": 216, "name": "booklet", "kind": "boolean", "default": false },
      { "id": 148, "name": "page-copies", "kind": "integer", "range": [1, 99] },
      { "id": 52, "name": "print-quality", "kind": "option",
        "values": [ { "id": 5472, "name": "draft" }, { "id": 5473, "name": "normal" } ], "default": "normal" },
      { "id": 94, "name": "printer-resolution", "kind": "resolution", "resolutions": [ [600, 600], [1200, 1200] ],
        "default": [600, 600] },
      { "id": 800, "name": "sample-rule", "kind": "option",
        "values": [ { "id": 9790, "name": "sample-may-print" }, { "id": 9791, "name": "sample-always-held" } ] },
      { "id": 642, "name": "stored-jobs", "kind": "list-of-values",
        "item": { "kind": "option", "values": [ { "id": 7165, "name": "stored-job-item" } ] } },
      { "id": 202, "name": "stored-job", "kind": "list-of-features",
        "features": [
          { "id": 63, "name": "job-disposition", "kind": "option",
            "values": [ { "id": 5530, "name": "disposition-print" }, { "id": 5531, "name": "disposition-store" } ] },
          { "id": 203, "name": "stored-job-passcode", "kind": "string", "maxLength": 16 }
        ] },
      { "id": 236, "name": "output-format", "kind": "option",
        "values": [ { "id": 8630, "name": "format-postscript" }, { "id": 8631, "name": "format-pcl6" },
                    { "id": 8632, "name": "format-pcl5" }, { "id": 8633, "name": "format-pdf" },
                    { "id": 8635, "name": "format-xps" } ] },
      { "id": 818, "name": "color-defaults", "kind": "list-of-features",
        "features": [ { "id": 819, "name": "color-default", "kind": "option",
                        "values": [ { "id": 10173, "name": "color-default-on" },
                                    { "id": 10174, "name": "color-default-off" } ] } ] },
      { "id": 210, "name": "media-col", "kind": "list-of-features",
        "features": [
          { "id": 168, "name": "media-size", "kind": "option", "values": [ { "id": 6430 }, { "id": 6436 } ] },
          { "id": 164, "name": "media-custom-size", "kind": "list-of-features",
            "features": [
              { "id": 172, "name": "x-dimension", "kind": "dimension", "range": [500, 6000] },
              { "id": 173, "name": "y-dimension", "kind": "dimension", "range": [500, 12000] }
            ] },
          { "id": 175, "name": "media-type", "kind": "option",
            "values": [ { "id": 6800, "name": "plain" }, { "id": 6803, "name": "heavyweight" },
                        { "id": 6805, "name": "transparency" }, { "id": 10294, "name": "labels" },
                        { "id": 10376, "name": "device-heavyweight" }, { "id": 10374, "name": "device-transparency" },
                        { "id": 10356, "name": "device-labels" } ] },
          { "id": 163, "name": "media-value-source", "kind": "option",
            "values": [ { "id": 6751, "name": "white" }, { "id": 6753, "name": "yellow" } ] },
          { "id": 177, "name": "media-value", "kind": "option", "values": [ { "id": 6751 }, { "id": 6753 } ] }
        ] },
      { "id": 477, "name": "effective-media", "kind": "list-of-features", "features": [ { "copyOf": [210] } ] },
      { "id": 197, "name": "first-media", "kind": "list-of-features", "features": [ { "copyOf": [210] } ] },
      { "id": 198, "name": "second-media", "kind": "list-of-features", "features": [ { "copyOf": [210] } ] },
      { "id": 199, "name": "media-list-b", "kind": "list-of-values",
        "item": { "kind": "list-of-features", "features": [ { "copyOf": [210] } ] } },
      { "id": 200, "name": "media-list-a", "kind": "list-of-values",
        "item": { "kind": "list-of-features", "features": [ { "copyOf": [210] } ] } },
      { "id": 272, "name": "media-type-scope", "kind": "option",
        "values": [ { "id": 7760, "name": "scope-none" }, { "id": 7761, "name": "scope-first" },
                    { "id": 7762, "name": "scope-second" }, { "id": 7763, "name": "scope-both" },
                    { "id": 7764, "name": "scope-all" } ] },
      { "id": 739, "name": "separator-sheets", "kind": "list-of-features",
        "features": [
          { "id": 740, "name": "separator-kind", "kind": "option",
            "values": [ { "id": 9666, "name": "separator-own-media" }, { "id": 9667, "name": "separator-blank" } ] },
          { "id": 743, "name": "separator-media", "kind": "list-of-features", "features": [ { "copyOf": [210] } ] }
        ] },
      { "id": 628, "name": "application", "kind": "option",
        "values": [ { "id": 8835, "name": "unknown-application" }, { "id": 8836, "name": "winword" },
                    { "id": 8837, "name": "notepad" } ] },
      { "id": 629, "name": "application-version", "kind": "string", "maxLength": 255 },
      { "id": 623, "name": "driver-pdl", "kind": "option",
        "values": [ { "id": 8825, "name": "pdl-postscript" }, { "id": 8826, "name": "pdl-pcl6-mono" },
                    { "id": 8827, "name": "pdl-pcl6-color" }, { "id": 8828, "name": "pdl-pcl5" },
                    { "id": 8829, "name": "pdl-pcl3" }, { "id": 8830, "name": "pdl-pdf" },
                    { "id": 8831, "name": "pdl-xps" } ] },
      { "id": 624, "name": "driver-version", "kind": "string", "maxLength": 255 },
      { "id": 934, "name": "device-orientation", "kind": "option",
        "values": [ { "id": 10208, "name": "device-portrait" }, { "id": 10209, "name": "device-landscape" } ] },
      { "id": 994, "name": "feed-correction", "kind": "list-of-features",
        "features": [ { "id": 995, "name": "feed-correction-mode", "kind": "option",
                        "values": [ { "id": 10320, "name": "feed-correction-off" },
                                    { "id": 10321, "name": "feed-correction-on" } ] } ] },
      { "id": 215, "name": "number-up", "kind": "option",
        "values": [ { "id": 7240, "name": "one-up" }, { "id": 7241, "name": "two-up" }, { "id": 7242, "name": "four-up" } ],
        "default": "one-up" },
      { "id": 46, "name": "sides", "kind": "option",
        "values": [ { "id": 5420, "name": "one-sided" }, { "id": 5421, "name": "two-sided-long-edge" },
                    { "id": 5422, "name": "two-sided-short-edge" } ] },
      { "id": 209, "name": "job-ticket", "kind": "list-of-features",
        "features": [ { "id": 984, "name": "fold", "kind": "list-of-features",
          "features": [
            { "id": 986, "name": "fold-mode", "kind": "option",
              "values": [ { "id": 10316, "name": "fold-single-size" }, { "id": 10317, "name": "fold-three-sizes" },
                          { "id": 10318, "name": "fold-all-sizes" } ] },
            { "id": 1035, "name": "fold-size-1", "kind": "dimension", "range": [0, 5000] },
            { "id": 1036, "name": "fold-size-2", "kind": "dimension", "range": [0, 5000] },
            { "id": 1037, "name": "fold-size-3", "kind": "dimension", "range": [0, 5000] },
            { "id": 1038, "name": "fold-size-4", "kind": "dimension", "range": [0, 5000] }
          ] } ] })json";

// Closes what MODEL_HEAD left open, in this order: the feature array, the data model, the outer
// object. It is the ending for a model that lists no feature sets.
constexpr char MODEL_TAIL[] = R"json(
    ]
  }
})json";

// Closes the feature array as well, but adds the two feature sets before it closes the data model.
// The settings named here are all declared in the head, and set 228 is a smaller choice from the
// eight of set 218: 36, 43 and 210.
constexpr char TICKET_SETS[] = R"json(
    ],
    "ticketFeatureSets": [
      { "set": 218, "settings": [36, 43, 45, 210, 197, 198, 236, 673] },
      { "set": 228, "settings": [36, 43, 210] }
    ]
  }
})json";

}  // namespace

// Assembles the text, marks the given features as unsupported and loads the result. The ids may
// belong to the head or to the generated settings, since both are in the text before the search
// starts, and nested features are found as well as top-level ones.
std::unique_ptr<DataModelManager> MakeTicketModel(std::initializer_list<int> unsupported, bool fTicketSets) {
  std::string text = std::string(MODEL_HEAD) + DependentColorFeatures();
  text += fTicketSets ? TICKET_SETS : MODEL_TAIL;
  for (int feature : unsupported) {
    // The comma after the number keeps a short id from matching a longer one: 43 does not find
    // 430. Option values with a name open in the same way, so the id passed in must be that of a
    // feature.
    const std::string declared = "{ \"id\": " + std::to_string(feature) + ", \"name\"";
    // Takes the first place in the text where the id is declared with a name. For 673 the object
    // then opens with the id, a supported entry set to false, and the name; the rest of the
    // declaration stays as it was, so the feature is still known to the model.
    const size_t at = text.find(declared);
    // A misspelt or undeclared id is reported with its number, and the loop goes on. The check
    // below is still needed, because replacing at npos would throw out of the helper.
    EXPECT_NE(at, std::string::npos) << feature;
    if (at != std::string::npos)
      text.replace(at, declared.size(),
                   "{ \"id\": " + std::to_string(feature) + ", \"supported\": false, \"name\"");
  }
  // Parsing comes last, since the patches work on the text and would have no effect on a model
  // already loaded.
  auto model = std::make_unique<DataModelManager>(DataModelDefinition::LoadFromText(text, u"ticket-fields-model"));
  // Switched on before the model is handed out, so it holds for the first change a test makes.
  model->SetStrictObserverChecks(true);
  return model;
}

// Builds the product data as text. The strings are pasted in without escaping, so a product code,
// ticket level or version must not contain quotation marks or backslashes.
ProductData MakeProduct(const ProductFacts& facts) {
  std::string text = R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { "modelName": "Ticket",)";
  text += " \"productCode\": \"" + std::string(facts.code) + "\", \"controllerFamily\": " +
          std::to_string(facts.family) + ", \"info\": {";
  bool fFirst = true;
  // Adds one entry to the info object. A null or empty value adds no entry, so a test can describe
  // a product that lacks the key, which is not the same as a key with empty text.
  auto addInfo = [&](const char* key, const char* value) {
    if (value == nullptr || *value == '\0') return;
    // The separator depends on whether something was written before, not on which key it is. With
    // a ticket level of 1.0 and no version the object holds one entry and no comma; with a version
    // alone, that version becomes the first entry.
    text += std::string(fFirst ? " " : ", ") + "\"" + key + "\": \"" + value + "\"";
    fFirst = false;
  };
  addInfo("QCPT_SUPPORT", facts.ticketLevel);
  addInfo("KVDVERSION", facts.kvdVersion);
  // The first brace closes info. The three at the end close the flags, the product data and the
  // outer object.
  text += " }, \"flags\": { \"colorCapable\": " + std::string(facts.fColorCapable ? "true" : "false") +
          ", \"requiresDriverCollation\": " + (facts.fDriverCollation ? "true" : "false") + " } } }";
  ProductData product;
  // A text that does not load marks the test as failed but does not stop it, because this function
  // returns a value and a fatal assertion cannot be used in it. The product is returned in
  // whatever state loading left it.
  EXPECT_TRUE(product.InitializeFromText(text, u"ticket.qmodel.json"));
  return product;
}

// Reads the option's value as its number. The colour mode tests see 5001 here for a setting that
// is unspecified or unsupported, so compare with that number, or ask Specified, before treating
// the result as a choice.
int Value(const FeatureServices& services, const SettingIdentifier& setting) {
  return services.GetOptionFeature(setting).GetValue().GetValueEnum();
}

// Tells a setting that was given a value from one that was not, which a comparison of values alone
// may leave open.
bool Specified(const FeatureServices& services, const SettingIdentifier& setting) {
  return services.GetFeature(setting).IsSpecified();
}

// A refused value is a fatal failure that prints the number. It ends this helper and not the
// calling test, which runs on with the setting unchanged unless it checks for fatal failures
// itself.
void Set(FeatureServices& services, const SettingIdentifier& setting, int value, bool locked) {
  ASSERT_TRUE(services.GetOptionFeature(setting).SetValue(ValueId(value), true, locked)) << value;
}

// The counterpart of Set: it takes away the specified state without choosing another value. As in
// Set, a refusal fails the test but returns to the caller.
void Unset(FeatureServices& services, const SettingIdentifier& setting) {
  ASSERT_TRUE(services.GetFeature(setting).SetIsSpecified(false, false));
}

}  // namespace tickettest
