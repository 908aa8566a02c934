// A pedal's response chart: its words follow the position, and what it draws into a bitmap has
// the dot on the line, the dead zones shaded and the kernel's line only where it differs.
#include "ui/ResponseChart.h"

#include "support/GuiTest.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const wxSize kSize(400, 240);

class ResponseChartTest : public ::testing::Test {
public:
    ResponseChartTest() {
        frame = new wxFrame(nullptr, wxID_ANY, "chart");
        chart = new ResponseChart(frame, "Brake");
        frame->Show();
    }
    ~ResponseChartTest() override { frame->Destroy(); }
    ResponseChartTest(const ResponseChartTest&) = delete;
    ResponseChartTest& operator=(const ResponseChartTest&) = delete;

protected:
    // What the chart draws, as the paint handler would, `kSize` large.
    wxImage Drawn() const {
        wxBitmap bitmap(kSize, 24);
        {
            wxMemoryDC dc(bitmap);
            std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
            chart->Draw(*context, kSize);
        }
        return bitmap.ConvertToImage();
    }

    static wxColour At(const wxImage& image, const wxPoint2DDouble& point) {
        const int x = static_cast<int>(std::lround(point.m_x));
        const int y = static_cast<int>(std::lround(point.m_y));
        return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
    }

    // Whether any pixel within `reach` of `point` differs from `colour`.
    static bool AnyOtherNear(const wxImage& image, const wxPoint2DDouble& point,
                             const wxColour& colour, int reach) {
        for (int dx = -reach; dx <= reach; ++dx)
            for (int dy = -reach; dy <= reach; ++dy) {
                const wxPoint2DDouble at(point.m_x + dx, point.m_y + dy);
                if (At(image, at) != colour)
                    return true;
            }
        return false;
    }

    static double Luminance(const wxColour& colour) {
        const auto linear = [](unsigned char channel) {
            const double c = channel / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.Red()) + 0.7152 * linear(colour.Green()) +
               0.0722 * linear(colour.Blue());
    }

    // The highest contrast against `background` of a pixel within one of `point`.
    static double MostContrastNear(const wxImage& image, const wxPoint2DDouble& point,
                                   const wxColour& background) {
        double most = 1.0;
        const double lb = Luminance(background);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const double l = Luminance(At(image, {point.m_x + dx, point.m_y + dy}));
                most = std::max(most, (std::max(l, lb) + 0.05) / (std::min(l, lb) + 0.05));
            }
        return most;
    }

    wxFrame* frame = nullptr;
    ResponseChart* chart = nullptr;
};

TEST_F(ResponseChartTest, DescribesTheLivePositionAndItsOutput) {
    EXPECT_EQ(chart->Description(), "raw 0, output unknown");
    chart->SetCalibration(pedal_set::AxisCalibration{0, 32767, 65535});
    chart->SetPosition(16384);
    EXPECT_EQ(chart->Description(), "raw 16384, output 25.0 %");
    chart->SetCalibration(pedal_set::AxisCalibration{5001, 9000, 60000});
    chart->SetPosition(3000);
    EXPECT_EQ(chart->Description(), "raw 3000, output 0.0 %") << "in the bottom dead zone";
    chart->SetPosition(9000);
    EXPECT_EQ(chart->Description(), "raw 9000, output 50.0 %");
    chart->SetPosition(65535);
    EXPECT_EQ(chart->Description(), "raw 65535, output 100.0 %");
}

TEST_F(ResponseChartTest, DrawsTheDotOnTheLineAndShadesTheDeadZones) {
    const pedal_set::AxisCalibration calibration{8000, 32000, 56000};
    chart->SetCalibration(calibration);
    chart->SetPosition(20000);
    const wxImage image = Drawn();
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);

    // The dot: the text's colour at the position's output (20000 is half of Min..Center: 25 %).
    EXPECT_EQ(At(image, chart->PointOf(20000, 25.0, kSize)), text);
    // The line at a point away from the dot, in the line's colour.
    // The line, away from the dot, stands out from the background as a line must (3 : 1), in a
    // light theme and a dark one; off it there is only the background.
    EXPECT_GE(MostContrastNear(image, chart->PointOf(44000, 75.0, kSize), background), 3.0);
    EXPECT_EQ(At(image, chart->PointOf(44000, 60.0, kSize)), background) << "nor off it";
    // Inside a dead zone, away from the grid and the line: shaded, not the background.
    const wxColour lowZone = At(image, chart->PointOf(4000, 75.0, kSize));
    const wxColour highZone = At(image, chart->PointOf(61000, 25.0, kSize));
    EXPECT_NE(lowZone, background);
    EXPECT_EQ(lowZone, highZone);
    // Within the live travel, away from the grid and the line: the background.
    EXPECT_EQ(At(image, chart->PointOf(40000, 20.0, kSize)), background);
}

TEST_F(ResponseChartTest, DrawsTheKernelsLineOnlyWhereItDiffersAndIsAsked) {
    // A centre far off the middle: DirectInput's line bends at 9000, the kernel's does not.
    const pedal_set::AxisCalibration offCentre{5000, 9000, 61000};
    // Where only the kernel's straight line passes: 30 % of the way from Min to Max.
    const double raw = 5000 + 0.3 * 56000;
    const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    chart->SetCalibration(offCentre);
    const auto kernelPoint = chart->PointOf(raw, 30.0, kSize);

    EXPECT_FALSE(AnyOtherNear(Drawn(), kernelPoint, background, 1)) << "not asked for";
    chart->ShowKernelLine(true);
    EXPECT_TRUE(AnyOtherNear(Drawn(), kernelPoint, background, 2)) << "asked, and it differs";
    chart->SetCalibration(pedal_set::AxisCalibration{5000, 33000, 61000});
    EXPECT_FALSE(AnyOtherNear(Drawn(), chart->PointOf(raw, 15.0, kSize), background, 1))
        << "a centre in the middle: one line";
}

TEST_F(ResponseChartTest, TheBrakesChartLabelsTheLoadCellsKilograms) {
    chart->SetCalibration(pedal_set::AxisCalibration{0, 32767, 65535});
    const wxImage without = Drawn();
    chart->SetForceLimit(68);
    const wxImage with = Drawn();
    // A second row of labels below the counts: the plot is shorter and the pictures differ.
    EXPECT_LT(chart->PointOf(0, 0, kSize).m_y, 240.0);
    bool differs = false;
    for (int y = 0; y < kSize.y && !differs; ++y)
        for (int x = 0; x < kSize.x && !differs; ++x)
            differs = without.GetRed(x, y) != with.GetRed(x, y);
    EXPECT_TRUE(differs);
}

} // namespace
