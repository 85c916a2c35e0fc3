// A printer model whose data model gives every capability record content,
// with the cases the builders must handle: three trays of one name, a tray
// the device lists as not installed and one it does not list, a page size
// whose form name differs from its text, a media type list whose default is
// not first, a finisher and a puncher, a 600 x 1200 default resolution.
#pragma once

#include <string>
#include <string_view>

namespace capabilitytest {

// Builds the JSON text of a printer model for the capability tests. BuilderModel copies this fixed
// text and puts a resolution list and a media-type feature in place of the markers RESOLUTIONS and
// MEDIA_TYPE; until both are replaced the text is not valid JSON. Entries refer to one another by
// id or value name: effective-media and the input-trays items copy feature 210, and the trays name
// media-source values. The finisher and puncher lists also hold 6258, 6273 and 6271, which
// finishings does not offer, so the builders have something to filter out. Expected values in the
// tests depend on these numbers and on the list order.
inline constexpr std::string_view kBuilderModel = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "productData": {
    "modelName": "Qelvo Colour Office 4500",
    "productCode": "M130",
    "controllerFamily": 8432,
    "valueNames": { "6801": "Recycled paper" }
  },
  "dataModel": {
    "features": [
      { "id": 8, "name": "resolution-value", "kind": "option",
        "values": [ { "id": 5023, "name": "res-600" }, { "id": 5024, "name": "res-600x1200" } ], "default": "res-600" },
      { "id": 43, "name": "copies", "kind": "integer", "range": [1, 32000], "default": 1 },
      { "id": 45, "name": "collation", "kind": "option",
        "values": [ { "id": 5410, "name": "collated" }, { "id": 5411, "name": "uncollated" } ], "default": "collated" },
      { "id": 46, "name": "sides", "kind": "option",
        "values": [ { "id": 5420, "name": "one-sided" }, { "id": 5421, "name": "two-sided-long-edge" } ],
        "default": "one-sided" },
      { "id": 52, "name": "print-quality", "kind": "option",
        "values": [ { "id": 5472, "name": "draft" }, { "id": 5473, "name": "normal" }, { "id": 5474, "name": "high" } ],
        "default": "normal" },
      { "id": 94, "name": "printer-resolution", "kind": "resolution",
        "resolutions": RESOLUTIONS },
      { "id": 144, "name": "finishings", "kind": "list-of-values",
        "item": { "kind": "option",
          "values": [ { "id": 6250, "name": "no-finishing" }, { "id": 6254, "name": "staple-top-left" },
                      { "id": 6277, "name": "saddle-stitch" }, { "id": 6270, "name": "punch-two-holes" } ] },
        "default": ["no-finishing"] },
      { "id": 210, "name": "media-col", "kind": "list-of-features",
        "features": [
          { "id": 168, "name": "media-size", "kind": "option", "required": true,
            "values": [ { "id": 6436 }, { "id": 6430 }, { "id": 6431 }, { "id": 6500, "name": "index-card" } ],
            "default": 6436 },
          { "id": 164, "name": "media-custom-size", "kind": "list-of-features",
            "features": [
              { "id": 172, "name": "x-dimension", "kind": "dimension", "range": [900, 3200] },
              { "id": 173, "name": "y-dimension", "kind": "dimension", "range": [1390, 12000] }
            ] },
          { "id": 174, "name": "media-color", "kind": "option", "required": true,
            "values": [ { "id": 6750, "name": "no-color", "display": "Any colour" },
                        { "id": 6751, "name": "white", "display": "White" } ],
            "default": "white" },
          MEDIA_TYPE
          { "id": 193, "name": "media-source", "kind": "option",
            "values": [ { "id": 7147, "name": "tray-1" }, { "id": 7123, "name": "tray-2" },
                        { "id": 7149, "name": "tray-3" }, { "id": 7124, "name": "tray-4" },
                        { "id": 7151, "name": "bypass-tray", "display": "Bypass tray" } ],
            "default": "tray-1" }
        ] },
      { "id": 477, "name": "effective-media", "kind": "list-of-features", "features": [ { "copyOf": [210] } ] },
      { "id": 192, "name": "input-trays", "kind": "list-of-values",
        "item": { "kind": "list-of-features",
          "features": [
            { "id": 710, "name": "tray-source", "kind": "option",
              "values": [ { "id": 7147 }, { "id": 7123 }, { "id": 7149 }, { "id": 7124 }, { "id": 7151 } ] },
            { "id": 855, "name": "tray-state", "kind": "option",
              "values": [ { "id": 9848, "name": "tray-ready" }, { "id": 9849, "name": "tray-not-installed" } ] },
            { "copyOf": [210] }
          ] },
        "default": [
          { "tray-source": "tray-1", "tray-state": "tray-ready", "media-col": { "media-size": 6436, "media-type": "plain" } },
          { "tray-source": "tray-2", "tray-state": "tray-ready", "media-col": { "media-size": 6436, "media-type": "plain" } },
          { "tray-source": "tray-3", "tray-state": "tray-ready", "media-col": { "media-size": 6430, "media-type": "recycled" } },
          { "tray-source": "tray-4", "tray-state": "tray-not-installed", "media-col": { "media-size": 6431 } }
        ] },
      { "id": 247, "name": "color-print", "kind": "boolean", "default": true },
      { "id": 248, "name": "printer-memory", "kind": "integer", "range": [0, 4096], "default": 512 },
      { "id": 249, "name": "print-rate", "kind": "integer", "range": [0, 100], "default": 30 },
      { "id": 250, "name": "print-rate-ppm", "kind": "integer", "range": [0, 100], "default": 35 },
      { "id": 251, "name": "print-rate-unit", "kind": "option",
        "values": [ { "id": 7700, "name": "rate-ppm" }, { "id": 7701, "name": "rate-cps" },
                    { "id": 7702, "name": "rate-lpm" }, { "id": 7703, "name": "rate-ipm" } ], "default": "rate-cps" },
      { "id": 252, "name": "finisher-staples", "kind": "option",
        "values": [ { "id": 7720, "name": "finisher-stapling" }, { "id": 7721, "name": "finisher-no-stapling" } ],
        "default": "finisher-stapling" },
      { "id": 926, "name": "device-configuration", "kind": "list-of-features",
        "features": [
          { "id": 263, "name": "installed-finisher", "kind": "option",
            "values": [ { "id": 9401, "name": "finisher-booklet" } ], "default": "finisher-booklet" },
          { "id": 264, "name": "installed-puncher", "kind": "option",
            "values": [ { "id": 9421, "name": "puncher-two-three" } ], "default": "puncher-two-three" },
          { "id": 265, "name": "saddle-stitch-unit", "kind": "option",
            "values": [ { "id": 7835, "name": "saddle-stitch-installed" } ], "default": "saddle-stitch-installed" },
          { "id": 271, "name": "duplex-unit", "kind": "option",
            "values": [ { "id": 7860, "name": "duplex-unit-none" }, { "id": 7861, "name": "duplex-unit-installed" },
                        { "id": 7862, "name": "duplex-unit-unknown" } ],
            "default": "duplex-unit-unknown" }
        ] }
    ],
    "pageSizes": [
      { "id": 6500, "name": "index-card", "display": "Index card", "type": "standard",
        "width": 1270, "length": 2032, "units": "english", "msId": 0,
        "formName": "5x8 Card", "adobeName": "", "mediaSizeName": "" }
    ],
    "trays": [
      { "value": "tray-1", "bin": 258, "name": "Tray" },
      { "value": "tray-2", "bin": 257, "name": "Tray" },
      { "value": "tray-3", "bin": 259, "name": "Tray" },
      { "value": "tray-4", "bin": 11, "name": "Tray 4" }
    ],
    "finishers": [ { "value": "finisher-booklet", "stapling": ["staple-top-left", 6258], "bindFold": [6273] } ],
    "punchers": [ { "value": "puncher-two-three", "holePunch": ["punch-two-holes", 6271] } ]
  }
})json";

