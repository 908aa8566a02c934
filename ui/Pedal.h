// The three pedals of a set as data: what each pedal's tab and calibration steps show, and which
// device axis it is. The pedal tabs, the wizard and the page walk this one table; the brake's
// extras (the load-cell type, a braking force in place of the top dead zone) are entries in it.
#pragma once

#include "ui/CalibrationMath.h"

#include <array>
#include <cstddef>

struct Pedal {
    const char* name;      // "Throttle": its tab, accessible names and log messages
    const char* lowerName; // "throttle": in running text
    int axis;              // the device axis: 0 Rx, 1 Ry, 2 Rz
    // The tab's top row: the top dead zone, or the brake's braking force.
    calibration::PointEnd topEnd;
    // Whether the tab offers the load-cell type, whose limit the braking force is counted in.
    bool loadcell;
    const char* picture; // the wizard's drawing of the pedal
    const char* restInstruction;
    const char* pushInstruction;

    // Throttle, brake, clutch: the order of the tabs and the wizard's pages, and the order in
    // which the settings are written.
    static const std::array<Pedal, 3>& All();
    // Clutch, brake, throttle: the device's axis order, in which the wizard switches modes and
    // writes its captures.
    static const std::array<const Pedal*, 3>& DeviceOrder();
    // The pedal on a device axis; null for an axis the set does not have.
    static const Pedal* OfAxis(int axis);
    // The pedal's position in All().
    std::size_t Index() const;
};
