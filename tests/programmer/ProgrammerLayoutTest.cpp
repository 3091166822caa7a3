// The programming dialog at the text scale the test runs at (GDK_DPI_SCALE,
// which GTK reads at start: one test entry per scale), in English and
// German: every text it can show fits its control, no control overlaps
// another, and the panel keeps its size through every state.

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <wx/display.h>

#include "ScopedLanguage.h"
#include "ScreenProgrammerDialogFixture.h"

#include "DialogTransmissionView.h"
#include "ProgrammerTexts.h"

namespace brivon {

namespace {

// The panel's size at Ready before the dialog grew with its texts, as the
// README gives it: the least the device's sensor may be given.
const wxSize kPanelAtReady(390, 148);

double TextScale() {
    const char* scale = std::getenv("GDK_DPI_SCALE");
    return scale ? std::atof(scale) : 1.0;
}

std::string OneLine(const wxString& text) {
    std::string line = text.utf8_string();
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

class ProgrammerLayoutTest : public ScreenProgrammerDialogTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) != "en") language.emplace(CATALOG_FOLDER, GetParam());
        ScreenProgrammerDialogTest::SetUp();
    }
    void TearDown() override {
        ScreenProgrammerDialogTest::TearDown();
        language.reset();
    }

    wxStaticText* Notice() const { return dynamic_cast<wxStaticText*>(Status()->GetNextSibling()); }

    // Every shown control lies inside the dialog, apart from the others, at
    // its best size at least: nothing cut, nothing overlapping, every
    // button whole.
    void ExpectWhole(const std::string& state) {
        std::vector<wxWindow*> shown;
        for (wxWindow* child : dialog->GetChildren())
            if (child->IsShown()) shown.push_back(child);
        const wxRect client(dialog->GetClientSize());
        for (wxWindow* control : shown) {
            const std::string name = wxString(control->GetClassInfo()->GetClassName()).utf8_string() + " \"" +
                                     OneLine(control->GetLabel()) + "\"";
            EXPECT_TRUE(client.Contains(control->GetRect())) << state << ": " << name << " sticks out of the dialog";
            if (dynamic_cast<wxStaticText*>(control) || dynamic_cast<wxButton*>(control)) {
                control->InvalidateBestSize();
                const wxSize best = control->GetBestSize();
                EXPECT_GE(control->GetSize().x, best.x) << state << ": " << name << " is cut";
                EXPECT_GE(control->GetSize().y, best.y) << state << ": " << name << " is cut";
            }
        }
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->GetRect().Intersects(shown[j]->GetRect()))
                    << state << ": " << OneLine(shown[i]->GetLabel()) << " overlaps " << OneLine(shown[j]->GetLabel());
    }

    std::optional<ScopedLanguage> language;
};

TEST_P(ProgrammerLayoutTest, EveryTextFitsAndThePanelKeepsItsSize) {
    using Kind = TransmissionStatus::Kind;
    Open(kTenBytes);
    ShowModalAndAct(*dialog, unexpectedDialogs, [&] {
        ASSERT_TRUE(PumpUntilGeometryStable(*dialog));
        // The scale took effect: a 14 point text is at least 14 points high.
        EXPECT_GE(Status()->GetCharHeight(), 14 * 96 / 72.0 * TextScale()) << "the text scale is not in effect";

        // Ready, with the warning before the first Start.
        EXPECT_EQ(OneLine(Notice()->GetLabel()), DialogTransmissionView::NoticeBeforeFirstStart({}).utf8_string());
        ExpectWhole("Ready");
        const wxSize panel = Panel()->GetSize();
        const wxSize size = dialog->GetSize();
        EXPECT_GE(panel.x, kPanelAtReady.x);
        EXPECT_GE(panel.y, kPanelAtReady.y);
        const wxRect screen = wxDisplay(dialog).GetGeometry();
        EXPECT_LE(size.x, screen.width) << "wider than the screen";
        EXPECT_LE(size.y, screen.height) << "taller than the screen";

        const auto expectUnmoved = [&](const std::string& state) {
            EXPECT_EQ(Panel()->GetSize(), panel) << state << ": the panel changed its size";
            EXPECT_EQ(dialog->GetSize(), size) << state << ": the dialog changed its size";
            ExpectWhole(state);
        };
        DialogTransmissionView& view = dialog->View();
        for (const TransmissionStatus status : {TransmissionStatus{Kind::Countdown, 3},
                                                {Kind::Countdown, 2},
                                                {Kind::Countdown, 1},
                                                {Kind::Programming},
                                                {Kind::Stopped}}) {
            view.ShowStatus(status);
            expectUnmoved(DialogTransmissionView::ShownText(status).utf8_string());
        }
        view.ShowDone();
        expectUnmoved("Done");
        MisreadRisk risk;
        risk.byteIndex = 11;
        risk.byteCount = 38;
        risk.nominalMs = 50;
        risk.measuredMs = 91.4;
        view.ShowFailure(risk);
        EXPECT_EQ(Status()->GetLabel(), wxGetTranslation(kFailedStatus));
        expectUnmoved("Failed");
        for (const wxString& notice : DialogTransmissionView::EveryNotice()) {
            view.ShowNotice(notice);
            expectUnmoved(OneLine(notice));
        }
        view.ShowNotice({});
        expectUnmoved("no sentence");

        // For real: the countdown and Stop.
        Click(StartStop());
        ASSERT_TRUE(WaitForStatus(DialogTransmissionView::ShownText({Kind::Countdown, 3})));
        EXPECT_FALSE(Notice()->IsShown()) << "the warning gives way at Start";
        expectUnmoved("countdown");
        Click(StartStop());
        EXPECT_EQ(Status()->GetLabel(), DialogTransmissionView::ShownText({Kind::Stopped}));
        expectUnmoved("Stopped");

        // A sentence longer than any the dialog knows makes it taller; the
        // panel keeps its size.
        wxString longest;
        for (const wxString& notice : DialogTransmissionView::EveryNotice())
            if (notice.length() > longest.length()) longest = notice;
        view.ShowNotice(longest + "\n" + longest);
        EXPECT_EQ(Panel()->GetSize(), panel) << "a long sentence changed the panel's size";
        EXPECT_GT(dialog->GetSize().y, size.y);
        ExpectWhole("a long sentence");
        Click(Exit());
    });
}

INSTANTIATE_TEST_SUITE_P(Language, ProgrammerLayoutTest, ::testing::Values("en", "de"),
                         [](const auto& testInfo) { return std::string(testInfo.param); });

}  // namespace

}  // namespace brivon
