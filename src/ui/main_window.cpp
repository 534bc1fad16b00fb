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
#include "jpeg_picture.h"
#include "next_step.h"
#include "picture_view.h"
#include "present_keys.h"
#include "stepper.h"

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent),
      // Told on the worker; the news is handled on this window's thread.
      prefetch_([this] {
          QMetaObject::invokeMethod(this, [this] { Guarded([this] { PrefetchFinished(); }); }, Qt::QueuedConnection);
      }) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Sorimbel"));
    FormCreate();

    image1_ = new PictureView(this);
    setCentralWidget(image1_);
    connect(image1_, &PictureView::clicked, this, [this] { Guarded([this] { Image1Click(); }); });
    connect(image1_, &PictureView::drawFailed, this,
            [](const QString& message) { Guarded([&message] { ReportError(message); }); });
    image1_->SetDecodeElsewhere(true);
    connect(image1_, &PictureView::needsDecode, this, [this] { Guarded([this] { DecodeShownLarger(); }); });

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
    ::SlideShow(show_, *this);
    SchedulePrefetch();
}

void TForm1::SchedulePrefetch() {
    // From a zero timer, after the step's own paint (posted events come first), so the
    // worker does not compete with that paint for a processor.
    QTimer::singleShot(0, this, [this] { Guarded([this] { StartPrefetch(); }); });
}

void TForm1::StartPrefetch() {
    // A larger decode of the picture on screen goes first; its end starts this again.
    if (refitPending_) return;
    const std::filesystem::path* next = isVisible() ? NextPicturePath(show_) : nullptr;
    if (next != nullptr) {
        prefetch_.Request(*next, image1_->PaintArea(), image1_->devicePixelRatioF());
    } else {
        prefetch_.Cancel();
    }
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
    if (!refitPending_) return;
    refitPending_ = false;
    // Without a decode of this very file (it changed or went), the area decodes its own bytes.
    image1_->TakeDecode(prefetch_, shownPath_);
    StartPrefetch();
}

void TForm1::SlideBack() {
    ::SlideBack(show_, *this);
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
    // Closing the main window ends the program, also while the settings window is open.
    if (form2_) form2_->hide();
    prefetch_.Cancel();
    QMainWindow::closeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    switch (PresentKeyFor(*event)) {
    case PresentKey::Forward:
        Guarded([this] { Image1Click(); });
        break;
    case PresentKey::Back:
        Guarded([this] { SlideBack(); });
        break;
    case PresentKey::ToggleFullScreen:
        ToggleFullScreen();
        break;
    case PresentKey::LeaveFullScreen:
        if (!isFullScreen()) return QMainWindow::keyPressEvent(event);
        ToggleFullScreen();
        break;
    case PresentKey::None:
        return QMainWindow::keyPressEvent(event);
    }
    event->accept();
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Follows the state whoever changed it (these keys or the window manager): in fullscreen
    // the picture area has the whole screen.
    if (event->type() == QEvent::WindowStateChange) menuBar()->setVisible(!isFullScreen());
}

void TForm1::ToggleFullScreen() {
    // Only the fullscreen flag flips, so a maximised window comes back maximised.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TForm1::FormShow() {
    if (form2_) form2_->show();
}

void TForm1::Image1Click() {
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
