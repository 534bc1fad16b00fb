#include "keys/present_keys.h"

#include <QKeyEvent>

PresentKey PresentKeyFor(const QKeyEvent& event) {
    // A held key would race through the show and past its end card, which cannot be undone.
    if (event.isAutoRepeat()) return PresentKey::None;
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return PresentKey::None;
    switch (event.key()) {
    case Qt::Key_Space:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return PresentKey::Forward;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Backspace:
        return PresentKey::Back;
    case Qt::Key_F11:
        return PresentKey::ToggleFullScreen;
    case Qt::Key_F5:
        // A remote's "start presentation" button; Shift+F5 is "from the current slide".
        return PresentKey::EnterFullScreen;
    case Qt::Key_Escape:
        return PresentKey::LeaveFullScreen;
    case Qt::Key_B:
    case Qt::Key_Period:
        return PresentKey::BlankBlack;
    case Qt::Key_W:
        return PresentKey::BlankWhite;
    case Qt::Key_P:
        return PresentKey::TogglePresenter;
    case Qt::Key_T:
        return event.modifiers() & Qt::ShiftModifier ? PresentKey::EachQuestion : PresentKey::Countdown;
    case Qt::Key_Plus:
        return PresentKey::CountdownLonger;
    case Qt::Key_Minus:
        return PresentKey::CountdownShorter;
    case Qt::Key_N:
        return PresentKey::Numbers;
    case Qt::Key_R:
        return event.modifiers() & Qt::ShiftModifier ? PresentKey::RevealRound : PresentKey::Reveal;
    case Qt::Key_Question:
    case Qt::Key_F1:
        return PresentKey::KeyHelp;
    case Qt::Key_Menu:
        // Not every platform turns the key into a context menu event of its own.
        return PresentKey::Menu;
    default:
        return PresentKey::None;
    }
}
