// The Games tab as the screen shows it: it stands on the theme's own background, so every text
// on it, the checks' sentences and marks among them, reads at a contrast of 4.5:1 or more, in a
// light theme and in a dark one (CTest runs it again under GTK_THEME=Adwaita:dark).
#include "support/KernelSetPageFixture.h"
#include "support/ScreenPixels.h"
#include "ui/GamesTab.h"
#include "ui/LiveText.h"

#include <gmock/gmock.h>

#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using GamesTabLookTest = KernelSetPageTest;

// The texts under `window` that show something: static texts, and the live numbers drawn by
// themselves.
void CollectTexts(wxWindow* window, std::vector<wxWindow*>& texts) {
    for (wxWindow* child : window->GetChildren()) {
        const bool text = dynamic_cast<wxStaticText*>(child) != nullptr ||
                          dynamic_cast<LiveText*>(child) != nullptr;
        if (text && child->IsShownOnScreen() && !child->GetLabel().empty())
            texts.push_back(child);
        CollectTexts(child, texts);
    }
}

TEST_F(GamesTabLookTest, EveryTextOnTheTabIsReadable) {
    // Tall enough for the pedals and every check, on the smallest screen the tests use.
    Frame()->SetSize(800, 900);
    Page* page = OpenSelectedPage();
    GamesTab* tab = &page->Games();
    ASSERT_TRUE(tab->HasSdlRow());
    page->Pages()->SetSelection(2);
    ASSERT_TRUE(PumpUntil([&] {
        thread.pollOnce();
        return tab->m_checkTexts.size() == 6;
    }));
    PumpFor(150);

    std::vector<wxWindow*> texts;
    CollectTexts(tab, texts);
    for (wxStaticText* check : tab->m_checkTexts)
        EXPECT_THAT(texts, ::testing::Contains(static_cast<wxWindow*>(check)));
    for (const GamesTab::PedalTexts& numbers : tab->m_texts)
        EXPECT_THAT(texts, ::testing::Contains(static_cast<wxWindow*>(numbers.raw)));
    const wxRect screen = wxDisplay(0U).GetGeometry();
    for (wxWindow* text : texts) {
        SCOPED_TRACE(text->GetLabel().utf8_string());
        ASSERT_TRUE(screen.Contains(text->GetScreenRect()));
        EXPECT_GE(ContrastOnScreen(text), 4.5);
    }
}

} // namespace
