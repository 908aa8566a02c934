// The pedal set page's controls by the names they are known by: pointers into the window
// hierarchy, which owns the controls, set to what the header, the pedal tabs and the wizard built
// as each is built. The page holds them as its own members (it derives from this); this class
// only names them.
#pragma once

// Forward declarations are enough here, since the members are pointers and the methods take
// references. Code that calls into a control must include that control's own header.
class CalibrationWizard;
class PageHeader;
class PedalTab;
class SettingsTab;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxNotebook;
class wxPanel;
class wxSimplebook;
class wxSlider;
class wxStaticBitmap;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

// A base with no public part: only a deriving class can construct it or reach its members. The
// pointers start null, so code that can run before the matching part is built has to test them
// first. Nothing is deleted here, because wxWidgets destroys child windows along with their
// parent; a pointer is not reset when its control goes, so it must not be used after that.
class PedalSetControls {
protected:
    PedalSetControls() = default;

    // Sets the five header members, from m_headerPanel to m_keptStatusText.
    void PointAtHeader(PageHeader& header);
    // One pedal's tab; the pedal it is for says which members.
    void PointAtPedalTab(PedalTab& tab);
    // Needs the wizard's start page, all six pedal steps and the finish button to exist already,
    // as it reads them all in one go.
    void PointAtWizard(CalibrationWizard& wizard);

    // Header and books.
    PageHeader* m_headerPanel = nullptr;
    wxBitmapButton* m_infoButton = nullptr;
    wxStaticText* m_deviceNameText = nullptr;
    wxStaticText* m_unpluggedText = nullptr;  // after the name, while the set is unplugged
    // UseKeeper shows or hides it according to whether the calibration can be kept, testing for
    // null first; UpdateKeptStatus writes its text and then lays the header out again, since the
    // two texts differ in length.
    wxStaticText* m_keptStatusText = nullptr; // at the header's right, where keeping applies
    // None of the PointAt methods sets this or the two settings members below. The Games tab is
    // created with this notebook as its parent and added to it as a page, so it must be set before
    // BuildGamesTab runs.
    wxNotebook* m_pages = nullptr;
    SettingsTab* m_settingsPage = nullptr;
    wxNotebook* m_settingsPages = nullptr;

    // Throttle tab.
    wxPanel* m_throttlePage = nullptr;
    // A row is four controls: a label, a minus button, a text field and a plus button. They are
    // copied together from one PedalTab::Row, so either all four are set or none is.
    wxStaticText* m_throttleBottomLabel = nullptr;
    wxButton* m_throttleBottomMinus = nullptr;
    wxTextCtrl* m_throttleBottomText = nullptr;
    wxButton* m_throttleBottomPlus = nullptr;
    // The throttle and the clutch have this row; the brake has the force row in its place.
    wxStaticText* m_throttleTopLabel = nullptr;
    wxButton* m_throttleTopMinus = nullptr;
    wxTextCtrl* m_throttleTopText = nullptr;
    wxButton* m_throttleTopPlus = nullptr;
    wxStaticText* m_throttleMinLabel = nullptr;
    wxButton* m_throttleMinMinus = nullptr;
    wxTextCtrl* m_throttleMinText = nullptr;
    wxButton* m_throttleMinPlus = nullptr;
    wxStaticText* m_throttleCenterLabel = nullptr;
    wxButton* m_throttleCenterMinus = nullptr;
    wxTextCtrl* m_throttleCenterText = nullptr;
    wxButton* m_throttleCenterPlus = nullptr;
    wxStaticText* m_throttleMaxLabel = nullptr;
    wxButton* m_throttleMaxMinus = nullptr;
    wxTextCtrl* m_throttleMaxText = nullptr;
    wxButton* m_throttleMaxPlus = nullptr;
    // The slider, the raw check box and the reset button stand alone in the tab and are copied one
    // by one, not as a row.
    wxSlider* m_throttleAxisSlider = nullptr;
    wxCheckBox* m_throttleRawCheck = nullptr;
    wxButton* m_throttleResetButton = nullptr;

    // Brake tab: a load-cell type and a braking force in place of the top dead zone.
    wxPanel* m_brakePage = nullptr;
    wxStaticText* m_brakeBottomLabel = nullptr;
    wxButton* m_brakeBottomMinus = nullptr;
    wxTextCtrl* m_brakeBottomText = nullptr;
    wxButton* m_brakeBottomPlus = nullptr;
    // Set only from the brake's tab, like the load-cell label and choice below.
    wxStaticLine* m_brakeSeparator = nullptr;
    wxStaticText* m_loadcellLabel = nullptr;
    wxChoice* m_loadcellChoice = nullptr;
    // Filled from the tab's Force row, not from Top.
    wxStaticText* m_brakeForceLabel = nullptr;
    wxButton* m_brakeForceMinus = nullptr;
    wxTextCtrl* m_brakeForceText = nullptr;
    wxButton* m_brakeForcePlus = nullptr;
    wxStaticText* m_brakeMinLabel = nullptr;
    wxButton* m_brakeMinMinus = nullptr;
    wxTextCtrl* m_brakeMinText = nullptr;
    wxButton* m_brakeMinPlus = nullptr;
    wxStaticText* m_brakeCenterLabel = nullptr;
    wxButton* m_brakeCenterMinus = nullptr;
    wxTextCtrl* m_brakeCenterText = nullptr;
    wxButton* m_brakeCenterPlus = nullptr;
    wxStaticText* m_brakeMaxLabel = nullptr;
    wxButton* m_brakeMaxMinus = nullptr;
    wxTextCtrl* m_brakeMaxText = nullptr;
    wxButton* m_brakeMaxPlus = nullptr;
    wxSlider* m_brakeAxisSlider = nullptr;
    wxCheckBox* m_brakeRawCheck = nullptr;
    wxButton* m_brakeResetButton = nullptr;

