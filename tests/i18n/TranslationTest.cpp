// The windows under a catalog: with the shipped German catalog installed
// in a catalog folder, every window shows its texts in German; a language
// without a catalog keeps them in English. On a German desktop (a generated
// de_DE.UTF-8 locale) the running window shows German texts and numbers and
// still writes the same files.

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "DialogExpectations.h"
#include "FileBytes.h"
#include "GermanLocale.h"
#include "ScopedLanguage.h"
#include "TempFolder.h"
#include "TimeFieldTest.h"

#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/translation.h>

#include "DialogTransmissionView.h"
#include "MainFrame.h"
#include "ProgrammerTexts.h"
#include "ScreenProgrammerDialog.h"
#include "Signal.h"

namespace brivon {

namespace {

// Returns the labels as UTF-8, in the order ChildrenOf yields, so they compare directly with the
// German literals.
std::vector<std::string> Labels(const std::vector<wxStaticText*>& texts) {
    std::vector<std::string> labels;
    for (const wxStaticText* text : texts) labels.push_back(text->GetLabel().utf8_string());
    return labels;
}

std::vector<std::string> Labels(const std::vector<wxButton*>& buttons) {
    std::vector<std::string> labels;
    for (const wxButton* button : buttons) labels.push_back(button->GetLabel().utf8_string());
    return labels;
}

// What a conflict query showed; it is then closed (Cancel).
struct ShownQuery {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

// Under wxTEST_DIALOG, OnInvoked runs in place of the modal loop of a SequencerQueryDialog, and
// its return value is taken as the dialog's result.
class ReadQuery : public wxExpectModalBase<SequencerQueryDialog> {
public:
    explicit ReadQuery(ShownQuery& into) : shown(&into) {}

protected:
    int OnInvoked(SequencerQueryDialog* dialog) const override {
        shown->title = dialog->GetTitle().utf8_string();
        const auto texts = Labels(ChildrenOf<wxStaticText>(dialog));
        // The first static text is taken as the message, or an empty string if the dialog has
        // none.
        shown->message = texts.empty() ? std::string() : texts.front();
        shown->buttons = Labels(ChildrenOf<wxButton>(dialog));
        // Answering Cancel leaves the sequence as it was. In the German desktop test this keeps
        // the 10 s cycle that the saved file later shows.
        return static_cast<int>(QueryResult::Cancel);
    }

private:
    ShownQuery* shown;
};

// The warning under the status before the first Start.
constexpr const char* kGermanFlashWarning =
    "Die Fläche wird schnell blinken: Wer empfindlich auf Blinklicht reagieren könnte, sollte nicht hinsehen.";

using ::testing::Contains;
using ::testing::ElementsAre;

// The ScopedLanguage member is built before each test body and destroyed after it, so every test
// here runs under the German catalog.
class GermanCatalog : public WxTest {
protected:
    ScopedLanguage german{TEST_CATALOG_FOLDER, "de"};
};

TEST_F(GermanCatalog, MainWindowShowsItsTexts) {
    // The title goes through _(), so the catalog turns it into "Brivon - Sequenzer".
    MainFrame frame(_("Brivon - Sequencer"), wxSize(300, 300));
    EXPECT_EQ(frame.GetTitle().utf8_string(), "Brivon - Sequenzer");
    EXPECT_EQ(frame.GetMenuBar()->GetMenuLabel(0).utf8_string(), "&Datei");
    EXPECT_EQ(frame.GetMenuBar()->GetMenu(0)->FindItemByPosition(4)->GetItemLabel().utf8_string(), "Speichern &unter");
    EXPECT_EQ(frame.GetToolBar()->GetToolShortHelp(ToolId(MainTool::New)).utf8_string(), "Eine neue Sequenz anlegen");
    const auto labels = Labels(ChildrenOf<wxStaticText>(&frame));
    EXPECT_THAT(labels, Contains("Speicherbedarf"));
    // The time field's label, told apart from the programmer's Start button.
    EXPECT_THAT(labels, Contains("Beginn"));
    EXPECT_THAT(Labels(ChildrenOf<wxButton>(&frame)), Contains("Programmieren"));

    // Device 0 has four outputs, and each adds a state button; all four are expected to show the
    // German label for off.
    frame.Document().Open(Sequence::ForDevice(0, TimeValue(60000)), "");
    // The star in the title follows the modified flag both ways.
    frame.SetModified(true);
    EXPECT_EQ(frame.GetTitle().utf8_string(), "Brivon - Sequenzer*");
    const auto buttons = Labels(ChildrenOf<wxButton>(&frame));
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "AUS"), 4);
    frame.SetModified(false);
    EXPECT_EQ(frame.GetTitle().utf8_string(), "Brivon - Sequenzer");
}

// The key after "&" in a label, lower case; empty when the label has none.
wxString AcceleratorKey(const wxString& label) {
    // Scans for the first single "&"; "&&" is an escaped ampersand and is skipped together with
    // its pair. "Speichern &unter" gives "u", "A&&B" gives an empty string, and a trailing "&"
    // gives nothing because of the i + 1 bound.
    for (size_t i = 0; i + 1 < label.length(); ++i) {
        if (label[i] != '&') continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        // Lower case, so "&D" and "&d" count as the same key.
        return wxString(label[i + 1]).Lower();
    }
    return {};
}

// A key that two entries of one menu share opens only the first of them.
TEST_F(GermanCatalog, MenusKeepTheirAcceleratorsApart) {
    MainFrame frame(_("Brivon - Sequencer"), wxSize(300, 300));
    wxMenuBar* bar = frame.GetMenuBar();
    std::vector<std::string> menuKeys;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        const wxString key = AcceleratorKey(bar->GetMenuLabel(m));
        if (!key.empty()) menuKeys.push_back(key.utf8_string());
        std::vector<std::string> itemKeys;
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            if (item->IsSeparator()) continue;
            const wxString itemKey = AcceleratorKey(item->GetItemLabel());
            if (!itemKey.empty()) itemKeys.push_back(itemKey.utf8_string());
        }
        // After sorting, adjacent_find finds any key that occurs twice.
        std::sort(itemKeys.begin(), itemKeys.end());
        EXPECT_EQ(std::adjacent_find(itemKeys.begin(), itemKeys.end()), itemKeys.end())
            << "menu " << bar->GetMenuLabel(m).utf8_string() << " uses a key twice";
    }
    std::sort(menuKeys.begin(), menuKeys.end());
    EXPECT_EQ(std::adjacent_find(menuKeys.begin(), menuKeys.end()), menuKeys.end()) << "two menus share a key";
    // The German menus are "&Datei" and "&Hilfe", giving the keys d and h.
    EXPECT_THAT(menuKeys, ElementsAre("d", "h"));
    std::vector<std::string> fileItems;
    for (const wxMenuItem* item : bar->GetMenu(0)->GetMenuItems())
        if (!item->IsSeparator()) fileItems.push_back(item->GetItemLabel().utf8_string());
    EXPECT_THAT(fileItems, ElementsAre("&Neu", "Ö&ffnen", "&Speichern", "Speichern &unter", "&Beenden"));
}

