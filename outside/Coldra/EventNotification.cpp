/*
 * Carries one event number; AsEventNotification returns the object itself, so a holder of the base
 * gets there without a cast.
 */
#include "outside/Coldra/EventNotification.h"

EventNotification::EventNotification(EventId eventId) : m_eventId(eventId) {}
EventNotification::~EventNotification() = default;

EventId EventNotification::GetEventId() const { return m_eventId; }
const EventNotification* EventNotification::AsEventNotification() const { return this; }
