/*
 * Copies the control pointers out of the header, the pedal tabs and the wizard into the page's
 * named members. Each source must have built its controls before it is passed in, because the
 * pointers are read once and not followed afterwards. Two helpers copy a whole row or wizard step
 * at a time, and the pedal's device axis decides which set of members a tab fills.
 */
#include "ui/PedalSetControls.h"

#include "ui/CalibrationWizard.h"
#include "ui/PageHeader.h"
#include "ui/Pedal.h"
#include "ui/PedalTab.h"

#include <wx/debug.h>

void PedalSetControls::PointAtHeader(PageHeader& header) {
    m_headerPanel = &header;
    m_infoButton = header.InfoButton();
    m_deviceNameText = header.DeviceNameText();
    m_unpluggedText = header.UnpluggedLabel();
    m_keptStatusText = header.KeptStatusText();
}

namespace {

// The pointers are taken by reference, so the assignments land in the caller's members. Three of
// the four have different types, but minus and plus are both wxButton: swapping those two at a
// call compiles and exchanges the buttons.
void PointAtRow(const PedalTab::Row& row, wxStaticText*& label, wxButton*& minus, wxTextCtrl*& text,
                wxButton*& plus) {
    label = row.label;
    minus = row.minus;
    text = row.text;
    plus = row.plus;
}

// Back, next and cancel share one type, so only their order at the call keeps them apart.
void PointAtStep(const CalibrationWizard::Step& step, wxPanel*& page, wxStaticBitmap*& image,
                 wxSlider*& slider, wxStaticText*& text, wxButton*& back, wxButton*& next,
                 wxButton*& cancel) {
    page = step.page;
    image = step.image;
    slider = step.slider;
    text = step.text;
    back = step.back;
    next = step.next;
    cancel = step.cancel;
}

} // namespace

// Called once for each tab. The throttle and clutch cases match row for row; the brake case
// differs in its top end and its load-cell controls.
void PedalSetControls::PointAtPedalTab(PedalTab& tab) {
    switch (tab.GetPedal().axis) {
    case calibration::kThrottleAxis:
        m_throttlePage = &tab;
        PointAtRow(tab.Bottom(), m_throttleBottomLabel, m_throttleBottomMinus, m_throttleBottomText,
                   m_throttleBottomPlus);
        PointAtRow(tab.Top(), m_throttleTopLabel, m_throttleTopMinus, m_throttleTopText,
                   m_throttleTopPlus);
        PointAtRow(tab.Min(), m_throttleMinLabel, m_throttleMinMinus, m_throttleMinText,
                   m_throttleMinPlus);
        PointAtRow(tab.Center(), m_throttleCenterLabel, m_throttleCenterMinus, m_throttleCenterText,
                   m_throttleCenterPlus);
        PointAtRow(tab.Max(), m_throttleMaxLabel, m_throttleMaxMinus, m_throttleMaxText,
                   m_throttleMaxPlus);
        m_throttleAxisSlider = tab.AxisSlider();
        m_throttleRawCheck = tab.RawCheck();
        m_throttleResetButton = tab.ResetButton();
        break;
    case calibration::kBrakeAxis:
        m_brakePage = &tab;
        PointAtRow(tab.Bottom(), m_brakeBottomLabel, m_brakeBottomMinus, m_brakeBottomText,
                   m_brakeBottomPlus);
        // The separator and the load-cell controls are fetched in this case alone, as the other
        // two pedals have no members for them.
        m_brakeSeparator = tab.Separator();
        m_loadcellLabel = tab.LoadcellLabel();
        m_loadcellChoice = tab.LoadcellChoice();
        // The brake takes the Force row where the other pedals take Top, so there is no brake top
        // member to use.
        PointAtRow(tab.Force(), m_brakeForceLabel, m_brakeForceMinus, m_brakeForceText,
                   m_brakeForcePlus);
        PointAtRow(tab.Min(), m_brakeMinLabel, m_brakeMinMinus, m_brakeMinText, m_brakeMinPlus);
        PointAtRow(tab.Center(), m_brakeCenterLabel, m_brakeCenterMinus, m_brakeCenterText,
                   m_brakeCenterPlus);
        PointAtRow(tab.Max(), m_brakeMaxLabel, m_brakeMaxMinus, m_brakeMaxText, m_brakeMaxPlus);
        m_brakeAxisSlider = tab.AxisSlider();
        m_brakeRawCheck = tab.RawCheck();
        m_brakeResetButton = tab.ResetButton();
        break;
    case calibration::kClutchAxis:
        m_clutchPage = &tab;
        PointAtRow(tab.Bottom(), m_clutchBottomLabel, m_clutchBottomMinus, m_clutchBottomText,
                   m_clutchBottomPlus);
        PointAtRow(tab.Top(), m_clutchTopLabel, m_clutchTopMinus, m_clutchTopText, m_clutchTopPlus);
        PointAtRow(tab.Min(), m_clutchMinLabel, m_clutchMinMinus, m_clutchMinText, m_clutchMinPlus);
        PointAtRow(tab.Center(), m_clutchCenterLabel, m_clutchCenterMinus, m_clutchCenterText,
                   m_clutchCenterPlus);
        PointAtRow(tab.Max(), m_clutchMaxLabel, m_clutchMaxMinus, m_clutchMaxText, m_clutchMaxPlus);
        m_clutchAxisSlider = tab.AxisSlider();
        m_clutchRawCheck = tab.RawCheck();
        m_clutchResetButton = tab.ResetButton();
        break;
    default:
        // Reached only if a pedal's axis matches none of the three constants: a debug build
        // asserts, and no member is changed.
        wxFAIL_MSG("a pedal on an axis the set does not have");
    }
}

