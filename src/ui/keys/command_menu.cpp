/*
 * Builds the クイズ menu from the table of commands and keeps its captions and checks in step with
 * the key states. The constructor walks Commands() once, making an item for each row with a menu
 * name and remembering the row with its item. Rows with a submenu name go into a submenu whose
 * action group makes its choices exclusive. Follow rewrites every remembered item from the states,
 * and the constructor calls it once itself.
 */
#include "keys/command_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

#include "keys/commands.h"
#include "windows/guarded.h"

namespace {

/// The item's caption, its key after a tab as a shortcut would be named. They are the
/// window's keys, not the menu's, so that they work wherever the show's keys do.
QString CaptionOf(const CommandRow& row, const KeyStates& states) {
    QString caption = row.menuCaption(states);
    if (!row.keys.empty()) caption += QLatin1Char('\t') + KeyName(row.keys.front());
    return caption;
}

}  // namespace

CommandMenu::CommandMenu(QWidget& parent, CommandActions& actions, std::function<void()> acted) {
    menu_ = new QMenu(QStringLiteral("クイズ(&Q)"), &parent);
    menu_->setObjectName(QStringLiteral("QuizMenu"));
    QMenu* submenu = nullptr;
    QActionGroup* choices = nullptr;
    for (const CommandRow& row : Commands()) {
        if (row.menuName == nullptr) continue;
        QMenu* in = menu_;
        if (row.submenuName != nullptr) {
            // A submenu is made only when the row's submenu name differs from the last one made. A
            // submenu's rows must therefore follow one another in the table, or a second submenu
            // of the same name appears.
            if (submenu == nullptr || submenu->objectName() != QLatin1String(row.submenuName)) {
                submenu = menu_->addMenu(QString::fromUtf8(row.submenuCaption));
                submenu->setObjectName(QLatin1String(row.submenuName));
                choices = new QActionGroup(submenu);
            }
            in = submenu;
        }
        if (row.separatorBefore) in->addSeparator();
        QAction* item = in->addAction(QString());
        item->setObjectName(QLatin1String(row.menuName));
        item->setCheckable(row.checked != nullptr);
        if (row.submenuName != nullptr) choices->addAction(item);
        items_.emplace_back(&row, item);
        if (row.action == nullptr) {
            // It only tells.
            item->setEnabled(false);
            continue;
        }
        // The row is captured by reference into the static table, so it stays valid. The action's
        // result, whether it took the key, is dropped: a menu item has no key to pass on, so it
        // passes 0.
        connect(item, &QAction::triggered, this, [&actions, &row, acted] {
            Guarded([&] { (actions.*row.action)(0); });
            if (acted) acted();
        });
    }
    // Default states give every item a caption and check before the owner tells it any real state.
    Follow({});
}

void CommandMenu::Follow(const KeyStates& states) {
    for (const auto& [row, item] : items_) {
        item->setText(CaptionOf(*row, states));
        if (row->checked != nullptr) item->setChecked(row->checked(states));
    }
}
