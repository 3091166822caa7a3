#pragma once

#include <functional>
#include <optional>
#include <string>

#include "DocumentCommands.h"

class wxWindow;

namespace brivon {

// The document commands' questions, choices and errors as the main
// window's dialogs and message boxes.
class WindowPrompts final : public brivon::DocumentPrompts {
public:
    // settle settles the window's typed times before a command,
    // settleBeforeClosing before the window closes.
    WindowPrompts(wxWindow& parent, std::function<bool()> settle, std::function<void()> settleBeforeClosing);

    bool SettlePendingEdits() override { return settle(); }
    void SettleBeforeClosing() override { settleBeforeClosing(); }
    brivon::SaveAnswer AskToSave() override;
    std::optional<brivon::NewSequenceChoice> ChooseNewSequence(int offeredDevice) override;
    std::optional<std::string> ChooseFileToOpen() override;
    std::optional<std::string> ChooseFileToSave() override;
    bool ConfirmReplace(const std::string& path) override;
    void ShowError(brivon::CommandError error, const brivon::Failure& why) override;
    void RunProgrammer(const brivon::Program& program) override;

private:
    wxWindow& parent;
    std::function<bool()> settle;
    std::function<void()> settleBeforeClosing;
};

}  // namespace brivon
