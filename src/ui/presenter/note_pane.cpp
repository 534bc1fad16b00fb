#include "presenter/note_pane.h"

#include <QFontMetricsF>

NotePane::NotePane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    // The view's own menu (the picture's) comes up over a note as anywhere else in it.
    setContextMenuPolicy(Qt::NoContextMenu);
    viewport()->setContextMenuPolicy(Qt::NoContextMenu);
    // Japanese has no spaces to break at.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
}

void NotePane::ShowNote(const QString& note) {
    // Told every paint of the room's area: the text is set only when it changes.
    if (note != note_) {
        note_ = note;
        setPlainText(note_);
    }
    setVisible(!note.isEmpty());
}

void NotePane::FollowFont() {
    setTabStopDistance(4 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
}
