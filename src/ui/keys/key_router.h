#pragma once

#include <functional>

#include <QObject>

class QKeyEvent;
class QWidget;

/// Hands every key pressed in the picture window or the presenter view to the show's
/// commands before any widget in them sees it, whichever widget has the keyboard (the menu
/// bar after use, a menu just closed, a pane), so that a command never depends on where the
/// focus went. An open menu keeps its keys, and so does the menu bar while the user walks it
/// with the keyboard.
class KeyRouter : public QObject {
    Q_OBJECT
public:
    /// Which window a key came from.
    enum class From { Room, View };
    /// Takes the keys of `room` and of the window `view` returns (may be null); `take` says
    /// whether a command took the key.
    KeyRouter(QWidget& room, std::function<QWidget*()> view, std::function<bool(const QKeyEvent&, From)> take,
              QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& room_;
    std::function<QWidget*()> view_;
    std::function<bool(const QKeyEvent&, From)> take_;
};
