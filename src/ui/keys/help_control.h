#pragma once

#include "keys/key_states.h"

class KeyHelp;
class PresenterControl;
class QWidget;

/// Where the keys at a glance (? and F1) open: in the presenter view while it is in sight,
/// else over the picture window unless it is full screen (the room would see them). They
/// follow what the keys and the menu do while open.
class HelpControl {
public:
    /// For the picture window `room`, its picture area `area` and the presenter view.
    HelpControl(QWidget& room, QWidget& area, const PresenterControl& presenter);
    HelpControl(const HelpControl&) = delete;
    HelpControl& operator=(const HelpControl&) = delete;

    /// Opens them, or closes them when open; false when they can be shown nowhere.
    bool Toggle(const KeyStates& states);
    void Close();
    [[nodiscard]] bool IsOpen() const;
    /// Tells the open keys at a glance the states now.
    void Refresh(const KeyStates& states);
    /// The picture window went full screen or came back: the room must not see them.
    void RoomChanged(const KeyStates& states);
    /// The presenter view opened or closed: they move with it, into it or back over the
    /// picture window.
    void PresenterToggled(bool wereOpen, const KeyStates& states);
    /// The keys at a glance over the picture window.
    [[nodiscard]] KeyHelp& RoomHelp() const { return *roomHelp_; }

private:
    [[nodiscard]] KeyHelp* ViewHelp() const;

    QWidget& room_;
    const PresenterControl& presenter_;
    KeyHelp* roomHelp_ = nullptr;
};