// The text closes the array and then adds a sibling "default" key, so it stands for the rest of
// the feature after "resolutions":, not just for the array. Both 600 x 1200 and 1200 x 600 are
// listed, so a builder that confused across and down would mark the wrong record. Feature 8 offers
// res-600 and res-600x1200 but nothing for 300 x 300 or 1200 x 600, which gives the records both
// values of bOfferedByFeature8.
inline constexpr std::string_view kDefaultResolutions = R"([[300, 300], [600, 600], [600, 1200], [1200, 600]], "default": [600, 1200])";
// The trailing comma belongs to the text because media-source follows the marker in the same
// array; with an empty replacement the list stays well formed. The default is the third value, so
// the way it reaches the front shows: a swap gives 6803, 6801, 6800, while shifting the others
// down would give 6803, 6800, 6801. Value 6801 has no display text here; its "Recycled paper"
// comes from valueNames in productData.
inline constexpr std::string_view kDefaultMediaType = R"({ "id": 175, "name": "media-type", "kind": "option",
            "values": [ { "id": 6800, "name": "plain", "display": "Plain" }, { "id": 6801, "name": "recycled" },
                        { "id": 6803, "name": "heavyweight", "display": "Heavyweight" } ],
            "default": "heavyweight" },)";

// The model with its resolution list (the text after "resolutions":) and
// media-type feature (with its trailing comma, or empty for none) replaced.
inline std::string BuilderModel(std::string_view resolutions = kDefaultResolutions,
                                std::string_view mediaType = kDefaultMediaType) {
  // Works on a copy, since kBuilderModel is a view of constant text. The caller owns the result
  // and may edit it further, as the test of the 16-bit extent does.
  std::string text(kBuilderModel);
  // Replaces the first occurrence of the marker, which must be present: for a missing one find
  // returns npos and std::string::replace throws std::out_of_range. The search is case-sensitive,
  // so the key "resolutions" just before the marker is not taken for it.
  auto replace = [&text](std::string_view marker, std::string_view with) {
    text.replace(text.find(marker), marker.size(), with);
  };
  // This feature stands before media-col in the model, so resolution text that itself contained
  // MEDIA_TYPE would be hit by the next replacement instead of the real marker.
  replace("RESOLUTIONS", resolutions);
  // The input-trays defaults refer to the values plain and recycled by name, so a replacement
  // feature that renames them no longer matches those defaults.
  replace("MEDIA_TYPE", mediaType);
  return text;
}

}  // namespace capabilitytest
