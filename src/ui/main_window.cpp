#include "main_window.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "back.h"
#include "card.h"
#include "guarded.h"
#include "idle_cursor.h"
#include "jpeg_picture.h"
#include "next_step.h"
#include "picture_view.h"
#include "present_keys.h"
#include "presenter_frame.h"
#include "presenter_window.h"
#include "session_bus.h"
#include "step_timing.h"
#include "stepper.h"
#include "window_relations.h"

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      screenSaver_(SessionBusIfNamed(), QStringLiteral("スライドショーを上映中")),
      // Told on the worker; the news is handled on this window's thread. Posted by name, so
      // that nothing the worker makes is read here (the event is Qt's own).
      prefetch_([this] { QMetaObject::invokeMethod(this, "OnPrefetchFinished", Qt::QueuedConnection); }) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Sorimbel"));
    FormCreate();

    image1_ = new PictureView(this);
    setCentralWidget(image1_);
    connect(image1_, &PictureView::clicked, this, [this] {
        inputFromView_ = false;
        Guarded([this] { Image1Click(); });
    });
    // The step's read starts as the button goes down; the click comes as it comes up.
    connect(image1_, &PictureView::pressed, this, [this] { Guarded([this] { LoadBeforeClick(); }); });
    connect(image1_, &PictureView::released, this, [this] { Guarded([this] { DropEarlyLoad(); }); });
    connect(image1_, &PictureView::drawFailed, this,
            [](const QString& message) { Guarded([&message] { ReportError(message); }); });
    cursor_ = new IdleCursor(*image1_);
    idleInhibitor_ = new WaylandIdleInhibitor(*this);
    connect(image1_, &PictureView::needsDecode, this, [this] { Guarded([this] { DecodeShownLarger(); }); });
    // A resize comes in bursts (full screen, a dragged border): one request at its end.
    areaSettling_.setSingleShot(true);
    areaSettling_.setInterval(std::chrono::milliseconds(100));
    connect(&areaSettling_, &QTimer::timeout, this, [this] { Guarded([this] { FollowArea(); }); });
    connect(image1_, &PictureView::areaChanged, &areaSettling_, qOverload<>(&QTimer::start));

    BuildMenu();
    // The picture area gets its designed size; the menu bar comes on top of it.
    resize(sizeHint());
}

void TForm1::FormCreate() {
    show_ = Show{};
}

void TForm1::BuildMenu() {
    // The actions live in their own list, as the menu items that show them do not own them.
    auto* actions = new QObject(this);
    actions->setObjectName(QStringLiteral("ActionList1"));

    auto* tool = new QAction(QStringLiteral("Action1"), actions);
    tool->setObjectName(QStringLiteral("Action1"));
    connect(tool, &QAction::triggered, this, [this] { Guarded([this] { ToolClick(); }); });

    auto* exit = new QAction(QStringLiteral("終了(&X)"), actions);
    exit->setObjectName(QStringLiteral("FileExit1"));
    exit->setToolTip(QStringLiteral("終了"));
    exit->setStatusTip(QStringLiteral("アプリケーションを終了する"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("File1"));
    // "ツール" keeps its own caption; "終了(&X)" shows its action's.
    QAction* toolItem = AddMenuItem(file, QStringLiteral("Tool"), QStringLiteral("ツール"), tool);
    QAction* separator = file->addSeparator();
    separator->setObjectName(QStringLiteral("N1"));
    QAction* exitItem = AddMenuItem(file, QStringLiteral("Exit1"), exit->text(), exit);

    // The menu bar goes in full screen; the same items stay at hand on the picture itself
    // (right button or the menu key).
    pictureMenu_ = new QMenu(this);
    pictureMenu_->setObjectName(QStringLiteral("PictureMenu"));
    pictureMenu_->addActions({toolItem, separator, exitItem});
    connect(image1_, &PictureView::menuRequested, this, [this](QPoint at) {
        inputFromView_ = false;
        pictureMenu_->popup(at);
    });
}

QAction* TForm1::AddMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* action) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    connect(item, &QAction::triggered, action, &QAction::trigger);
    return item;
}

void TForm1::SetSettingsWindow(QWidget* form2) {
    form2_ = form2;
}

