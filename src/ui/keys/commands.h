#pragma once

#include <span>

#include <QString>

#include "keys/command_actions.h"
#include "keys/key_states.h"

class QKeyEvent;

/// One key that calls a command. Shift is part of T and R (Shift+T, Shift+R are commands of
/// their own) and of no other key: "?" needs it on most layouts, + on some, Shift+F5 is a
/// remote's "from the current slide".
struct KeyBinding {
    int key = 0;
    enum class Shift { Either, Without, With } shift = Shift::Either;
};

/// Where a command acts.
enum class Reach {
    /// From the picture window and from the presenter view alike.
    Anywhere,
    /// What it shows is for the host only: from either window, while the presenter view is
    /// in sight; nowhere else (with one screen and the picture full screen, nothing).
    HostScreen,
};

/// A row of the table of commands: its keys and where they act, its action, its item in the
/// picture's menu and its line in the keys at a glance. The menu and the help are made from
/// these rows, and every key reaches its action through them.
struct CommandRow {
    /// Reads the menu item's caption, the help line's state or the item's check from the
    /// states now.
    using Text = QString (*)(const KeyStates&);
    using Check = bool (*)(const KeyStates&);

    /// The keys, the first of them named in the menu item.
    std::span<const KeyBinding> keys;
    Reach reach = Reach::Anywhere;
    CommandActions::Action action = nullptr;

    /// The item in the picture's menu under クイズ: its object name (none when it has no
    /// item), its caption (the first key follows it after a tab), whether it is checked, and
    /// whether a separator comes before it. Items of one submenu (its object name and caption)
    /// are its choices, one of them checked; an item without an action only tells.
    const char* menuName = nullptr;
    Text menuCaption = nullptr;
    Check checked = nullptr;
    bool separatorBefore = false;
    const char* submenuName = nullptr;
    const char* submenuCaption = nullptr;

    /// The line in the keys at a glance: the keys as it writes them, what they do, and the
    /// state they set (none for a key that sets nothing). A row without keys text shares the
    /// line of the row before it.
    const char* helpKeys = nullptr;
    const char* helpWhat = nullptr;
    Text helpState = nullptr;
};

/// Every command of a show, in the order the keys at a glance list them.
[[nodiscard]] std::span<const CommandRow> Commands();

/// The row whose key `event` is, or nullptr. Chords with Ctrl, Alt or Meta, and auto-repeats
/// of a held key, call nothing: a held key would race through the show and past its end
/// card, which cannot be undone.
[[nodiscard]] const CommandRow* CommandFor(const QKeyEvent& event);

/// The name of a key as the menus and the help write it: "Shift+T", "→", "メニューキー".
[[nodiscard]] QString KeyName(const KeyBinding& binding);
