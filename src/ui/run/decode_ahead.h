#pragma once

#include <filesystem>
#include <functional>

#include <QObject>
#include <QSize>
#include <QTimer>

#include "show/show.h"

class OnScreen;
class PictureView;
class PictureWorker;

/// Keeps the worker decoding, at the picture area's size, what the next click will need: the
/// next step's picture, and the picture on screen again larger once the area has outgrown
/// it (a refit). A resize comes in bursts (full screen, a dragged border), so the next
/// picture is asked for again only once its area has settled.
class DecodeAhead : public QObject {
    Q_OBJECT
public:
    /// Decodes for `area`, which paints `screen`, the next picture of `show`, but never while `stepOut` says that a
    /// step's own load is out (the step takes the decode made ahead, and asks again after).
    DecodeAhead(PictureWorker& worker, OnScreen& screen, const PictureView& area, const Show& show,
                std::function<bool()> stepOut, QObject* parent = nullptr);

    /// After a step: the next picture, a little after the step's own paint.
    void Schedule();
    /// The next picture now, or nothing when no picture comes next.
    void Start();
    /// Before a step: an area change still settling is followed now, so that a click right
    /// after a resize waits for the decode at the new size rather than take one for the old.
    void Settle();
    /// The area shows the picture of `path` now; an empty path for a card or nothing.
    void Shown(const std::filesystem::path& path);
    /// The worker has news: a refit that has come goes to the area.
    void WorkerNews();

private:
    /// Asks the next picture again when the area's size or pixel ratio is no longer the one
    /// it was asked for at.
    void FollowArea();
    /// Has the picture on screen decoded larger on the worker.
    void RefitShown();

    PictureWorker& worker_;
    OnScreen& screen_;
    const PictureView& area_;
    const Show& show_;
    std::function<bool()> stepOut_;
    // The file of the picture on screen (empty for a card or nothing), and whether the
    // worker is decoding it larger.
    std::filesystem::path shownPath_;
    bool refitPending_ = false;
    // The area and pixel ratio the next picture was last asked for at.
    QSize askedArea_;
    qreal askedRatio_ = 0;
    QTimer areaSettling_;
};
