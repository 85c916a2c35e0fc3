// Resolution: a printing resolution.
//
// The argument order is fixed: cross-feed first, then feed. The cross-feed
// value is the resolution across the paper's travel (the horizontal dots
// per unit of a page printed in its feed direction), the feed value the
// resolution along the travel (the vertical). So Resolution(1200, 600) is
// 1200 dots across by 600 dots down. Units: 3 dots per inch (the default),
// 4 dots per centimetre.
#pragma once

#include "outside/Coldra/ColdraNumbers.h"

class Resolution {
 public:
  constexpr Resolution() = default;
  constexpr Resolution(int crossFeed, int feed, int units = RESOLUTION_UNITS_DOTS_PER_INCH)
      : m_crossFeed(crossFeed), m_feed(feed), m_units(units) {}

  constexpr int GetCrossFeedValue() const { return m_crossFeed; }
  constexpr int GetFeedValue() const { return m_feed; }
  constexpr int GetUnits() const { return m_units; }

  friend constexpr bool operator==(const Resolution& a, const Resolution& b) {
    return a.m_crossFeed == b.m_crossFeed && a.m_feed == b.m_feed && a.m_units == b.m_units;
  }

 private:
  int m_crossFeed = 0;
  int m_feed = 0;
  int m_units = RESOLUTION_UNITS_DOTS_PER_INCH;
};