void TForm1::SlideShow() {
    // A press while the step before is still being read skips nothing.
    if (StepStillPending()) return;
    // A new start is shown to the room, even if the last show was left blank.
    if (show_.ShowRunning && show_.SlidePos == -1) Unblank();
    if (const std::filesystem::path* next = NextPicturePath(show_)) return BeginStep(true, *next);
    RunStep(true);
}

void TForm1::SlideBack() {
    if (StepStillPending()) return;
    if (const std::filesystem::path* back = BackPicturePath(show_)) return BeginStep(false, *back);
    RunStep(false);
}

void TForm1::BeginStep(bool forward, const std::filesystem::path& path) {
    pendingStep_ = PendingStep{forward, show_.SlidePos, path};
    StepMark("asked");
    const std::optional<EarlyLoad> early = std::exchange(earlyLoad_, std::nullopt);
    if (early && early->step == *pendingStep_ && early->area == image1_->PaintArea() &&
        early->ratio == image1_->devicePixelRatioF()) {
        // Asked for at the press: the step runs now if its load is in, else when it comes.
        CompleteStepIfLoaded();
        return;
    }
    prefetch_.LoadForStep(path, image1_->PaintArea(), image1_->devicePixelRatioF());
}

void TForm1::LoadBeforeClick() {
    DropEarlyLoad();
    // A click that only unblanks, or comes while a step is being read, does not step.
    if (image1_->blank() != PictureView::Blank::None || StepStillPending()) return;
    // As the click would: the step is read for the area as it is now.
    SettleArea();
    const std::filesystem::path* next = NextPicturePath(show_);
    if (next == nullptr) return;
    earlyLoad_ =
        EarlyLoad{PendingStep{true, show_.SlidePos, *next}, image1_->PaintArea(), image1_->devicePixelRatioF()};
    prefetch_.LoadForStep(*next, earlyLoad_->area, earlyLoad_->ratio);
}

void TForm1::DropEarlyLoad() {
    if (!std::exchange(earlyLoad_, std::nullopt)) return;
    // What was read at the press says nothing of the file at a later click; the decode made
    // ahead went into that load, so it is made again.
    prefetch_.CancelStep();
    SchedulePrefetch();
}

bool TForm1::StepStillPending() {
    if (!pendingStep_) return false;
    if (show_.ShowRunning && show_.SlidePos == pendingStep_->pos) return true;
    pendingStep_.reset();
    prefetch_.CancelStep();
    return false;
}

void TForm1::RunStep(bool forward) {
    if (forward) {
        const bool starting = show_.ShowRunning && show_.SlidePos == -1;
        ::SlideShow(show_, *this);
        FollowShow(starting && show_.SlidePos == 0);
    } else {
        ::SlideBack(show_, *this);
    }
    // The area painted its picture before the stepper moved on; the count and the next
    // step are known only now.
    RefreshPresenter();
    // The step changes which picture the next forward step loads.
    SchedulePrefetch();
}

void TForm1::FollowShow(bool started) {
    if (started) {
        // A new show asks afresh, so the old request never outlives the show it was for.
        screenSaver_.Release();
        screenSaver_.Hold();
        idleInhibitor_->SetHeld(true);
        sinceStart_.start();
        showLength_.reset();
    } else if (!show_.ShowRunning) {
        screenSaver_.Release();
        idleInhibitor_->SetHeld(false);
        if (sinceStart_.isValid() && !showLength_) showLength_ = Elapsed();
    }
}

std::chrono::milliseconds TForm1::Elapsed() const {
    if (showLength_) return *showLength_;
    if (!sinceStart_.isValid()) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(sinceStart_.elapsed());
}