// Fills the start page's members, then two steps for each pedal in the order of the wizard's
// pages, then the summary's button.
void PedalSetControls::PointAtWizard(CalibrationWizard& wizard) {
    m_calibrationPage = &wizard;
    m_calibrationPages = wizard.Book();
    m_calibrationStartPage = wizard.StartPage();
    m_calibrationStartText = wizard.StartText();
    m_startCalibrationButton = wizard.StartButton();
    // These are positions in All(), not device axes: the device's order starts with the clutch, so
    // the index must not be replaced by an axis number.
    const Pedal& throttle = Pedal::All()[0];
    const Pedal& brake = Pedal::All()[1];
    const Pedal& clutch = Pedal::All()[2];
    // PointAtStep needs a variable to write its back button to; this local takes the throttle rest
    // step's value and is then dropped.
    wxButton* noBack = nullptr; // the first page has none
    PointAtStep(wizard.RestStep(throttle), m_throttleRestPage, m_throttleRestImage,
                m_throttleRestSlider, m_throttleRestText, noBack, m_throttleRestNext,
                m_throttleRestCancel);
    PointAtStep(wizard.PushStep(throttle), m_throttlePushPage, m_throttlePushImage,
                m_throttlePushSlider, m_throttlePushText, m_throttlePushBack, m_throttlePushNext,
                m_throttlePushCancel);
    PointAtStep(wizard.RestStep(brake), m_brakeRestPage, m_brakeRestImage, m_brakeRestSlider,
                m_brakeRestText, m_brakeRestBack, m_brakeRestNext, m_brakeRestCancel);
    PointAtStep(wizard.PushStep(brake), m_brakePushPage, m_brakePushImage, m_brakePushSlider,
                m_brakePushText, m_brakePushBack, m_brakePushNext, m_brakePushCancel);
    PointAtStep(wizard.RestStep(clutch), m_clutchRestPage, m_clutchRestImage, m_clutchRestSlider,
                m_clutchRestText, m_clutchRestBack, m_clutchRestNext, m_clutchRestCancel);
    PointAtStep(wizard.PushStep(clutch), m_clutchPushPage, m_clutchPushImage, m_clutchPushSlider,
                m_clutchPushText, m_clutchPushBack, m_clutchPushNext, m_clutchPushCancel);
    // The finish button belongs to no pedal's step, so it is taken from the wizard directly.
    m_finishCalibrationButton = wizard.FinishButton();
}
