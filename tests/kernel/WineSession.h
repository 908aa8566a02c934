// A Windows game under Wine holding a controller open: the wine_probe program run in the host's
// root, which the guest mounts read-only at /host, with a Wine prefix of its own in the guest's
// memory (/host/tmp/wine). Each session is a Wine session of its own: the destructor ends it
// (`wineserver -k`), so the next one starts Wine's device host afresh.
#pragma once

#include "ProbeChannel.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class WineSession {
public:
    // Where the host's root is mounted, and the probe and prefix inside it.
    static constexpr const char* kHostRoot = "/host";
    static constexpr const char* kProbe = "/tmp/wine/wine_probe.exe";

    // Starts the probe, which opens the controller named `product`, and waits (at most
    // `timeout`) for it to say what DirectInput lists.
    WineSession(const std::string& product, std::chrono::milliseconds timeout);
    ~WineSession();
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;

    // The product names DirectInput lists as game controllers.
    std::vector<std::string> controllers;
    // Whether the named one was opened, with its axes and buttons.
    bool found = false;
    int axes = 0;
    int buttons = 0;

    // lX, lY, lZ and lRx as DirectInput holds them once polled; empty when the probe does not
    // answer.
    std::vector<long> Read();
    // Reads until DirectInput holds `expected` on the first axes (at most `timeout`); the last
    // values read.
    std::vector<long> ReadUntil(const std::vector<long>& expected,
                                std::chrono::milliseconds timeout);
    // What Wine wrote on its error output, for a failure's report.
    static std::string Log();

private:
    pid_t m_pid = -1;
    ProbeChannel m_probe;
};
