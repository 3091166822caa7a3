#pragma once

#include <functional>
#include <optional>
#include <string>

#include "DocumentCommands.h"

class wxWindow;

// The log component of the window's own messages. A release build keeps
// debug messages off; the program lets this component's through, to
// standard error, while the toolkit's stay off.
#define BRIVON_LOG_COMPONENT "brivon"

namespace brivon {

// The document commands' questions, choices and errors as the main
// window's dialogs and message boxes.
class WindowPrompts final : public DocumentPrompts {
public:
    // settle settles the window's typed times before a command,
    // settleBeforeClosing before the window closes.
    WindowPrompts(wxWindow& parent, std::function<bool()> settle, std::function<bool()> settleBeforeClosing);

    bool SettlePendingEdits() override { return settle(); }
    bool SettleBeforeClosing() override { return settleBeforeClosing(); }
    SaveAnswer AskToSave() override;
    std::optional<NewSequenceChoice> ChooseNewSequence(int offeredDevice) override;
    std::optional<std::string> ChooseFileToOpen() override;
    std::optional<std::string> ChooseFileToSave() override;
    bool ConfirmReplace(const std::string& path) override;
    void ShowError(CommandError error, const Failure& why) override;
    void RunProgrammer(const Program& program) override;

private:
    wxWindow& parent;
    std::function<bool()> settle;
    std::function<bool()> settleBeforeClosing;
};

}  // namespace brivon
