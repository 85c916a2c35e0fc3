// The media-type values that the ticket of two products carries in place of
// the model's own: each model value with its device value.
#include <algorithm>
#include <iterator>

#include "complugins/job/RenBase.h"

namespace {

struct MediaTypePair {
  int model;
  int device;
};

// Sorted by the model value.
constexpr MediaTypePair MEDIA_TYPE_PAIRS[] = {
    {6803, 10376},  {6805, 10374},  {6814, 10360},  {6815, 10370},  {6816, 10371},  {6817, 10346},
    {6818, 10348},  {6819, 10364},  {6820, 10372},  {6821, 10359},  {6822, 10363},  {6832, 10350},
    {6833, 10349},  {6834, 10351},  {6838, 10347},  {6839, 10358},  {6840, 10379},  {6841, 10380},
    {6842, 10381},  {6843, 10382},  {6844, 10383},  {6851, 10365},  {6853, 10367},  {6854, 10375},
    {6856, 10368},  {6857, 10369},  {6859, 10373},  {6863, 10362},  {6869, 10378},  {6878, 10366},
    {6885, 10377},  {6888, 10353},  {6889, 10354},  {10294, 10356}, {10396, 10361}, {10398, 10352},
    {10400, 10355}, {10401, 10357},
};

}  // namespace

int RenBase::TranslateMediaTypeValue(int valueEnum) {
  static_assert(std::is_sorted(std::begin(MEDIA_TYPE_PAIRS), std::end(MEDIA_TYPE_PAIRS),
                               [](const MediaTypePair& a, const MediaTypePair& b) { return a.model < b.model; }));
  const auto* found = std::lower_bound(std::begin(MEDIA_TYPE_PAIRS), std::end(MEDIA_TYPE_PAIRS), valueEnum,
                                       [](const MediaTypePair& pair, int value) { return pair.model < value; });
  return found != std::end(MEDIA_TYPE_PAIRS) && found->model == valueEnum ? found->device : valueEnum;
}
