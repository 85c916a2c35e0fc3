// A small data model for the tests of the data model: a few features of
// every kind, a collection with a custom size, a list of options and a list
// of trays.
#pragma once

#include <string_view>

#include "outside/Coldra/DataModelDefinition.h"

namespace coldratest {

// Holds a complete model file as text and turns it into a DataModelDefinition for tests to query.
// Parts of the text refer to each other, so they must be edited together: the trays name
// auto-select and tray-1, which media-source lists as 7165 and 7147, while tray-source gives 7147
// without a name and the input-trays default still calls it tray-1. The default of media-size is
// the number 6436 because its values carry no names. The media-col default gives x-dimension
// alone, 2100 within 762 to 3300, and says nothing of y-dimension.
inline constexpr std::string_view SMALL_MODEL = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 46, "name": "sides", "kind": "option", "display": "Two-sided printing",
        "values": [
          { "id": 5420, "name": "one-sided", "display": "One-sided" },
          { "id": 5421, "name": "two-sided-long-edge", "display": "Two-sided, long edge" },
          { "id": 5422, "name": "two-sided-short-edge" }
        ],
        "default": "one-sided" },
      { "id": 43, "name": "copies", "kind": "integer", "range": [1, 999], "default": 1 },
      { "id": 247, "name": "color-print", "kind": "boolean", "default": true },
      { "id": 78, "name": "job-name", "kind": "string", "maxLength": 31 },
      { "id": 638, "name": "job-passcode", "kind": "bytes", "minLength": 4, "maxLength": 8, "characters": "0123456789" },
      { "id": 94, "name": "printer-resolution", "kind": "resolution", "resolutions": [[600, 600], [1200, 600]],
        "default": [600, 600] },
      { "id": 860, "name": "job-time", "kind": "date-time" },
      { "id": 216, "name": "booklet", "kind": "boolean", "default": false },
      { "id": 28, "name": "negative-image", "kind": "option",
        "values": [ { "id": 5200, "name": "negative-off" }, { "id": 5201, "name": "negative-on" } ],
        "default": "negative-off" },
      { "id": 210, "name": "media-col", "kind": "list-of-features",
        "features": [
          { "id": 168, "name": "media-size", "kind": "option", "values": [ { "id": 6430 }, { "id": 6436 } ],
            "default": 6436 },
          { "id": 164, "name": "media-custom-size", "kind": "list-of-features",
            "features": [
              { "id": 172, "name": "x-dimension", "kind": "dimension", "range": [762, 3300] },
              { "id": 173, "name": "y-dimension", "kind": "dimension", "range": [1270, 12000] }
            ] },
          { "id": 193, "name": "media-source", "kind": "option",
            "values": [ { "id": 7165, "name": "auto-select" }, { "id": 7147, "name": "tray-1" } ],
            "default": "auto-select" }
        ],
        "default": { "media-custom-size": { "x-dimension": 2100 } } },
      { "id": 144, "name": "finishings", "kind": "list-of-values",
        "item": { "kind": "option",
          "values": [ { "id": 6250, "name": "no-finishing" }, { "id": 6254, "name": "staple-top-left" } ] },
        "default": ["no-finishing"] },
      { "id": 192, "name": "input-trays", "kind": "list-of-values",
        "item": { "kind": "list-of-features",
          "features": [
            { "id": 710, "name": "tray-source", "kind": "option", "values": [ { "id": 7147 } ] },
            { "id": 855, "name": "tray-state", "kind": "option",
              "values": [ { "id": 9848, "name": "tray-ready" }, { "id": 9849, "name": "tray-not-installed" } ] }
          ] },
        "default": [ { "tray-source": "tray-1", "tray-state": "tray-ready" } ] },
      { "id": 999, "name": "not-on-this-device", "kind": "boolean", "supported": false }
    ],
    "trays": [
      { "value": "auto-select", "bin": 15, "name": "Automatically select" },
      { "value": "tray-1", "bin": 1, "name": "Tray 1" }
    ]
  }
})json";

// Each call parses the text again and returns a definition by value, so a test starts from the
// model as written here, whatever another test did with its own. The text comes from the constant
// and not from disk; u"small-model" is a name handed over along with it. A slip in the JSON comes
// to light when this runs, not when the header is compiled, because the compiler sees a plain
// string.
inline DataModelDefinition SmallModel() { return DataModelDefinition::LoadFromText(SMALL_MODEL, u"small-model"); }

}  // namespace coldratest