    // Clutch tab.
    wxPanel* m_clutchPage = nullptr;
    // The same members as the throttle's, under the clutch's name: a control added to one of these
    // two tabs usually needs its twin in the other, and a line in both cases of PointAtPedalTab.
    wxStaticText* m_clutchBottomLabel = nullptr;
    wxButton* m_clutchBottomMinus = nullptr;
    wxTextCtrl* m_clutchBottomText = nullptr;
    wxButton* m_clutchBottomPlus = nullptr;
    wxStaticText* m_clutchTopLabel = nullptr;
    wxButton* m_clutchTopMinus = nullptr;
    wxTextCtrl* m_clutchTopText = nullptr;
    wxButton* m_clutchTopPlus = nullptr;
    wxStaticText* m_clutchMinLabel = nullptr;
    wxButton* m_clutchMinMinus = nullptr;
    wxTextCtrl* m_clutchMinText = nullptr;
    wxButton* m_clutchMinPlus = nullptr;
    wxStaticText* m_clutchCenterLabel = nullptr;
    wxButton* m_clutchCenterMinus = nullptr;
    wxTextCtrl* m_clutchCenterText = nullptr;
    wxButton* m_clutchCenterPlus = nullptr;
    wxStaticText* m_clutchMaxLabel = nullptr;
    wxButton* m_clutchMaxMinus = nullptr;
    wxTextCtrl* m_clutchMaxText = nullptr;
    wxButton* m_clutchMaxPlus = nullptr;
    wxSlider* m_clutchAxisSlider = nullptr;
    wxCheckBox* m_clutchRawCheck = nullptr;
    wxButton* m_clutchResetButton = nullptr;

    // Calibration tab: the start page, then a rest and a full-press page for each pedal.
    wxPanel* m_calibrationPage = nullptr;
    // The book that holds the wizard's pages, while m_calibrationPage is the wizard itself.
    wxSimplebook* m_calibrationPages = nullptr;
    wxPanel* m_calibrationStartPage = nullptr;
    wxStaticText* m_calibrationStartText = nullptr;
    wxButton* m_startCalibrationButton = nullptr;
    wxPanel* m_throttleRestPage = nullptr;
    wxStaticBitmap* m_throttleRestImage = nullptr;
    wxSlider* m_throttleRestSlider = nullptr;
    wxStaticText* m_throttleRestText = nullptr;
    // The throttle's rest step comes first among the steps and has no back member; the other five
    // steps have back, next and cancel.
    wxButton* m_throttleRestNext = nullptr;
    wxButton* m_throttleRestCancel = nullptr;
    wxPanel* m_throttlePushPage = nullptr;
    wxStaticBitmap* m_throttlePushImage = nullptr;
    wxSlider* m_throttlePushSlider = nullptr;
    wxStaticText* m_throttlePushText = nullptr;
    wxButton* m_throttlePushBack = nullptr;
    wxButton* m_throttlePushNext = nullptr;
    wxButton* m_throttlePushCancel = nullptr;
    wxPanel* m_brakeRestPage = nullptr;
    wxStaticBitmap* m_brakeRestImage = nullptr;
    wxSlider* m_brakeRestSlider = nullptr;
    wxStaticText* m_brakeRestText = nullptr;
    wxButton* m_brakeRestBack = nullptr;
    wxButton* m_brakeRestNext = nullptr;
    wxButton* m_brakeRestCancel = nullptr;
    wxPanel* m_brakePushPage = nullptr;
    wxStaticBitmap* m_brakePushImage = nullptr;
    wxSlider* m_brakePushSlider = nullptr;
    wxStaticText* m_brakePushText = nullptr;
    wxButton* m_brakePushBack = nullptr;
    wxButton* m_brakePushNext = nullptr;
    wxButton* m_brakePushCancel = nullptr;
    wxPanel* m_clutchRestPage = nullptr;
    wxStaticBitmap* m_clutchRestImage = nullptr;
    wxSlider* m_clutchRestSlider = nullptr;
    wxStaticText* m_clutchRestText = nullptr;
    wxButton* m_clutchRestBack = nullptr;
    wxButton* m_clutchRestNext = nullptr;
    wxButton* m_clutchRestCancel = nullptr;
    wxPanel* m_clutchPushPage = nullptr;
    wxStaticBitmap* m_clutchPushImage = nullptr;
    wxSlider* m_clutchPushSlider = nullptr;
    wxStaticText* m_clutchPushText = nullptr;
    wxButton* m_clutchPushBack = nullptr;
    wxButton* m_clutchPushNext = nullptr;
    // The summary's.
    wxButton* m_finishCalibrationButton = nullptr;
    // Belongs to the clutch's full-press step, although it is declared after the summary's button.
    wxButton* m_clutchPushCancel = nullptr;
};