TEST_F(GermanCatalog, ConflictQueryShowsItsTexts) {
    ShownQuery shown;
    // Shows the query without a parent; ReadQuery records what it showed and cancels it.
    wxTEST_DIALOG(AskQuery(nullptr, kLengthenCycleQuery), ReadQuery(shown));
    EXPECT_EQ(shown.title, "Brivon - Sequenzer");
    EXPECT_EQ(shown.message, "Auf welche Weise soll der Zyklus verlängert werden?");
    EXPECT_THAT(shown.buttons, ElementsAre("Anhängen", "Prozentual strecken", "Abbrechen"));
}

TEST_F(GermanCatalog, ProgrammerShowsItsTexts) {
    ScreenProgrammerDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Brivon - Bildschirmprogrammierer");
    EXPECT_THAT(Labels(ChildrenOf<wxStaticText>(&dialog)), Contains("Bereit zum Programmieren"));
    EXPECT_THAT(Labels(ChildrenOf<wxButton>(&dialog)), ElementsAre("Starten", "Schließen"));

    // Every status the transmission shows, as the dialog shows it.
    const std::vector<std::uint8_t> program{0x56, 0x01};
    std::vector<std::string> statuses;
    for (const SignalStep& step : BuildSignal(program))
        if (step.status) statuses.push_back(DialogTransmissionView::ShownText(*step.status).utf8_string());
    statuses.push_back(DialogTransmissionView::ShownText({TransmissionStatus::Kind::Done}).utf8_string());
    EXPECT_THAT(statuses, ElementsAre("Beginn in...3", "Beginn in...2", "Beginn in...1", "Programmierung läuft...",
                                      "Programmierung...fertig"));

    // A transmission the device cannot have read, and a display too slow.
    EXPECT_EQ(wxGetTranslation(kFailedStatus).utf8_string(), "Programmierung...fehlgeschlagen");
    MisreadRisk risk;
    // byteIndex 11 is shown as "Byte 12", counted from one. The screen was held up for 91 - 50 =
    // 41 ms.
    risk.byteIndex = 11;
    risk.byteCount = 38;
    risk.nominalMs = 50;
    risk.measuredMs = 91;
    EXPECT_EQ(DialogTransmissionView::FailureSentence(risk).utf8_string(),
              "Der Bildschirm wurde 41 ms lang aufgehalten, bei Byte 12 von 38; das Gerät kann dieses Programm daher "
              "nicht gelesen haben. Schließen Sie ausgelastete Programme und drücken Sie Starten, um es erneut zu "
              "senden.");
    // A frame interval of 1000/24 ms is reported as 24 redraws per second.
    EXPECT_EQ(DialogTransmissionView::DisplayNotice(1000.0 / 24).utf8_string(),
              "Dieser Bildschirm wird nur 24-mal pro Sekunde neu gezeichnet, zu langsam, als dass das Gerät jedes Bit "
              "lesen könnte: Stellen Sie ihn auf 60 Hz (mindestens 30 Hz), bevor Sie Starten drücken.");
    // With an empty argument, the notice before the first Start is the flash warning alone.
    EXPECT_EQ(DialogTransmissionView::NoticeBeforeFirstStart({}).utf8_string(), kGermanFlashWarning);
}

