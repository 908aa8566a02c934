// The Games tab as the screen shows it: it stands on the theme's own background, so every text
// on it, the checks' sentences and marks among them, reads at a contrast of 4.5:1 or more, in a
// light theme and in a dark one (CTest runs it again under GTK_THEME=Adwaita:dark).
#include "support/KernelSetPageFixture.h"
#include "support/ScreenPixels.h"
#include "ui/GamesTab.h"

#include <gmock/gmock.h>

#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using GamesTabLookTest = KernelSetPageTest;

// The texts under `window` that show something.
void CollectTexts(wxWindow* window, std::vector<wxStaticText*>& texts) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child);
            text != nullptr && text->IsShownOnScreen() && !text->GetLabel().empty())
            texts.push_back(text);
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
        return tab->m_checkTexts.size() == 5;
    }));
    PumpFor(150);

    std::vector<wxStaticText*> texts;
    CollectTexts(tab, texts);
    for (wxStaticText* check : tab->m_checkTexts)
        EXPECT_THAT(texts, ::testing::Contains(check));
    const wxRect screen = wxDisplay(0U).GetGeometry();
    for (wxStaticText* text : texts) {
        SCOPED_TRACE(text->GetLabel().utf8_string());
        ASSERT_TRUE(screen.Contains(text->GetScreenRect()));
        EXPECT_GE(ContrastOnScreen(text), 4.5);
    }
}

} // namespace
