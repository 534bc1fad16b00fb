#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include "run/on_screen.h"
#include "show/show.h"

class PictureWorker;

/// What the presenter view shows of the show at one moment.
struct PresenterFrame {
    /// What the room sees: the picture or card as painted, null for an empty area.
    QImage now;
    /// The colour around `now`, or of the whole area when `now` is null.
    QColor nowBackground;
    /// The next step's picture when its decode is ready, else null.
    QImage next;
    /// Said instead of `next` when the next step draws a card.
    QString nextText;
    /// The host's notes of the picture the room sees and of the next one (with `next`), empty
    /// when they have none.
    QString nowNote;
    QString nextNote;
    /// "step / count": the pictures shown so far and the pictures of this show.
    int step = 0;
    int count = 0;
    /// "問 3 / 8": the question on screen (or "–") and the questions of this show.
    QString question;
    /// A reveal's way and stage ("ズーム 2 / 4"), empty when the picture is not being revealed.
    QString reveal;
    /// The quiz round's countdown: the seconds left, or its length while idle; in red for its
    /// last seconds.
    QString countdown;
    bool countdownIdle = true;
    bool countdownWarning = false;
};

/// What a frame shows besides the show and the next picture, as the rooms have it now.
struct FrameParts {
    /// What covers the room's area, and what it shows under the blank: the picture or card as
    /// painted (null for an empty area, and unasked for under a blank) on `background`.
    OnScreen::Blank blank = OnScreen::Blank::None;
    QImage painted;
    QColor background;
    /// The host's note of the picture on screen.
    QString nowNote;
    /// The quiz round's countdown, as PresenterFrame says it.
    QString countdown;
    bool countdownIdle = true;
    bool countdownWarning = false;
    /// The reveal's way and stage, and the whole picture with what the room does not see yet
    /// marked (null unless a covered picture is on screen): while the room guesses, it takes
    /// the next picture's pane.
    QString reveal;
    QImage host;
};

/// The frame for `show` with `parts`, and the next picture and its note only if `worker` has
/// already decoded it: making a frame never decodes nor reads.
[[nodiscard]] PresenterFrame FrameFor(const Show& show, const PictureWorker& worker, FrameParts parts);
