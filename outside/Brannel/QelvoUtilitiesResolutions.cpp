// QelvoUtilities::ConvertResolutionToDPI: the resolution values of the data
// model in dots per inch, horizontal first.
#include "outside/Brannel/QelvoUtilities.h"

namespace {

struct ResolutionValue {
  int valueEnum;
  int horizontal;
  int vertical;
};

constexpr ResolutionValue kResolutionValues[] = {
    {5020, 200, 200},   {5021, 300, 300},   {5022, 400, 400},   {5023, 600, 600},   {5024, 600, 1200},
    {5025, 1200, 600},  {5026, 1200, 1200}, {5027, 1800, 1800}, {5028, 2400, 2400}, {5029, 400, 200},
};

}  // namespace

bool QelvoUtilities::ConvertResolutionToDPI(int valueEnum, int& horizontalDpi, int& verticalDpi) {
  for (const ResolutionValue& entry : kResolutionValues) {
    if (entry.valueEnum != valueEnum) continue;
    horizontalDpi = entry.horizontal;
    verticalDpi = entry.vertical;
    return true;
  }
  return false;
}
