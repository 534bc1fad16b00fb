#pragma once

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointF>

#include "presenter/presenter_frame.h"
#include "presenter/presenter_placement.h"
#include "presenter/presenter_window.h"
#include "show/show.h"

class KeyboardKeeper;
class PictureView;
class PictureWorker;
class QScreen;
class QSize;

/// The presenter view's life beside the room's window: opened and closed by P, shown wherever
/// the room cannot see it (and nowhere while no such place exists), placed again after every
/// change of screens or of the room's window, mirroring what the room sees. It also knows
/// where the presenter works: in the view, or in the room's window.
class PresenterControl : public QObject {
    Q_OBJECT
public:
    /// For the room's window `room` with its picture area `area`, showing `show` with what
    /// `parts` says of the rooms, and the next picture once `worker` has decoded it; the
    /// view's clock reads `elapsed`.
    PresenterControl(QWidget& room, const PictureView& area, const Show& show, const PictureWorker& worker,
                     std::function<FrameParts()> parts, PresenterWindow::Clock elapsed);

    /// P: opens the view, or closes it when it is open.
    void Toggle();
    /// Shows the presenter what the show is at now, while the view is open.
    void Refresh();
    /// Places the view again from the event loop, once the screens and the room's window
    /// have settled.
    void SchedulePlace(PlaceReason reason);
    /// Where the room's window goes full screen (F5) for the room not to see the view: a
    /// screen other than its own, or nullptr to stay where it is.
    [[nodiscard]] QScreen* ScreenForFullScreen() const;
    /// The last input came from the room's window (false) or from the view (true).
    void InputFrom(bool view) { inputFromView_ = view; }
    /// The view while the presenter works in it (the last key or menu came from it), else
    /// the room's window.
    [[nodiscard]] QWidget& WindowInUse();
    /// The program is closing.
    void Close();
    /// G or Tab: the overview of the show running in the view, the step on screen
    /// highlighted; only while the view is in sight.
    void OpenOverview();
    /// The view while it has ever been opened, else nullptr.
    [[nodiscard]] PresenterWindow* View() const { return view_; }
    /// A thumbnail asked for by thumbnailsWanted, for the overview.
    void ThumbnailArrived(const std::filesystem::path& path, const QImage& image);

signals:
    /// The right button on the view asks for the picture's menu at `global`.
    void menuRequested(QPoint global);
    /// The host pressed on the next pane's picture at `point` (fractions of it).
    void pointChosen(QPointF point);
    /// The host chose step `step` in the view (the overview, or a question's number).
    void jumpWanted(int step);
    /// The overview opened, or grew, and wants thumbnails of `paths`, first to last, fitted
    /// into `box`.
    void thumbnailsWanted(const std::vector<std::filesystem::path>& paths, QSize box);

private:
    void Place(PlaceReason reason);
    [[nodiscard]] ScreenSituation Screens() const;
    void Closed();
    /// The open overview's thumbnails, at the size its tiles have now.
    void AskThumbnails();

    QWidget& room_;
    const PictureView& area_;
    const Show& show_;
    const PictureWorker& worker_;
    std::function<FrameParts()> parts_;
    PresenterWindow::Clock elapsed_;
    PresenterWindow* view_ = nullptr;
    KeyboardKeeper* keyboard_ = nullptr;
    bool inputFromView_ = false;
    // P opened the view: it shows wherever the room cannot see it.
    bool open_ = false;
    bool placeScheduled_ = false;
    PlaceReason placeReason_ = PlaceReason::RoomChanged;
    QMetaObject::Connection mirroring_;
};
