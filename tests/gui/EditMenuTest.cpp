// The main frame's Edit menu over the shown pedal set page's history: the items name the change
// they take back or write again, act on the shown page's set only, and are off while there is
// nothing to do, the set is out, the wizard runs or a question waits. Answering No to writing
// typed values puts the page back to what its set holds.
#include "support/AnswerQuestion.h"
#include "support/FrameActions.h"
#include "support/FrameDependencies.h"
#include "support/GuiTest.h"
#include "support/PageControls.h"
#include "ui/MainFrame.h"
#include "ui/MainMenuBar.h"
#include "ui/PedalSetTemplatePanel.h"
#include "ui/UnwrittenMarks.h"

#include <wx/simplebook.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

namespace {

using Page = PedalSetTemplatePanel;

class EditMenuTest : public ScriptedDirectInputTest {
public:
    ~EditMenuTest() override { DestroyFrame(frame); }

protected:
    // Two sets, the first one's page on show.
    void OpenFrame() {
        first = script->AddController(L"PX7 A", kVidPid22D2);
        second = script->AddController(L"PX7 B", kVidPid22D0);
        for (const int set : {first, second})
            for (const DWORD object : kPedalAxisObjects)
                script->SetCalibration(set, object, 1000, 32767, 64000);
        frame = new MainFrame(TestFrameDependencies());
        frame->Show();
        ASSERT_TRUE(PumpUntil(
            [this] { return frame->GetDevicePages().size() == 3 && frame->AllPagesBuilt(); }));
        ASSERT_TRUE(PumpUntil([this] { return frame->GetShownPedalPage() == PageOf(1); }));
        script->ClearCalls();
    }

    MainMenuBar* Bar() const { return static_cast<MainMenuBar*>(frame->GetMenuBar()); }
    Page* PageOf(std::size_t position) const {
        return static_cast<Page*>(frame->GetDevicePages().at(position).second);
    }
    int IdOf(std::size_t position) const { return frame->GetDevicePages().at(position).first; }

    // The Edit menu opened, as a user does before choosing an item.
    void OpenEditMenu() const {
        wxMenuEvent opened(wxEVT_MENU_OPEN, 0, Bar()->GetEditMenu());
        frame->ProcessWindowEvent(opened);
    }
    void Choose(const wxMenuItem* item) const { Bar()->GetEditMenu()->SendEvent(item->GetId()); }

    // What the items say and whether they can be chosen: "Undo Throttle Max", or "Undo (off)".
    std::string Items() const {
        std::string said;
        for (const wxMenuItem* item : {Bar()->GetUndoItem(), Bar()->GetRedoItem()})
            said += (said.empty() ? "" : " | ") + item->GetItemLabelText().utf8_string() +
                    (item->IsEnabled() ? "" : " (off)");
        return said;
    }

    std::array<LONG, 3> Throttle(int set) const { return script->Calibration(set, 0x502); }