void TForm1::TogglePresenter() {
    if (presenterOpen_) {
        presenterOpen_ = false;
        // Closed, the area's paints no longer reach it.
        disconnect(mirroring_);
        if (presenter_ != nullptr) presenter_->hide();
        return;
    }
    if (presenter_ == nullptr) {
        presenter_ = new PresenterWindow(
            *this,
            [this](const QKeyEvent& event) {
                inputFromView_ = true;
                return PresentKeyPressed(event);
            },
            [this] { return Elapsed(); });
        connect(presenter_, &PresenterWindow::menuRequested, this, [this](QPoint at) {
            inputFromView_ = true;
            pictureMenu_->popup(at);
        });
        connect(presenter_, &PresenterWindow::closedByUser, this, [this] {
            presenterOpen_ = false;
            disconnect(mirroring_);
        });
    }
    presenterOpen_ = true;
    // Once, however often the view is reopened; queued, so that nothing of the mirror runs
    // inside the area's paint.
    if (!mirroring_) {
        mirroring_ = connect(
            image1_, &PictureView::painted, this, [this] { Guarded([this] { RefreshPresenter(); }); },
            Qt::QueuedConnection);
    }
    PlacePresenter(PlaceReason::Opened);
}

ScreenSituation TForm1::Screens() const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ScreenSituation situation;
    situation.count = static_cast<int>(screens.size());
    situation.room = static_cast<int>(screens.indexOf(screen()));
    situation.primary = static_cast<int>(screens.indexOf(QGuiApplication::primaryScreen()));
    situation.view = presenter_ != nullptr ? static_cast<int>(screens.indexOf(presenter_->screen())) : -1;
    situation.roomFullScreen = isFullScreen();
    return situation;
}

void TForm1::SchedulePresenterPlace(PlaceReason reason) {
    if (!presenterOpen_) return;
    // A plugged-in screen stays the reason even if the window's own changes follow it.
    if (!placeScheduled_ || reason != PlaceReason::Opened) placeReason_ = reason;
    if (placeScheduled_) return;
    placeScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        placeScheduled_ = false;
        Guarded([this] { PlacePresenter(placeReason_); });
    });
}

void TForm1::PlacePresenter(PlaceReason reason) {
    if (!presenterOpen_ || presenter_ == nullptr || !isVisible()) return;
    // Some platforms activate every window they show: the keyboard stays with the room.
    const bool wasActive = isActiveWindow();
    const bool viewHadKeyboard = &WindowInUse() == presenter_;
    const bool wasVisible = presenter_->isVisible();
    presenter_->ShowAt(ChoosePresenterPlace(Screens(), reason), *this);
    // The keys go on stepping the show when the view that had them makes way.
    if ((wasActive && presenter_->isVisible() && !wasVisible) || (viewHadKeyboard && !presenter_->isVisible())) {
        activateWindow();
    }
    RefreshPresenter();
}

void TForm1::EnterFullScreen() {
    const ScreenSituation screens = Screens();
    const int target = presenterOpen_ ? RoomScreenForFullScreen(screens) : screens.room;
    if (target != screens.room && target >= 0) {
        // The presenter view holds this screen: the room's picture goes to the other one.
        ShowFullScreenOn(*this, *QGuiApplication::screens().at(target));
        return;
    }
    if (!isFullScreen()) ToggleFullScreen();
}

void TForm1::ShowChanged() {
    (void)StepStillPending();
    RefreshPresenter();
}

void TForm1::RefreshPresenter() {
    if (presenter_ == nullptr) return;
    if (!presenterOpen_) {
        // Closed by its close box: the area's paints need not reach it any more.
        disconnect(mirroring_);
        return;
    }
    presenter_->Follow(FrameFor(show_, *image1_, prefetch_));
}

void TForm1::SchedulePrefetch() {
    // A little after the step's own paint, so that the worker competes for a processor
    // neither with that paint nor with the display server drawing it (started at once, it
    // made a click on the X server about three times as slow on two busy cores). A step
    // that comes sooner decodes for itself, as fast as the worker would.
    QTimer::singleShot(std::chrono::milliseconds(20), this, [this] { Guarded([this] { StartPrefetch(); }); });
}

void TForm1::StartPrefetch() {
    // The pending step's own load (or the one begun at a press) goes first; its end starts
    // this again. A larger decode of the picture on screen needs no such wait: the worker
    // serves it before any decode ahead.
    if (pendingStep_ || earlyLoad_) return;
    const std::filesystem::path* next = isVisible() ? NextPicturePath(show_) : nullptr;
    if (next != nullptr) {
        prefetchArea_ = image1_->PaintArea();
        prefetchRatio_ = image1_->devicePixelRatioF();
        prefetch_.DecodeAhead(*next, prefetchArea_, prefetchRatio_);
    } else {
        prefetch_.CancelAhead();
    }
}

