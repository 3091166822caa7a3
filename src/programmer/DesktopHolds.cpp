#include "DesktopHolds.h"

#include <wx/translation.h>
#include <wx/utils.h>

namespace brivon {

namespace {

constexpr char kApplication[] = "Brivon Sequencer";
// Desktops may show the reason to the user beside the program's name.
constexpr const char* kReason = wxTRANSLATE("Sending a program to the device through the screen");

}  // namespace

// The needs are pushed in the order SendingNeed numbers them: the screen saver, then session idle,
// then priority.
std::unique_ptr<SendingHolds> MakeSendingHolds(SendingThreads threads) {
    std::vector<SendingHolds::Ways> needs;

    const wxDisplayInfo display = wxGetDisplayInfo();
    SendingHolds::Ways xServer;
    if (display.type == wxDisplayX11)
        if (auto suspend = MakeX11SaverSuspend(display.dpy)) xServer.push_back(std::move(suspend));
    // Pushed even when empty, so the indices of the later needs stay fixed.
    needs.push_back(std::move(xServer));
    needs.push_back(MakeSessionIdleHolds(kApplication, wxGetTranslation(kReason).utf8_string()));

    SendingHolds::Ways priority;
    // The direct nice level is listed first; the real-time service follows only when it is found.
    priority.push_back(std::make_unique<DirectNiceLevel>(threads));
    if (NiceLevelService service = RealtimeKitNiceLevel())
        priority.push_back(std::make_unique<ServiceNiceLevel>(threads, std::move(service)));
    needs.push_back(std::move(priority));

    return std::make_unique<SendingHolds>(std::move(needs));
}

}  // namespace brivon
