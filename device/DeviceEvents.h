// The events the device thread queues. All but the poll event are wxThreadEvents, queued to the
// main frame; the poll event carries one reading of a set's axes to that set's page.
#pragma once

#include <wx/event.h>

#include <cstdint>

wxDECLARE_EVENT(EVT_DI_INITIALIZED, wxThreadEvent);
wxDECLARE_EVENT(EVT_DI_DEVICES_ENUMERATED, wxThreadEvent); // payload: std::vector<DeviceRecord>
wxDECLARE_EVENT(EVT_DI_DEVICE_SELECTED, wxThreadEvent);    // payload: int, the id asked for
wxDECLARE_EVENT(EVT_DI_DEVICE_SETUP, wxThreadEvent);
wxDECLARE_EVENT(EVT_DI_DEVICE_CLOSED, wxThreadEvent);
wxDECLARE_EVENT(EVT_DI_AXIS_CALIBRATED, wxThreadEvent);
// A pedal set that came while the program runs: payload DeviceRecord, its new record.
wxDECLARE_EVENT(EVT_DI_DEVICE_ADDED, wxThreadEvent);
// A known set went, or came back: payload int, its record's id.
wxDECLARE_EVENT(EVT_DI_DEVICE_UNPLUGGED, wxThreadEvent);
wxDECLARE_EVENT(EVT_DI_DEVICE_REPLUGGED, wxThreadEvent);
// The system set a plugged-in device's properties again (udev's rules ran over its node once
// more, setting a kept calibration again): no payload. Which pedal set it was is not told, so
// every page whose set holds nothing the program wrote reads its set again.
wxDECLARE_EVENT(EVT_DI_DEVICE_RECONFIGURED, wxThreadEvent);

// One reading of a set's pedal axes, as the set reports them in their current mode.
struct PolledPositions {
    std::int32_t id;  // the set's record
    std::int32_t lRx; // clutch
    std::int32_t lRy; // brake
    std::int32_t lRz; // throttle
    // When the device thread read them, in milliseconds of a steady clock: events queued in a
    // burst still tell when each reading was made.
    std::int64_t timeMs = 0;
};

// A reading queued from the device thread: it holds nothing but plain values, so that the
// copy the GUI thread receives shares nothing with the thread that made it.
class DevicePolledEvent : public wxEvent {
public:
    explicit DevicePolledEvent(const PolledPositions& positions = {});

    const PolledPositions& Positions() const { return m_positions; }

    wxEvent* Clone() const override { return new DevicePolledEvent(*this); }
    // Counts as a thread's event, as the others do, for a loop that yields only to some.
    wxEventCategory GetEventCategory() const override { return wxEVT_CATEGORY_THREAD; }

private:
    PolledPositions m_positions;
};

wxDECLARE_EVENT(EVT_DI_DEVICE_POLLED, DevicePolledEvent); // to the polled set's page
