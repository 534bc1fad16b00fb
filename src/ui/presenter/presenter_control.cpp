#include "presenter/presenter_control.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "desktop/keyboard_keeper.h"
#include "presenter/presenter_frame.h"
#include "presenter/presenter_overview.h"
#include "show/step_plan.h"
#include "show/step_roles.h"
#include "windows/guarded.h"
#include "windows/picture_view.h"

PresenterControl::PresenterControl(QWidget& room, const PictureView& area, const Show& show,
                                   const PictureWorker& worker, std::function<FrameParts()> parts,
                                   PresenterWindow::Clock elapsed)
    : QObject(&room),
      room_(room),
      area_(area),
      show_(show),
      worker_(worker),
      parts_(std::move(parts)),
      elapsed_(std::move(elapsed)) {}

void PresenterControl::Toggle() {
    // P does what the presenter sees: it closes a view in sight, and shows one kept out of
    // sight (a screen came back) where it can be shown without the room seeing it.
    if (open_ && view_ != nullptr && view_->isVisible()) {
        Closed();
        view_->hide();
        return;
    }
    if (open_) {
        if (ChoosePresenterPlace(Screens(), PlaceReason::Opened).mode != PresenterPlace::Mode::Hidden) {
            Place(PlaceReason::Opened);
        }
        return;
    }
    if (view_ == nullptr) {
        view_ = new PresenterWindow(room_, elapsed_);
        connect(view_, &PresenterWindow::menuRequested, this, [this](QPoint at) {
            inputFromView_ = true;
            emit menuRequested(at);
        });
        connect(view_, &PresenterWindow::closedByUser, this, [this] { Closed(); });
        connect(view_, &PresenterWindow::stepWanted, this, [this](int step) { emit jumpWanted(step); });
        connect(&view_->Overview(), &PresenterOverview::thumbnailsOutgrown, this,
                [this] { Guarded([this] { AskThumbnails(); }); });
        connect(view_, &PresenterWindow::pointChosen, this, &PresenterControl::pointChosen);
        connect(view_, &PresenterWindow::questionWanted, this, [this](int number) {
            const std::int32_t step = StepOfQuestion(show_, number);
            if (step >= 0) emit jumpWanted(step);
        });
        keyboard_ = new KeyboardKeeper(room_, *view_);
    }
    open_ = true;
    // Once, however often the view is reopened; queued, so that nothing of the mirror runs
    // inside the area's paint.
    if (!mirroring_) {
        mirroring_ = connect(
            &area_, &PictureView::painted, this, [this] { Guarded([this] { Refresh(); }); }, Qt::QueuedConnection);
    }
    Place(PlaceReason::Opened);
}

void PresenterControl::Closed() {
    open_ = false;
    // Closed, the area's paints no longer reach it.
    disconnect(mirroring_);
}

ScreenSituation PresenterControl::Screens() const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ScreenSituation situation;
    situation.count = static_cast<int>(screens.size());
    situation.room = static_cast<int>(screens.indexOf(room_.screen()));
    situation.primary = static_cast<int>(screens.indexOf(QGuiApplication::primaryScreen()));
    situation.view = view_ != nullptr ? static_cast<int>(screens.indexOf(view_->screen())) : -1;
    situation.roomFullScreen = room_.isFullScreen();
    return situation;
}

void PresenterControl::SchedulePlace(PlaceReason reason) {
    if (!open_) return;
    // A plugged-in screen stays the reason even if the room's own changes follow it.
    if (!placeScheduled_ || reason != PlaceReason::RoomChanged) placeReason_ = reason;
    if (placeScheduled_) return;
    placeScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        placeScheduled_ = false;
        Guarded([this] { Place(placeReason_); });
    });
}

void PresenterControl::Place(PlaceReason reason) {
    if (!open_ || view_ == nullptr || !room_.isVisible()) return;
    // Some platforms activate every window they show: the keyboard stays with the room.
    const bool wasActive = room_.isActiveWindow();
    const bool viewHadKeyboard = &WindowInUse() == view_;
    const bool wasVisible = view_->isVisible();
    view_->ShowAt(ChoosePresenterPlace(Screens(), reason), room_);
    // The keys go on stepping the show when the view that had them makes way.
    if ((wasActive && view_->isVisible() && !wasVisible) || (viewHadKeyboard && !view_->isVisible())) {
        room_.activateWindow();
    }
    // Others hand it to the view once it maps, later.
    if (wasActive && view_->isVisible()) keyboard_->Expect();
    Refresh();
}

QScreen* PresenterControl::ScreenForFullScreen() const {
    if (!open_) return nullptr;
    const ScreenSituation screens = Screens();
    const int target = RoomScreenForFullScreen(screens);
    if (target == screens.room || target < 0) return nullptr;
    return QGuiApplication::screens().at(target);
}

void PresenterControl::Refresh() {
    if (view_ == nullptr) return;
    if (!open_) {
        // Closed by its close box: the area's paints need not reach it any more.
        disconnect(mirroring_);
        return;
    }
    view_->Follow(FrameFor(show_, worker_, parts_()));
    PresenterOverview& overview = view_->Overview();
    if (overview.IsOpen()) {
        // The show ended, or a rescan left it behind: there is nothing to go to.
        if (!show_.ShowRunning) overview.Close();
        overview.SetCurrent(show_.SlidePos - 1);
    }
}

void PresenterControl::OpenOverview() {
    // Only the host sees it, and only of a show under way: the room has seen its start card.
    if (view_ == nullptr || !view_->isVisible() || !show_.ShowRunning || show_.SlidePos < 0) return;
    std::vector<OverviewTile> tiles;
    for (std::int32_t step = 0; step < StepCount(show_); ++step) {
        const StepRole role = RoleOf(show_, step);
        OverviewTile tile;
        switch (role.kind) {
        case StepRole::Kind::Title:
            tile.label = QStringLiteral("タイトル");
            break;
        case StepRole::Kind::Answer:
            tile.label = QStringLiteral("%1 答").arg(role.number);
            break;
        case StepRole::Kind::Card:
            tile.label = QString::fromStdU16String(kAnswersCardText);
            tile.card = tile.label;
            break;
        default:
            tile.label = QString::number(role.number);
            break;
        }
        const std::int32_t index = CoveredIndex(show_, step);
        if (tile.card.isEmpty() && index >= 0) tile.picture = show_.FileList[static_cast<std::size_t>(index)];
        tiles.push_back(std::move(tile));
    }
    view_->Overview().Open(std::move(tiles), show_.SlidePos - 1);
    AskThumbnails();
}

void PresenterControl::AskThumbnails() {
    // The tiles in sight first, so that the first screen fills in before the rest.
    const PresenterOverview& overview = view_->Overview();
    emit thumbnailsWanted(overview.PicturesWanted(), overview.ThumbnailBox());
}

void PresenterControl::ThumbnailArrived(const std::filesystem::path& path, const QImage& image) {
    if (view_ != nullptr) view_->Overview().SetThumbnail(path, image);
}

QWidget& PresenterControl::WindowInUse() {
    // Told by the last input rather than by the focus: Qt never makes the view, which takes
    // no focus, its active window, though a Wayland compositor gives it the keyboard.
    if (view_ != nullptr && view_->isVisible() && inputFromView_) return *view_;
    return room_;
}

void PresenterControl::Close() {
    if (view_ != nullptr) view_->hide();
}
