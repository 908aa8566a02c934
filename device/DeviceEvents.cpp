/*
 * Gives the declared event types their definitions, each with an id of its own taken at static
 * initialisation, and builds the poll event.
 */
#include "device/DeviceEvents.h"

wxDEFINE_EVENT(EVT_DI_INITIALIZED, wxThreadEvent);
wxDEFINE_EVENT(EVT_DI_DEVICES_ENUMERATED, wxThreadEvent);
wxDEFINE_EVENT(EVT_DI_DEVICE_SELECTED, wxThreadEvent);
wxDEFINE_EVENT(EVT_DI_DEVICE_SETUP, wxThreadEvent);
wxDEFINE_EVENT(EVT_DI_DEVICE_CLOSED, wxThreadEvent);
wxDEFINE_EVENT(EVT_DI_DEVICE_POLLED, DevicePolledEvent);
wxDEFINE_EVENT(EVT_DI_AXIS_CALIBRATED, wxThreadEvent);
wxDEFINE_EVENT(EVT_DI_DEVICE_ADDED, wxThreadEvent);
wxDEFINE_EVENT(EVT_DI_DEVICE_UNPLUGGED, wxThreadEvent);
wxDEFINE_EVENT(EVT_DI_DEVICE_REPLUGGED, wxThreadEvent);
wxDEFINE_EVENT(EVT_DI_DEVICE_RECONFIGURED, wxThreadEvent);

// With wxID_ANY the event names no sender; the set is told by the id inside the positions.
DevicePolledEvent::DevicePolledEvent(const PolledPositions& positions)
    : wxEvent(wxID_ANY, EVT_DI_DEVICE_POLLED), m_positions(positions) {}