// The window on a German desktop: the German catalog and locale.
class GermanDesktop : public TimeFieldTest {
protected:
    // The test is skipped when the German locale cannot be made. Checking LC_NUMERIC proves that
    // numbers switched to the German style before the base SetUp builds the window.
    void SetUp() override {
        const GermanLocale* locale = GermanLocale::Get();
        if (!locale) GTEST_SKIP() << GermanLocale::Unavailable();
        german =
            std::make_unique<ScopedLanguage>(TEST_CATALOG_FOLDER, "de", GermanLocale::kName, locale->Folder().c_str());
        ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), GermanLocale::kName) << "the program did not take the locale";
        TimeFieldTest::SetUp();
    }
    // The window is torn down before the language and locale are restored.
    void TearDown() override {
        TimeFieldTest::TearDown();
        german.reset();
    }

    // The programming dialog's title and texts, read while it is open.
    class ReadProgrammer : public wxExpectModalBase<ScreenProgrammerDialog> {
    public:
        explicit ReadProgrammer(std::vector<std::string>& into) : shown(&into) {}

    protected:
        // Records the title, then the texts and then the buttons, in that order. Wrapped sentences
        // are unwrapped so they compare with one-line constants, and empty texts are skipped.
        // Returning wxID_CANCEL closes the dialog without starting a transmission.
        int OnInvoked(ScreenProgrammerDialog* dialog) const override {
            shown->push_back(dialog->GetTitle().utf8_string());
            for (std::string label : Labels(ChildrenOf<wxStaticText>(dialog))) {
                // A sentence is wrapped to the dialog's width.
                std::replace(label.begin(), label.end(), '\n', ' ');
                if (!label.empty()) shown->push_back(label);
            }
            for (const std::string& label : Labels(ChildrenOf<wxButton>(dialog))) shown->push_back(label);
            return wxID_CANCEL;
        }

    private:
        std::vector<std::string>* shown;
    };

    std::unique_ptr<ScopedLanguage> german;
};

