// Receives the device thread's events in place of the main frame or a page and keeps them in
// arrival order.
#pragma once

#include "device/DIHandlerThread.h"

#include <wx/app.h>
#include <wx/event.h>

#include <vector>

// The field noted for an event's type is the one filled in; the others stay zero or default.
struct RecordedEvent {
    wxEventType type;
    int selectedId;          // EVT_DI_DEVICE_SELECTED
    std::size_t deviceCount; // EVT_DI_DEVICES_ENUMERATED
    PolledPositions polled;  // EVT_DI_DEVICE_POLLED
};

class EventRecorder : public wxEvtHandler {
public:
    EventRecorder() {
        for (const auto& type :
             {EVT_DI_INITIALIZED, EVT_DI_DEVICES_ENUMERATED, EVT_DI_DEVICE_SELECTED,
              EVT_DI_DEVICE_SETUP, EVT_DI_DEVICE_CLOSED, EVT_DI_AXIS_CALIBRATED})
            Bind(type, &EventRecorder::OnEvent, this);
        // Polled events have a class of their own with the positions in it, so they cannot share
        // OnEvent, which takes a wxThreadEvent.
        Bind(EVT_DI_DEVICE_POLLED, [this](DevicePolledEvent& event) {
            m_events.push_back({event.GetEventType(), 0, 0, event.Positions()});
        });
    }

    // Handles what has been queued so far and returns everything received.
    const std::vector<RecordedEvent>& Events() {
        // Events from the thread wait in the application's queue until they are handled here. The
        // reference returned is to the live list, so later events and Clear change what it shows.
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        return m_events;
    }
    // Gives copies, which stay valid after Clear.
    std::vector<RecordedEvent> Of(wxEventType type) {
        std::vector<RecordedEvent> matching;
        for (const RecordedEvent& event : Events())
            if (event.type == type)
                matching.push_back(event);
        return matching;
    }
    std::size_t Count(wxEventType type) { return Of(type).size(); }
    void Clear() {
        // Handles what is still queued before emptying the list; otherwise events sent before the
        // clear would turn up after it.
        Events();
        m_events.clear();
    }

private:
    void OnEvent(wxThreadEvent& event) {
        RecordedEvent recorded{event.GetEventType(), 0, 0, {}};
        if (event.GetEventType() == EVT_DI_DEVICE_SELECTED)
            recorded.selectedId = event.GetPayload<int>();
        else if (event.GetEventType() == EVT_DI_DEVICES_ENUMERATED)
            recorded.deviceCount = event.GetPayload<std::vector<DeviceRecord>>().size();
        m_events.push_back(recorded);
    }

    std::vector<RecordedEvent> m_events;
};
