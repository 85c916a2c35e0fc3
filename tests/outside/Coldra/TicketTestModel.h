// A data model for the tests of the XML job ticket: a setting of every
// kind, a collection holding the media type, a list, a feature the device
// does not have, and the two ticket feature sets (print 218, fax 228).
#pragma once

#include <string_view>

#include "outside/Coldra/DataModelDefinition.h"

namespace coldratest {

// Holds a model file with two ticket feature sets and loads it for the ticket tests. The sets
// differ on purpose: 218 leaves out job-type (36) and lists 999, which the device lacks, while 228
// reaches into media-col with the path [210, 175] and so names media-type without x-dimension.
// Tests rely on the defaults here, and on sender-name having none. The refusal test replaces the
// text of set 228 as it stands, so a change of even its spacing must be made there too.
inline constexpr std::string_view TICKET_MODEL = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 36, "name": "job-type", "kind": "option",
        "values": [ { "id": 7890, "name": "normal-print" }, { "id": 7894, "name": "job-fax" } ],
        "default": "normal-print" },
      { "id": 46, "name": "sides", "kind": "option",
        "values": [ { "id": 5420, "name": "one-sided" }, { "id": 5421, "name": "two-sided-long-edge" } ],
        "default": "one-sided" },
      { "id": 43, "name": "copies", "kind": "integer", "range": [1, 999], "default": 1 },
      { "id": 247, "name": "color-print", "kind": "boolean", "default": true },
      { "id": 78, "name": "job-name", "kind": "string" },
      { "id": 82, "name": "sender-name", "kind": "string" },
      { "id": 83, "name": "recipient-name", "kind": "string" },
      { "id": 638, "name": "job-passcode", "kind": "bytes" },
      { "id": 94, "name": "printer-resolution", "kind": "resolution", "resolutions": [[600, 600], [1200, 600]],
        "default": [600, 600] },
      { "id": 860, "name": "job-time", "kind": "date-time" },
      { "id": 210, "name": "media-col", "kind": "list-of-features",
        "features": [
          { "id": 175, "name": "media-type", "kind": "option",
            "values": [ { "id": 10901, "name": "ticket-plain" }, { "id": 10902, "name": "Tab Stock 1" } ],
            "default": "ticket-plain" },
          { "id": 172, "name": "x-dimension", "kind": "dimension", "range": [762, 3300], "default": 2100 }
        ] },
      { "id": 144, "name": "finishings", "kind": "list-of-values",
        "item": { "kind": "option",
          "values": [ { "id": 6250, "name": "no-finishing" }, { "id": 6254, "name": "staple-top-left" } ] },
        "default": ["staple-top-left"] },
      { "id": 999, "name": "not-on-this-device", "kind": "boolean", "supported": false }
    ],
    "ticketFeatureSets": [
      { "set": 218, "settings": [46, 43, 247, 78, 82, 83, 638, 94, 860, 210, 144, 999] },
      { "set": 228, "settings": [36, 78, 82, 83, [210, 175]] }
    ]
  }
})json";

// Parses the constant anew on each call, so two calls give two separate definitions; the test of
// print instruction adjustments builds its two managers that way. A test that needs a broken model
// edits a copy of TICKET_MODEL and calls LoadFromText itself.
inline DataModelDefinition TicketModel() { return DataModelDefinition::LoadFromText(TICKET_MODEL, u"ticket-model"); }

}  // namespace coldratest
