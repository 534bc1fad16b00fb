#include "main_window.h"

#include <utility>

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QTimer>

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
#include "stepper.h"

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      screenSaver_(QDBusConnection::sessionBus(), QStringLiteral("スライドショーを上映中")),
      // Told on the worker; the news is handled on this window's thread.
      prefetch_([this] { emit decodedAhead(); }) {
    // Queued through a connection made here, so that nothing the worker made is run here.
    connect(this, &TForm1::decodedAhead, this, [this] { Guarded([this] { PrefetchFinished(); }); },
            Qt::QueuedConnection);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Sorimbel"));
    FormCreate();

    image1_ = new PictureView(this);
    setCentralWidget(image1_);
    connect(image1_, &PictureView::clicked, this, [this] { Guarded([this] { Image1Click(); }); });
    connect(image1_, &PictureView::drawFailed, this,
            [](const QString& message) { Guarded([&message] { ReportError(message); }); });
    image1_->SetDecodeElsewhere(true);
    cursor_ = new IdleCursor(*image1_);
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
    AddMenuItem(file, QStringLiteral("Tool"), QStringLiteral("ツール"), tool);
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    AddMenuItem(file, QStringLiteral("Exit1"), exit->text(), exit);
}

void TForm1::AddMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* action) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    connect(item, &QAction::triggered, action, &QAction::trigger);
}

void TForm1::SetSettingsWindow(QWidget* form2) {
    form2_ = form2;
}

void TForm1::SlideShow() {
    // A new start is shown to the room, even if the last show was left blank.
    const bool starting = show_.ShowRunning && show_.SlidePos == -1;
    if (starting) Unblank();
    ::SlideShow(show_, *this);
    FollowShow(starting && show_.SlidePos == 0);
    // The area painted its picture before the stepper moved on; the count and the next
    // step are known only now.
    RefreshPresenter();
    SchedulePrefetch();
}

void TForm1::FollowShow(bool started) {
    if (started) {
        // A new show asks afresh, so the old request never outlives the show it was for.
        screenSaver_.Release();
        screenSaver_.Hold();
        sinceStart_.start();
        showLength_.reset();
    } else if (!show_.ShowRunning) {
        screenSaver_.Release();
        if (sinceStart_.isValid() && !showLength_) showLength_ = Elapsed();
    }
}

std::chrono::milliseconds TForm1::Elapsed() const {
    if (showLength_) return *showLength_;
    if (!sinceStart_.isValid()) return std::chrono::milliseconds(0);
    return std::chrono::milliseconds(sinceStart_.elapsed());
}

void TForm1::TogglePresenter() {
    if (presenter_ != nullptr && presenter_->isVisible()) {
        // Closed, the area's paints no longer reach it.
        disconnect(mirroring_);
        presenter_->hide();
        return;
    }
    if (presenter_ == nullptr) {
        presenter_ = new PresenterWindow(
            *this, [this](const QKeyEvent& event) { return PresentKeyPressed(event); }, [this] { return Elapsed(); });
    }
    // Once, however often the view is reopened; queued, so that nothing of the mirror runs
    // inside the area's paint.
    if (!mirroring_) {
        mirroring_ = connect(
            image1_, &PictureView::painted, this, [this] { Guarded([this] { RefreshPresenter(); }); },
            Qt::QueuedConnection);
    }
    presenter_->PlaceAwayFrom(*this);
    // Some platforms activate every window they show: the keyboard stays with the room.
    const bool wasActive = isActiveWindow();
    presenter_->show();
    if (wasActive) activateWindow();
    RefreshPresenter();
}

void TForm1::ShowChanged() {
    RefreshPresenter();
}

void TForm1::RefreshPresenter() {
    if (presenter_ == nullptr) return;
    if (!presenter_->isVisible()) {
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
    // A larger decode of the picture on screen goes first; its end starts this again.
    if (refitPending_) return;
    const std::filesystem::path* next = isVisible() ? NextPicturePath(show_) : nullptr;
    if (next != nullptr) {
        prefetchArea_ = image1_->PaintArea();
        prefetchRatio_ = image1_->devicePixelRatioF();
        prefetch_.Request(*next, prefetchArea_, prefetchRatio_);
    } else {
        prefetch_.Cancel();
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
        image1_->TakeDecode(prefetch_, shownPath_);
        return;
    }
    refitPending_ = true;
    prefetch_.Request(shownPath_, image1_->PaintArea(), image1_->devicePixelRatioF());
}

void TForm1::PrefetchFinished() {
    // The next picture may be ready for the presenter now.
    RefreshPresenter();
    if (!refitPending_) return;
    refitPending_ = false;
    // Without a decode of this very file (it changed or went), the area decodes its own bytes.
    image1_->TakeDecode(prefetch_, shownPath_);
    StartPrefetch();
}

void TForm1::SlideBack() {
    ::SlideBack(show_, *this);
    RefreshPresenter();
    // Going back changes which picture the next forward step loads.
    SchedulePrefetch();
}

void TForm1::DrawCard(const std::u16string& text) {
    image1_->SetPicture(nullptr);
    shownPath_.clear();
    refitPending_ = false;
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
    // Same file, same bytes: the decode made ahead spares this step its own, and the
    // reading of all but the header.
    auto picture = prefetch_.Load(path);
    image1_->SetPicture(MakeShownJpeg(std::move(picture)));
    shownPath_ = path;
    // Painted now rather than on the window's next update request, which waits for a timer.
    image1_->repaint();
}

void TForm1::ClearPicture() {
    image1_->SetPicture(nullptr);
    shownPath_.clear();
    refitPending_ = false;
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
    prefetch_.Cancel();
    screenSaver_.ReleaseNow();
    QMainWindow::closeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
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
        ToggleFullScreen();
        return true;
    case PresentKey::EnterFullScreen:
        if (!isFullScreen()) ToggleFullScreen();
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
    case PresentKey::None:
        return false;
    }
    return false;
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
}

void TForm1::ToggleFullScreen() {
    // Only the fullscreen flag flips, so a maximised window comes back maximised.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TForm1::FormShow() {
    if (form2_) form2_->show();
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
    form2_->show();
    form2_->raise();
    form2_->activateWindow();
}
