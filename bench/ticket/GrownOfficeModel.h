// The colour office sample model grown to the size of a model as offices
// run it, for the per-job ticket benchmark: the settings that the ticket's
// field groups read, hundreds of further option features that the print
// ticket writes, the finishing a job asks for and the jobs stored on the
// device.
#pragma once

#include <nlohmann/json.hpp>

namespace ticketbench {

// How far the model grows.
struct ModelGrowth {
  int extraOptions = 300;    // option features added to the job's settings
  int valuesPerOption = 6;   // values each of them offers
  int storedJobs = 80;       // jobs held on the device (the list 866)
};

// The first number of the added option features and of their values.
inline constexpr int FIRST_EXTRA_OPTION = 40001;
inline constexpr int FIRST_EXTRA_VALUE = 60001;

// The value number of an added option's value.
constexpr int ExtraOptionValue(const ModelGrowth& growth, int option, int value) {
  return FIRST_EXTRA_VALUE + option * growth.valuesPerOption + value;
}

// The model file (its JSON) grown from the sample:
// - the features of `ticketFeatures` (a model file's JSON) that the sample
//   lacks, under the names the sample already gives their numbers, so the
//   file keeps one name per number; inside collections both have, the
//   members the sample's lacks;
// - the output format (236) and the paper's media value (210, 177), which
//   the ticket builder writes;
// - the boolean 286 that lets a job carry a ticket, when the sample lacks it;
// - `extraOptions` generated option features;
// - the finishing list's default of a staple and a punch;
// - `storedJobs` held jobs as the default of the device's job list 866;
// - the print ticket's feature set (218) listing the features added, 286 aside.
// Throws std::runtime_error when the sample lacks what grows (the job list,
// the print set) or a generated number is taken.
nlohmann::json GrowOfficeModel(const nlohmann::json& sample, const nlohmann::json& ticketFeatures,
                               const ModelGrowth& growth);

// The same model under another name, whose installed options (device
// settings 926) ask for the DSC comment ticket: option 546 at 8701.
nlohmann::json WithDscTicketForm(nlohmann::json model, const std::string& modelName);

}  // namespace ticketbench
