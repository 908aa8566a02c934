// The main frame's dependencies as the tests hand them in: the plain device thread (over the
// test's DirectInput seam), the keeper a test gives (none by default: never the system's, which
// runs pkexec) and a browser that opens nothing unless a test gives one.
#pragma once

#include "device/DIHandlerThread.h"
#include "ui/MainFrame.h"

#include <functional>
#include <memory>
#include <utility>

// Makes a frame's keeper when the frame opens; an empty function gives the frame none.
using KeeperMaker = std::function<std::unique_ptr<CalibrationKeeper>()>;

inline MainFrameDependencies TestFrameDependencies(const KeeperMaker& makeKeeper = {},
                                                   BrowserLauncher openBrowser = {}) {
    MainFrameDependencies dependencies;
    dependencies.makeDeviceThread = MakeDeviceThread;
    if (makeKeeper)
        dependencies.keeper = makeKeeper();
    dependencies.openBrowser = std::move(openBrowser);
    return dependencies;
}
