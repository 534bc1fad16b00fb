#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QObject>

#include "keys/command_actions.h"
#include "keys/key_states.h"

struct CommandRow;
class QAction;
class QMenu;
class QWidget;

/// The picture's submenu クイズ, made from the table of commands: an item for each command
/// that has one, named after its key, checked as its state says. It tells what the keys did
/// as well, once told the states.
class CommandMenu : public QObject {
    Q_OBJECT
public:
    /// A menu owned by the widget `parent` whose items call `actions`; `acted` runs after each.
    /// The menu outlives this object, its items then calling nothing.
    CommandMenu(QWidget& parent, CommandActions& actions, std::function<void()> acted);

    [[nodiscard]] QMenu& Menu() const { return *menu_; }
    /// The captions and checks from `states`.
    void Follow(const KeyStates& states);

private:
    QMenu* menu_ = nullptr;
    std::vector<std::pair<const CommandRow*, QAction*>> items_;
};
