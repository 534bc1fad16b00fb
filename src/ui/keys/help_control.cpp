/*
 * Decides which key help opens, the picture's own or the presenter view's, and keeps whichever is
 * open filled with current rows. Toggle closes both if either is open. Otherwise it prefers a
 * visible presenter view, then the picture when not full screen. Refresh builds the rows once and
 * feeds them to each open help.
 */
#include "keys/help_control.h"

#include "keys/key_help.h"
#include "presenter/presenter_control.h"
#include "presenter/presenter_window.h"

HelpControl::HelpControl(QWidget& room, QWidget& area, const PresenterControl& presenter)
    : room_(room), presenter_(presenter), roomHelp_(new KeyHelp(area)) {}

KeyHelp* HelpControl::ViewHelp() const {
    PresenterWindow* view = presenter_.View();
    return view != nullptr ? &view->Help() : nullptr;
}

bool HelpControl::Toggle(const KeyStates& states) {
    if (IsOpen()) {
        Close();
        return true;
    }
    KeyHelp* help = nullptr;
    if (PresenterWindow* view = presenter_.View(); view != nullptr && view->isVisible()) {
        help = &view->Help();
    } else if (!room_.isFullScreen()) {
        help = roomHelp_;
    }
    // Full screen with no presenter view in sight opens nothing and returns false, so the key goes
    // on to the widget.
    if (help == nullptr) return false;
    // Opened empty first so that IsOpen is true when Refresh checks it and fills in the rows.
    help->Open({});
    Refresh(states);
    return true;
}

void HelpControl::Close() {
    roomHelp_->Close();
    if (KeyHelp* view = ViewHelp()) view->Close();
}

bool HelpControl::IsOpen() const {
    const KeyHelp* view = ViewHelp();
    return roomHelp_->IsOpen() || (view != nullptr && view->IsOpen());
}

void HelpControl::Refresh(const KeyStates& states) {
    if (!IsOpen()) return;
    std::vector<KeyHelpRow> rows = KeyHelpRows(states);
    if (roomHelp_->IsOpen()) roomHelp_->Open(rows);
    if (KeyHelp* view = ViewHelp(); view != nullptr && view->IsOpen()) view->Open(std::move(rows));
}

void HelpControl::RoomChanged(const KeyStates& states) {
    if (room_.isFullScreen()) roomHelp_->Close();
    Refresh(states);
}

// Closing and toggling again moves an open help to where it now belongs after the presenter view
// opened or closed.
void HelpControl::PresenterToggled(bool wereOpen, const KeyStates& states) {
    if (!wereOpen) return;
    Close();
    Toggle(states);
}
