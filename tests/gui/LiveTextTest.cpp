// A text drawn by itself: where it stands in its area by its alignment, its label following its
// text, its size made for the widest text it expects, a redraw only for a text that changed, and
// of texts that change faster than it draws, the last one drawn.
#include "ui/LiveText.h"

#include "support/GuiTest.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>

namespace {

const wxSize kArea(200, 30);
// Neither the theme's text colour nor its background: every other pixel is the text's.
const wxColour kBackdrop(255, 0, 255);

class LiveTextTest : public ::testing::Test {
public:
    LiveTextTest() : frame(new wxFrame(nullptr, wxID_ANY, "live text")) {
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    ~LiveTextTest() override { frame->Destroy(); }
    LiveTextTest(const LiveTextTest&) = delete;
    LiveTextTest& operator=(const LiveTextTest&) = delete;

protected:
    LiveText* Add(const wxString& widest, const wxString& text, wxAlignment alignment) {
        auto* live = new LiveText(frame, widest, text, alignment);
        frame->GetSizer()->Add(live);
        return live;
    }

    // The first and the last column of `area` that the text inks, as its paint draws it.
    static std::pair<int, int> InkedColumns(LiveText& text) {
        wxBitmap bitmap(kArea, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(kBackdrop));
            dc.Clear();
            text.Draw(dc, kArea);
        }
        const wxImage image = bitmap.ConvertToImage();
        int first = -1;
        int last = -1;
        for (int x = 0; x < kArea.x; ++x)
            for (int y = 0; y < kArea.y; ++y)
                if (wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) !=
                    kBackdrop) {
                    first = first < 0 ? x : first;
                    last = x;
                }
        return {first, last};
    }

    wxFrame* frame;
};

TEST_F(LiveTextTest, StandsWhereItsAlignmentSays) {
    struct Case {
        const char* what;
        wxAlignment alignment;
        int expectedMiddle; // where the middle of the ink lies, within a few pixels
        int leftMost;       // the ink starts at or after this column
        int rightMost;      // and ends at or before this one
    };
    const Case cases[] = {
        {"left", wxALIGN_LEFT, -1, 0, kArea.x / 3},
        {"centre", wxALIGN_CENTRE_HORIZONTAL, kArea.x / 2, kArea.x / 3, 2 * kArea.x / 3},
        {"right", wxALIGN_RIGHT, -1, 2 * kArea.x / 3, kArea.x - 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        LiveText* text = Add("-32768", "-1234", test.alignment);
        EXPECT_EQ(text->Alignment(), test.alignment);
        const auto [first, last] = InkedColumns(*text);
        ASSERT_GE(first, 0) << "the text was drawn";
        EXPECT_GE(first, test.leftMost);
        EXPECT_LE(last, test.rightMost);
        if (test.expectedMiddle >= 0) {
            EXPECT_LE(std::abs((first + last) / 2 - test.expectedMiddle), 3);
        }
        // The ink reaches the edge it is aligned to (a glyph's side bearing apart).
        if (test.alignment == wxALIGN_LEFT) {
            EXPECT_LE(first, 3);
        }
        if (test.alignment == wxALIGN_RIGHT) {
            EXPECT_GE(last, kArea.x - 4);
        }
    }
}

TEST_F(LiveTextTest, ItsLabelIsItsTextAndItsSizeFitsTheWidest) {
    LiveText* text = Add("100 %", "", wxALIGN_RIGHT);
    EXPECT_TRUE(text->GetLabel().empty());
    LiveText* number = Add("-32768", "-", wxALIGN_RIGHT);
    EXPECT_EQ(number->GetLabel(), "-") << "the first text is its label from the start";
    number->SetText("-32768");
    EXPECT_EQ(number->Text(), "-32768");
    EXPECT_EQ(number->GetLabel(), "-32768");
    EXPECT_GT(number->GetMinSize().x, number->GetTextExtent("-32768").x);
    EXPECT_GE(number->GetMinSize().y, number->GetTextExtent("-32768").y);
    EXPECT_LT(text->GetMinSize().x, number->GetMinSize().x) << "sized by its own widest text";
    EXPECT_FALSE(number->AcceptsFocus());
}

TEST_F(LiveTextTest, RedrawsOnlyWhenItsTextChanges) {
    LiveText* text = Add("-32768", "17", wxALIGN_RIGHT);
    frame->Layout();
    frame->Show();
    int paints = 0;
    text->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    ASSERT_TRUE(PumpUntil([&] { return paints > 0; })) << "painted once shown";
    PumpFor(100);
    paints = 0;
    text->SetText("17");
    PumpFor(150);
    EXPECT_EQ(paints, 0) << "the same text again draws nothing";
    text->SetText("18");
    EXPECT_TRUE(PumpUntil([&] { return paints > 0; })) << "a new text is drawn";
}

TEST_F(LiveTextTest, ItsLastTextIsDrawnHoweverFastItChanges) {
    LiveText* text = Add("-32768", "0", wxALIGN_RIGHT);
    frame->Layout();
    frame->Show();
    wxString drawn;
    text->Bind(wxEVT_PAINT, [&drawn, text](wxPaintEvent& event) {
        drawn = text->Text();
        event.Skip();
    });
    ASSERT_TRUE(PumpUntil([&] { return drawn == "0"; }));
    // A change every few milliseconds, each handled before the next: most come before the
    // text's next drawing is due.
    for (int count = 1; count <= 20; ++count) {
        text->SetText(wxString::Format("%d", count));
        EXPECT_EQ(text->GetLabel(), wxString::Format("%d", count)) << "the label follows at once";
        PumpFor(3);
    }
    EXPECT_TRUE(PumpUntil([&] { return drawn == "20"; })) << "the last text is drawn";
}

} // namespace
