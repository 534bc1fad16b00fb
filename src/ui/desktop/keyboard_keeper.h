#pragma once

#include <QDeadlineTimer>
#include <QObject>

class QWidget;
class QWindow;

/// Gives the keyboard back to `keeper` when the desktop hands it to `shown` just after the
/// program showed or placed `shown`: some compositors (KWin) activate every window they map,
/// even one that asks for no focus. A window the user clicks into keeps the keyboard.
class KeyboardKeeper : public QObject {
public:
    KeyboardKeeper(QWidget& keeper, QWidget& shown);

    /// `shown` was just shown or placed while `keeper` had the keyboard.
    void Expect();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FocusWindowChanged(QWindow* now);

    QWidget& keeper_;
    QWidget& shown_;
    QDeadlineTimer until_;
};
