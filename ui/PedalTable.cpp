// The pedal table of the pedal set page: every member of each pedal, in one place.
#include "ui/PedalSetTemplatePanel.h"

using Page = PedalSetTemplatePanel;
using calibration::PointEnd;

// Builds one fixed description per pedal, so that code handling a pedal can run the same steps for
// throttle, brake and clutch instead of naming each control. The entries hold pointers to members,
// not controls: a caller applies them to a page object, so one table serves every page instance.
// DeviceOrder() arranges pointers to these entries by axis number, and PedalOfAxis() adds a range
// check to that for an axis that may not exist.
const std::array<Page::Pedal, 3>& Page::Pedals() {
    // The initialisers are matched to Pedal's fields by position, so a new or moved field must
    // change in all three entries alike. Two entries are not like the rest: the throttle's rest
    // step has nullptr for its back button, so test that pointer before applying it, and the
    // clutch's push step uses m_finishCalibrationButton as its next button. The brake's upper
    // point is PointEnd::Force, where the other two have PointEnd::Top.
    static const std::array<Pedal, 3> pedals{{
        {pedal_set::kAxes[calibration::kThrottleAxis].name,
         pedal_set::kAxes[calibration::kThrottleAxis].lowerName,
         calibration::kThrottleAxis,
         &Page::m_throttlePage,
         {&Page::m_throttleBottomLabel, &Page::m_throttleBottomMinus, &Page::m_throttleBottomText,
          &Page::m_throttleBottomPlus},
         PointEnd::Top,
         {&Page::m_throttleTopLabel, &Page::m_throttleTopMinus, &Page::m_throttleTopText,
          &Page::m_throttleTopPlus},
         {&Page::m_throttleMinLabel, &Page::m_throttleMinMinus, &Page::m_throttleMinText,
          &Page::m_throttleMinPlus},
         {&Page::m_throttleCenterLabel, &Page::m_throttleCenterMinus, &Page::m_throttleCenterText,
          &Page::m_throttleCenterPlus},
         {&Page::m_throttleMaxLabel, &Page::m_throttleMaxMinus, &Page::m_throttleMaxText,
          &Page::m_throttleMaxPlus},
         &Page::m_throttleAxisSlider,
         &Page::m_throttleRawCheck,
         &Page::m_throttleResetButton,
         "software-calibration-throttle",
         {"Make sure throttle pedal is in rest position", &Page::m_throttleRestPage,
          &Page::m_throttleRestImage, &Page::m_throttleRestSlider, &Page::m_throttleRestText,
          nullptr, &Page::m_throttleRestNext, &Page::m_throttleRestCancel},
         {"Push the throttle pedal all the way down", &Page::m_throttlePushPage,
          &Page::m_throttlePushImage, &Page::m_throttlePushSlider, &Page::m_throttlePushText,
          &Page::m_throttlePushBack, &Page::m_throttlePushNext, &Page::m_throttlePushCancel},
         &Page::m_throttleCalibration},
        {pedal_set::kAxes[calibration::kBrakeAxis].name,
         pedal_set::kAxes[calibration::kBrakeAxis].lowerName,
         calibration::kBrakeAxis,
         &Page::m_brakePage,
         {&Page::m_brakeBottomLabel, &Page::m_brakeBottomMinus, &Page::m_brakeBottomText,
          &Page::m_brakeBottomPlus},
         PointEnd::Force,
         {&Page::m_brakeForceLabel, &Page::m_brakeForceMinus, &Page::m_brakeForceText,
          &Page::m_brakeForcePlus},
         {&Page::m_brakeMinLabel, &Page::m_brakeMinMinus, &Page::m_brakeMinText,
          &Page::m_brakeMinPlus},
         {&Page::m_brakeCenterLabel, &Page::m_brakeCenterMinus, &Page::m_brakeCenterText,
          &Page::m_brakeCenterPlus},
         {&Page::m_brakeMaxLabel, &Page::m_brakeMaxMinus, &Page::m_brakeMaxText,
          &Page::m_brakeMaxPlus},
         &Page::m_brakeAxisSlider,
         &Page::m_brakeRawCheck,
         &Page::m_brakeResetButton,
         "software-calibration-brake",
         {"Make sure brake pedal is in rest position", &Page::m_brakeRestPage,
          &Page::m_brakeRestImage, &Page::m_brakeRestSlider, &Page::m_brakeRestText,
          &Page::m_brakeRestBack, &Page::m_brakeRestNext, &Page::m_brakeRestCancel},
         {"Push the brake pedal with desired maximum force", &Page::m_brakePushPage,
          &Page::m_brakePushImage, &Page::m_brakePushSlider, &Page::m_brakePushText,
          &Page::m_brakePushBack, &Page::m_brakePushNext, &Page::m_brakePushCancel},
         &Page::m_brakeCalibration},
        {pedal_set::kAxes[calibration::kClutchAxis].name,
         pedal_set::kAxes[calibration::kClutchAxis].lowerName,
         calibration::kClutchAxis,
         &Page::m_clutchPage,
         {&Page::m_clutchBottomLabel, &Page::m_clutchBottomMinus, &Page::m_clutchBottomText,
          &Page::m_clutchBottomPlus},
         PointEnd::Top,
         {&Page::m_clutchTopLabel, &Page::m_clutchTopMinus, &Page::m_clutchTopText,
          &Page::m_clutchTopPlus},
         {&Page::m_clutchMinLabel, &Page::m_clutchMinMinus, &Page::m_clutchMinText,
          &Page::m_clutchMinPlus},
         {&Page::m_clutchCenterLabel, &Page::m_clutchCenterMinus, &Page::m_clutchCenterText,
          &Page::m_clutchCenterPlus},
         {&Page::m_clutchMaxLabel, &Page::m_clutchMaxMinus, &Page::m_clutchMaxText,
          &Page::m_clutchMaxPlus},
         &Page::m_clutchAxisSlider,
         &Page::m_clutchRawCheck,
         &Page::m_clutchResetButton,
         "software-calibration-clutch",
         {"Make sure clutch pedal is in rest position", &Page::m_clutchRestPage,
          &Page::m_clutchRestImage, &Page::m_clutchRestSlider, &Page::m_clutchRestText,
          &Page::m_clutchRestBack, &Page::m_clutchRestNext, &Page::m_clutchRestCancel},
         {"Push the clutch pedal all the way down", &Page::m_clutchPushPage,
          &Page::m_clutchPushImage, &Page::m_clutchPushSlider, &Page::m_clutchPushText,
          &Page::m_clutchPushBack, &Page::m_finishCalibrationButton, &Page::m_clutchPushCancel},
         &Page::m_clutchCalibration},
    }};
    // The array is static, so addresses of its entries stay valid for later calls; DeviceOrder()
    // relies on this.
    return pedals;
}

// Gives the pedals indexed by axis number, whatever order the table lists them in.
const std::array<const Page::Pedal*, 3>& Page::DeviceOrder() {
    // The lambda runs once, on the first call, and later calls reuse its result.
    static const std::array<const Pedal*, 3> order = [] {
        std::array<const Pedal*, 3> byAxis{};
        // Bound by reference because the address is kept: a copy would be gone after the loop
        // step. The axis values must be 0, 1 and 2, each used once. at() throws for a value
        // outside that range, while a duplicate would overwrite one slot and leave another null.
        for (const Pedal& pedal : Pedals())
            byAxis.at(static_cast<std::size_t>(pedal.axis)) = &pedal;
        return byAxis;
    }();
    return order;
}

// Returns null for an axis without a pedal, so callers must test the result.
const Page::Pedal* Page::PedalOfAxis(int axis) {
    // The negative test comes first because the cast below would turn -1 into a huge index. With
    // three pedals, -1 and 3 give null and 2 gives the last slot.
    if (axis < 0 || axis >= static_cast<int>(DeviceOrder().size()))
        return nullptr;
    return DeviceOrder()[static_cast<std::size_t>(axis)];
}
