#pragma once

#include <QPlainTextEdit>
#include <QString>

/// A pane of the presenter's view with the host's note of a picture: read-only text, wrapped,
/// scrolled by the wheel, hidden while there is none. It takes neither the keyboard nor the
/// right button, which stay the view's.
class NotePane : public QPlainTextEdit {
public:
    explicit NotePane(QWidget* parent);

    /// Shows `note`, hidden when empty; the same note again keeps where it was scrolled to.
    void ShowNote(const QString& note);
    /// Tabs as wide as four spaces of the pane's font.
    void FollowFont();

private:
    QString note_;
};