void TForm1::FollowArea() {
    if (image1_->PaintArea() == prefetchArea_ && image1_->devicePixelRatioF() == prefetchRatio_) return;
    StartPrefetch();
}

void TForm1::SettleArea() {
    if (!areaSettling_.isActive()) return;
    // A click right after a resize waits for the decode at the new size rather than take one
    // made for the old.
    areaSettling_.stop();
    FollowArea();
}

void TForm1::DecodeShownLarger() {
    if (shownPath_.empty()) {
        image1_->AdoptDecode(prefetch_, shownPath_);
        return;
    }
    refitPending_ = true;
    prefetch_.Refit(shownPath_, image1_->PaintArea(), image1_->devicePixelRatioF());
}

void TForm1::OnPrefetchFinished() {
    Guarded([this] { PrefetchFinished(); });
}

void TForm1::CompleteStepIfLoaded() {
    if (!pendingStep_) return;
    std::optional<PictureWorker::StepLoad> load = prefetch_.TakeStep();
    if (!load) return;
    const bool forward = pendingStep_->forward;
    if (StepStillPending() && load->path == pendingStep_->path) {
        pendingStep_.reset();
        StepMark("loaded");
        stepLoad_ = std::move(load);
        RunStep(forward);
        stepLoad_.reset();
    }
}

void TForm1::PrefetchFinished() {
    // A load started at a press waits for its click.
    CompleteStepIfLoaded();
    // The next picture may be ready for the presenter now.
    RefreshPresenter();
    if (!refitPending_) return;
    // News of another job (the next picture's decode, an earlier refit) may come first.
    if (prefetch_.RefitToCome()) return;
    refitPending_ = false;
    // Without a decode of this very file (it changed or went), the area decodes its own bytes.
    image1_->AdoptDecode(prefetch_, shownPath_);
}

void TForm1::DrawCard(const std::u16string& text) {
    image1_->SetPicture(nullptr);
    shownPath_.clear();
    refitPending_ = false;
    prefetch_.CancelRefit();
    // Made at the area's logical size, in device pixels on a HiDPI screen.
    const QImage card = MakeCard(image1_->width(), image1_->height(), QString::fromStdU16String(text),
                                 image1_->devicePixelRatioF());
    image1_->SetPicture(MakeShownImage(card));
}

void TForm1::LoadPicture(const std::filesystem::path& path) {
    // The old picture goes first, so that two are never held at once; a failed load would
    // empty the area anyway.
    image1_->SetPicture(nullptr);
    shownPath_.clear();
    refitPending_ = false;
    prefetch_.CancelRefit();
    // Read on the worker, with the decode made ahead when it is of this very version.
    std::unique_ptr<JpegPicture> picture;
    if (stepLoad_ && stepLoad_->path == path) {
        PictureWorker::StepLoad load = std::move(*std::exchange(stepLoad_, std::nullopt));
        if (load.failure) std::rethrow_exception(load.failure);
        picture = std::move(load.picture);
    } else {
        // Only a step that did not come through SlideShow or SlideBack reads here.
        picture = JpegPicture::Load(path);
    }
    image1_->SetPicture(MakeShownJpeg(std::move(picture)));
    shownPath_ = path;
    // Painted now rather than on the window's next update request, which waits for a timer.
    image1_->repaint();
}

void TForm1::ClearPicture() {
    image1_->SetPicture(nullptr);
    shownPath_.clear();
    refitPending_ = false;
    prefetch_.CancelRefit();
}

