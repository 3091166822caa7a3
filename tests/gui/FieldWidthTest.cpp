// Every text field of the main window and the new-sequence dialog shows the
// longest text it can be given whole, in the text scale the test runs at
// (GDK_DPI_SCALE; the suite runs these tests at 1, 1.5 and 2). What counts
// is GTK's own view: the width of the field's laid-out text against the
// area the entry draws text in (its allocation less frame and padding).

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DialogExpectations.h"
#include "MainFrameProbe.h"

namespace brivon {

namespace {

// Texts made by writing each digit into pattern (every '#').
std::vector<wxString> WithEveryDigit(const wxString& pattern) {
    std::vector<wxString> texts;
    for (wxChar digit = '0'; digit <= '9'; ++digit) {
        wxString text = pattern;
        text.Replace("#", wxString(digit));
        texts.push_back(text);
    }
    return texts;
}

// Every form of the longest times: the longest that exists, and the same
// form in each digit.
std::vector<wxString> LongestTimes() {
    std::vector<wxString> texts = WithEveryDigit("##d ##:##:##");
    texts.push_back("49d 17:02:47");
    return texts;
}

std::vector<wxString> LongestPercentages() {
    std::vector<wxString> texts = WithEveryDigit("##.##%");
    texts.push_back("100.00%");
    return texts;
}

// The field shows each text whole: GTK lays it out no wider than the area
// it draws text in, so nothing scrolls out of sight.
void ExpectShownWhole(wxTextCtrl* field, const char* name, const std::vector<wxString>& texts) {
    ASSERT_NE(field, nullptr);
    GtkEntry* entry = GTK_ENTRY(field->GetHandle());
    const wxString before = field->GetValue();
    for (const wxString& text : texts) {
        field->ChangeValue(text);
        GdkRectangle area{};
        gtk_entry_get_text_area(entry, &area);
        PangoRectangle logical{};
        pango_layout_get_pixel_extents(gtk_entry_get_layout(entry), nullptr, &logical);
        EXPECT_LE(logical.width, area.width)
            << name << " cuts \"" << text << "\": " << logical.width << " px of text in " << area.width << " px";
        EXPECT_LE(logical.height, area.height)
            << name << " cuts the top or bottom of \"" << text << "\": " << logical.height << " px high text in "
            << area.height << " px";
    }
    field->ChangeValue(before);
}

const char* TextScale() {
    const char* scale = std::getenv("GDK_DPI_SCALE");
    return scale ? scale : "1";
}

class FieldWidthTest : public MainWindowTest {};

// At its smallest the window still gives every field the room it needs.
TEST_F(FieldWidthTest, MainWindowFieldsShowTheirLongestTextsAtTheSmallestWindowSize) {
    SCOPED_TRACE(std::string("text scale ") + TextScale());
    Open(MakeSequence(1, 60000, {{10000, 20000}}));
    // The percentages show only while an interval is selected.
    Row(0)->SetSelectedInterval(1);
    const wxSize smallest = frame->GetMinSize();
    std::printf("text scale %s: smallest window %dx%d\n", TextScale(), smallest.x, smallest.y);
    frame->SetSize(smallest);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetSize() == smallest; })) << "the window never took its minimum size";
    ASSERT_TRUE(PumpPastQueued());
    const struct {
        wxTextCtrl* field;
        const char* name;
        std::vector<wxString> texts;
    } fields[] = {
        {frame->cycleText, "Cycle", LongestTimes()},
        {frame->startText, "Start", LongestTimes()},
        {frame->endText, "End", LongestTimes()},
        {frame->startPercentText, "start percent", LongestPercentages()},
        {frame->endPercentText, "end percent", LongestPercentages()},
    };
    const int clientWidth = frame->GetClientSize().x;
    for (const auto& field : fields) {
        SCOPED_TRACE(field.name);
        EXPECT_LE(field.field->GetRect().GetRight(), clientWidth - 1) << "the field runs out of the window";
        ExpectShownWhole(field.field, field.name, field.texts);
    }
}

TEST_F(FieldWidthTest, NewSequenceDialogShowsTheLongestTimeAndEveryModel) {
    SCOPED_TRACE(std::string("text scale ") + TextScale());
    auto* dialog = new SequencerNewDialog(0, frame, "Brivon - Create new sequence", wxDefaultSize);
    dialog->Show();
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    ASSERT_TRUE(PumpPastQueued());
    const auto fields = ChildrenOf<wxTextCtrl>(dialog);
    ASSERT_EQ(fields.size(), 1u);
    ExpectShownWhole(fields.front(), "Cycle length", LongestTimes());
    // The device choice too shows its models whole.
    const auto choices = ChildrenOf<wxChoice>(dialog);
    ASSERT_EQ(choices.size(), 1u);
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(GTK_WIDGET(choices.front()->GetHandle()), &minimum, &natural);
    EXPECT_GE(choices.front()->GetSize().x, natural) << "the device choice cuts its models";
    dialog->Destroy();
}

}  // namespace

}  // namespace brivon