    static void Press(wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    MainFrame* frame = nullptr;
    int first = -1;
    int second = -1;
};

TEST_F(EditMenuTest, TheItemsNameTheChangeAndTakeItBackAndForth) {
    OpenFrame();
    const wxMenuItem* undo = Bar()->GetUndoItem();
    const wxMenuItem* redo = Bar()->GetRedoItem();
    EXPECT_EQ(Items(), "Undo (off) | Redo (off)");
    const std::unique_ptr<wxAcceleratorEntry> undoKey(undo->GetAccel());
    const std::unique_ptr<wxAcceleratorEntry> redoKey(redo->GetAccel());
    ASSERT_NE(undoKey, nullptr);
    ASSERT_NE(redoKey, nullptr);
    EXPECT_EQ(undoKey->GetFlags(), wxACCEL_CTRL);
    EXPECT_EQ(undoKey->GetKeyCode(), 'Z');
    EXPECT_EQ(redoKey->GetFlags(), wxACCEL_CTRL | wxACCEL_SHIFT);
    EXPECT_EQ(redoKey->GetKeyCode(), 'Z');

    Page* page = PageOf(1);
    const auto before = Throttle(first);
    Press(page->Tab(::Throttle()).Max().minus);
    const auto after = Throttle(first);
    ASSERT_NE(after, before);
    EXPECT_EQ(Items(), "Undo Throttle Max | Redo (off)");
    EXPECT_EQ(undo->GetItemLabel(), "&Undo Throttle Max\tCtrl+Z") << "the key stays";

    Choose(undo);
    EXPECT_EQ(Throttle(first), before);
    EXPECT_EQ(Items(), "Undo (off) | Redo Throttle Max");
    EXPECT_EQ(script->Count(DiCall::SetCalibration, second), 0) << "only the shown page's set";

    // Ctrl+Y, Redo's second key, sends the item's command to the frame.
    wxCommandEvent ctrlY(wxEVT_MENU, redo->GetId());
    frame->ProcessWindowEvent(ctrlY);
    EXPECT_EQ(Throttle(first), after);
    EXPECT_EQ(Items(), "Undo Throttle Max | Redo (off)");

    // Reset calibration asks nothing: it can be taken back.
    Press(page->Tab(::Throttle()).ResetButton());
    EXPECT_EQ(Items(), "Undo Reset calibration | Redo (off)");
    Choose(undo);
    EXPECT_EQ(Throttle(first), after);

    // The other page has a history of its own.
    ChooseDeviceItem(*frame, IdOf(2));
    ASSERT_TRUE(PumpUntil([this] { return frame->GetShownPedalPage() == PageOf(2); }));
    EXPECT_EQ(Items(), "Undo (off) | Redo (off)");
    ChooseDeviceItem(*frame, IdOf(1));
    ASSERT_TRUE(PumpUntil([this] { return frame->GetShownPedalPage() == PageOf(1); }));
    EXPECT_EQ(Items(), "Undo Throttle Max | Redo Reset calibration");
}

TEST_F(EditMenuTest, SaveIsAStepAndTheHeaderSaysItWasWritten) {
    OpenFrame();
    Page* page = PageOf(1);
    const auto before = Throttle(first);
    page->Tab(::Throttle()).Min().text->SetValue("1234");
    EXPECT_EQ(page->WriteStatusText()->GetLabel(),
              wxString::FromUTF8("Typed values not written yet \xE2\x80\x93 File > Save"));
    Bar()->GetMenu(0)->SendEvent(Bar()->GetSaveItem()->GetId());
    EXPECT_TRUE(page->WriteStatusText()->GetLabel().StartsWith("Written to the set at "));
    EXPECT_EQ(Items(), "Undo Save | Redo (off)");
    Choose(Bar()->GetUndoItem());
    EXPECT_EQ(Throttle(first), before);
    EXPECT_EQ(page->Tab(::Throttle()).Min().text->GetValue(), wxString::Format("%d", before[0]));
}

// Off, and doing nothing when chosen by its key, while the set cannot take it or another thing
// decides what the page holds.
TEST_F(EditMenuTest, NothingIsUndoneWhileTheSetIsOutTheWizardRunsOrAQuestionWaits) {
    OpenFrame();
    Page* page = PageOf(1);
    Press(page->Tab(::Throttle()).Max().minus);
    struct Case {
        const char* what;
        std::function<void()> begin;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"the set is out", [page] { page->SetUnplugged(true); },
         [page] { page->SetUnplugged(false); }},
        {"the wizard runs",
         [page] {
             page->Pages()->ChangeSelection(1);
             Press(page->Wizard().StartButton());
         },
         [page] {
             Asked asked;
             wxTEST_DIALOG(
                 {
                     Press(page->Wizard().RestStep(::Throttle()).cancel);
                     wxTheApp->ProcessPendingEvents();
                 },
                 AnswerQuestion(asked, wxID_OK));
         }},
        {"a question waits",
         [this, page] {
             page->Tab(::Brake()).Max().text->SetValue("50000");
             Bar()->Check(IdOf(2), true);
             Bar()->GetDevicesMenu()->SendEvent(IdOf(2), 1); // asks once the handler returned
         },
         [this, page] {
             Asked asked;
             wxTEST_DIALOG(wxTheApp->ProcessPendingEvents(), AnswerQuestion(asked, wxID_CANCEL));
             page->ShowSetValues();
         }},
    };
    const auto stepped = Throttle(first);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        test.begin();
        OpenEditMenu();
        EXPECT_EQ(Items(), "Undo (off) | Redo (off)");
        script->ClearCalls();
        Choose(Bar()->GetUndoItem()); // its key, which a disabled item does not stop
        EXPECT_EQ(script->Count(DiCall::SetCalibration), 0);
        EXPECT_EQ(Throttle(first), stepped);
        test.end();
        OpenEditMenu();
        EXPECT_EQ(Items(), "Undo Throttle Max | Redo (off)");
    }
}

// "No" leaves the typed values unwritten: coming back, the page shows what its set holds.
TEST_F(EditMenuTest, AnsweringNoPutsTheFieldsBackToWhatTheSetHolds) {
    OpenFrame();
    Page* page = PageOf(1);
    wxTextCtrl* max = page->Tab(::Brake()).Max().text;
    const wxString held = max->GetValue();
    max->SetValue("50000");
    EXPECT_TRUE(UnwrittenMarks::IsMarked(max));
    Asked asked;
    wxTEST_DIALOG(
        {
            ChooseDeviceItem(*frame, IdOf(2));
            PumpFor(50);
        },
        AnswerQuestion(asked, wxID_NO));
    EXPECT_EQ(asked.message, "Write the typed values to PX7 A?");
    EXPECT_EQ(script->Count(DiCall::SetCalibration), 0);
    ASSERT_TRUE(PumpUntil([this] { return frame->GetShownPedalPage() == PageOf(2); }));

    ChooseDeviceItem(*frame, IdOf(1));
    ASSERT_TRUE(PumpUntil([this] { return frame->GetShownPedalPage() == PageOf(1); }));
    EXPECT_EQ(max->GetValue(), held);
    EXPECT_FALSE(UnwrittenMarks::IsMarked(max));
    EXPECT_FALSE(page->HasUnwrittenValues());
    EXPECT_TRUE(page->WriteStatusText()->GetLabel().StartsWith("Loaded from the set at "));
}

} // namespace