void TForm1::ShowSettings() {
    BringSettingsForward();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    Guarded([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program, also while the other windows are open.
    if (form2_) form2_->hide();
    if (presenter_ != nullptr) presenter_->hide();
    pendingStep_.reset();
    earlyLoad_.reset();
    prefetch_.CancelStep();
    prefetch_.CancelAhead();
    prefetch_.CancelRefit();
    screenSaver_.ReleaseNow();
    idleInhibitor_->SetHeld(false);
    QMainWindow::closeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    inputFromView_ = false;
    if (!PresentKeyPressed(*event)) return QMainWindow::keyPressEvent(event);
    event->accept();
}

bool TForm1::PresentKeyPressed(const QKeyEvent& event) {
    switch (PresentKeyFor(event)) {
    case PresentKey::Forward:
        Guarded([this] { Image1Click(); });
        return true;
    case PresentKey::Back:
        Guarded([this] {
            if (!Unblank()) SlideBack();
        });
        return true;
    case PresentKey::ToggleFullScreen:
        Guarded([this] {
            if (isFullScreen()) {
                ToggleFullScreen();
            } else {
                EnterFullScreen();
            }
        });
        return true;
    case PresentKey::EnterFullScreen:
        Guarded([this] { EnterFullScreen(); });
        return true;
    case PresentKey::LeaveFullScreen:
        if (!isFullScreen()) return false;
        ToggleFullScreen();
        return true;
    case PresentKey::BlankBlack:
        ToggleBlank(PictureView::Blank::Black);
        return true;
    case PresentKey::BlankWhite:
        ToggleBlank(PictureView::Blank::White);
        return true;
    case PresentKey::TogglePresenter:
        Guarded([this] { TogglePresenter(); });
        return true;
    case PresentKey::Menu:
        OpenPictureMenu();
        return true;
    case PresentKey::None:
        return false;
    }
    return false;
}

void TForm1::OpenPictureMenu() {
    QWidget& over = WindowInUse();
    QWidget& centre = &over == this ? static_cast<QWidget&>(*image1_) : over;
    pictureMenu_->popup(centre.mapToGlobal(centre.rect().center()));
}

QWidget& TForm1::WindowInUse() {
    // Told by the last input rather than by the focus: Qt never makes the view, which takes
    // no focus, its active window, though a Wayland compositor gives it the keyboard.
    if (presenter_ != nullptr && presenter_->isVisible() && inputFromView_) return *presenter_;
    return *this;
}

void TForm1::ToggleBlank(PictureView::Blank blank) {
    // Another blank key switches to its colour; the same one again shows the picture.
    image1_->SetBlank(image1_->blank() == blank ? PictureView::Blank::None : blank);
}

bool TForm1::Unblank() {
    if (image1_->blank() == PictureView::Blank::None) return false;
    image1_->SetBlank(PictureView::Blank::None);
    return true;
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Follows the state whoever changed it (these keys or the window manager): in fullscreen
    // the picture area has the whole screen.
    if (event->type() != QEvent::WindowStateChange) return;
    menuBar()->setVisible(!isFullScreen());
    // The cursor would sit on the projected picture; the windowed view keeps it.
    cursor_->SetOn(isFullScreen());
    // With one screen the presenter view makes way for the full-screen picture.
    SchedulePresenterPlace(PlaceReason::Opened);
}

void TForm1::ToggleFullScreen() {
    // Only the fullscreen flag flips, so a maximised window comes back maximised.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TForm1::FormShow() {
    // The room's window and the presenter view follow the screens they are on.
    connect(windowHandle(), &QWindow::screenChanged, this, [this] { SchedulePresenterPlace(PlaceReason::Opened); });
    connect(qApp, &QGuiApplication::screenAdded, this, [this] { SchedulePresenterPlace(PlaceReason::ScreenAdded); });
    connect(qApp, &QGuiApplication::screenRemoved, this,
            [this] { SchedulePresenterPlace(PlaceReason::ScreenRemoved); });
    if (!form2_) return;
    // After this window has been mapped (this event comes first): on Wayland the settings
    // window can only name a parent the compositor already knows, and mapped last it is
    // the one in front.
    QTimer::singleShot(0, this, [this] {
        if (!form2_) return;
        MakeTransientFor(*form2_, *this);
        form2_->show();
    });
}

void TForm1::Image1Click() {
    // While blank, the room sees nothing of a step: the first press only shows the picture.
    if (Unblank()) return;
    SettleArea();
    SlideShow();
}

void TForm1::ToolClick() {
    BringSettingsForward();
}

void TForm1::BringSettingsForward() {
    if (!form2_) return;
    // Over the window the user works in: the presenter view when the ask came from it (a
    // compositor maps a window where the keyboard is, and would hide it under the view).
    MakeTransientFor(*form2_, WindowInUse());
    BringForward(*form2_);
}
