// A device thread whose steps a test runs one at a time, without starting the thread.
#pragma once

#include "device/DIHandlerThread.h"

class SteppedThread : public DIHandlerThread {
public:
    using DIHandlerThread::DIHandlerThread;
    using DIHandlerThread::enumDevices;
    using DIHandlerThread::initDirectInput;
    using DIHandlerThread::pollOnce;
    using DIHandlerThread::reportReconfiguration;
    using DIHandlerThread::rescanDevices;

    // DirectInput set up and the device list built, as the running thread does first.
    void Discover() {
        initDirectInput();
        enumDevices();
    }
    int IdAt(std::size_t position) const { return GetDevices().at(position).id; }
};

// A stepped thread that a frame starts but that never runs on its own: the test enumerates and
// polls it, so that every run is the same.
class QuietThread : public SteppedThread {
public:
    using SteppedThread::SteppedThread;

protected:
    ExitCode Entry() override { return nullptr; }
};
