// EventNotification: an event of the data model (event numbers such as
// 21002 or 21041 are the data model's), delivered on its own to the
// observers registered for it.
#pragma once

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/INotification.h"
#include "outside/Coldra/ModelIds.h"

class COLDRA_API EventNotification : public INotification {
 public:
  explicit EventNotification(EventId eventId);
  ~EventNotification() override;

  EventId GetEventId() const;
  const EventNotification* AsEventNotification() const override;

 private:
  EventId m_eventId;
};