TEST_F(GermanDesktop, WindowMenuQueryAndProgrammerInGermanAndTheFileAsEverywhere) {
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_EQ(bar->GetMenuLabel(0).utf8_string(), "&Datei");
    EXPECT_EQ(bar->GetMenuLabel(1).utf8_string(), "&Hilfe");
    EXPECT_EQ(frame->saveAsItem->GetItemLabel().utf8_string(), "Speichern &unter");
    EXPECT_EQ(frame->exitItem->GetItemLabel().utf8_string(), "&Beenden");

    Open(MakeSequence(0, 10000, {{5000, 8000}}));
    Select(0, 1);
    // German style uses a comma as the decimal separator.
    EXPECT_EQ(frame->startPercentText->GetValue().utf8_string(), "50,00%") << "percentages in the German style";
    EXPECT_EQ(frame->endPercentText->GetValue().utf8_string(), "80,00%");

    ShownQuery query;
    // Typing 20 s into the 10 s cycle raises the lengthen query, which ReadQuery cancels.
    wxTEST_DIALOG(TypeAndLeave(frame->cycleText, "00:00:20"), ReadQuery(query));
    EXPECT_EQ(query.message, "Auf welche Weise soll der Zyklus verlängert werden?");
    EXPECT_THAT(query.buttons, ElementsAre("Anhängen", "Prozentual strecken", "Abbrechen"));
    // Puts the field back to the 10 s cycle that Cancel kept; no dialog is expected here.
    TypeAndLeave(frame->cycleText, "00:00:10");

    std::vector<std::string> programmer;
    // The press must be handled inside wxTEST_DIALOG, so the programmer dialog opens while its
    // expectation is active.
    const EventWatch press(wxEVT_BUTTON, frame->programButton);
    const wxSize buttonSize = frame->programButton->GetSize();
    wxTEST_DIALOG(ClickAt(frame->programButton, wxPoint(buttonSize.x / 2, buttonSize.y / 2));
                  ASSERT_TRUE(PumpUntilHandled(press)), ReadProgrammer(programmer));
    EXPECT_THAT(programmer, ElementsAre("Brivon - Bildschirmprogrammierer", "Bereit zum Programmieren",
                                        kGermanFlashWarning, "Starten", "Schließen"));

    // Times and files are written alike in every language.
    TempFolder folder;
    const auto path = folder / "pumpe.bvq";
    wxTEST_DIALOG(frame->ChooseMenuItem(frame->saveAsItem), ExpectFileDialog::Save(path));
    EXPECT_EQ(ReadBytes(path),
              "<BrivonSequencer version=\"100\" device=\"31000\" cycle=\"10000\">\r\n"
              "\t<output num=\"0\" state=\"0\">\r\n\t\t<insert time=\"5000\"/>\r\n\t\t<insert time=\"8000\"/>\r\n"
              "\t</output>\r\n\t<output num=\"1\" state=\"0\">\r\n\t</output>\r\n\t<output num=\"2\" state=\"0\">\r\n"
              "\t</output>\r\n\t<output num=\"3\" state=\"0\">\r\n\t</output>\r\n</BrivonSequencer>");
}

TEST(Translation, LanguageWithoutCatalogKeepsEnglish) {
    ScopedSettingsHome settingsHome;
    // The catalog folder has no French catalog, so every text stays in English.
    ScopedLanguage french(TEST_CATALOG_FOLDER, "fr");
    MainFrame frame("Brivon - Sequencer", wxSize(300, 300));
    EXPECT_EQ(frame.GetTitle(), "Brivon - Sequencer");
    EXPECT_EQ(frame.GetMenuBar()->GetMenuLabel(0), "&File");
    EXPECT_EQ(DialogTransmissionView::ShownText({TransmissionStatus::Kind::Countdown, 3}), "Starting in...3");
    EXPECT_EQ(DialogTransmissionView::ShownText({TransmissionStatus::Kind::Done}), "Programming...Done");
}

}  // namespace

}  // namespace brivon
