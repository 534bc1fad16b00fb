#include "windows/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "desktop/idle_cursor.h"
#include "desktop/window_relations.h"
#include "run/show_runner.h"
#include "windows/error_report.h"
#include "windows/guarded.h"

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Sorimbel"));

    image1_ = new PictureView(this);
    setCentralWidget(image1_);
    cursor_ = new IdleCursor(*image1_);
    controller_ = std::make_unique<ShowController>(*this, *image1_);

    // The picture's input goes to the show; what the show asks of this window comes back.
    ShowController* show = controller_.get();
    connect(image1_, &PictureView::clicked, show, &ShowController::Clicked);
    connect(image1_, &PictureView::pressed, show, &ShowController::Pressed);
    connect(image1_, &PictureView::released, show, &ShowController::Released);
    connect(image1_, &PictureView::menuRequested, show, &ShowController::MenuAsked);
    connect(image1_, &PictureView::drawFailed, this,
            [](const QString& message) { Guarded([&message] { ReportError(message); }); });
    connect(show, &ShowController::fullScreenWanted, this,
            [this](QScreen* screen) { Guarded([this, screen] { EnterFullScreen(screen); }); });
    connect(show, &ShowController::windowedWanted, this, [this] {
        if (isFullScreen()) ToggleFullScreen();
    });
    connect(show, &ShowController::settingsWanted, this, &TForm1::ShowSettings);

    BuildMenu();
    // The picture area gets its designed size; the menu bar comes on top of it.
    resize(sizeHint());
}

TForm1::~TForm1() = default;

void TForm1::BuildMenu() {
    // The actions live in their own list, as the menu items that show them do not own them.
    auto* actions = new QObject(this);
    actions->setObjectName(QStringLiteral("ActionList1"));

    auto* tool = new QAction(QStringLiteral("Action1"), actions);
    tool->setObjectName(QStringLiteral("Action1"));
    connect(tool, &QAction::triggered, this,
            [this] { Guarded([this] { ShowSettings(controller_->WindowInUse()); }); });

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
    // (right button or the menu key), and on the presenter view.
    pictureMenu_ = new QMenu(this);
    pictureMenu_->setObjectName(QStringLiteral("PictureMenu"));
    pictureMenu_->addAction(toolItem);
    pictureMenu_->addMenu(&controller_->QuizMenu());
    pictureMenu_->addActions({separator, exitItem});
    connect(controller_.get(), &ShowController::pictureMenuWanted, pictureMenu_,
            [this](QPoint at) { pictureMenu_->popup(at); });
}

QAction* TForm1::AddMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* action) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    connect(item, &QAction::triggered, action, &QAction::trigger);
    return item;
}

Show& TForm1::ShowState() {
    return controller_->State();
}

void TForm1::SetSettingsWindow(QWidget* form2) {
    form2_ = form2;
    // The user may have put it beside the picture: it comes back there.
    if (form2_) ComeBackWhereLeft(*form2_);
}

void TForm1::SlideShow() {
    controller_->Runner().Forward();
}

void TForm1::EnterFullScreen(QScreen* screen) {
    if (screen != nullptr) {
        ShowFullScreenOn(*this, *screen);
        return;
    }
    if (!isFullScreen()) ToggleFullScreen();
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
    controller_->Close();
    QMainWindow::closeEvent(event);
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Follows the state whoever changed it (the keys or the window manager): in fullscreen
    // the picture area has the whole screen.
    if (event->type() != QEvent::WindowStateChange) return;
    menuBar()->setVisible(!isFullScreen());
    // The cursor would sit on the projected picture; the windowed view keeps it.
    cursor_->SetOn(isFullScreen());
    if (controller_) controller_->RoomChanged();
}

void TForm1::ToggleFullScreen() {
    // Only the fullscreen flag flips, so a maximised window comes back maximised.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TForm1::FormShow() {
    // The room's window and the presenter view follow the screens they are on.
    connect(windowHandle(), &QWindow::screenChanged, this,
            [this] { controller_->ScreensChanged(PlaceReason::RoomChanged); });
    connect(qApp, &QGuiApplication::screenAdded, this,
            [this] { controller_->ScreensChanged(PlaceReason::ScreenAdded); });
    connect(qApp, &QGuiApplication::screenRemoved, this,
            [this] { controller_->ScreensChanged(PlaceReason::ScreenRemoved); });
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

void TForm1::ShowSettings(QWidget& over) {
    if (!form2_) return;
    // Over the window the user works in: the presenter view when the ask came from it (a
    // compositor maps a window where the keyboard is, and would hide it under the view).
    MakeTransientFor(*form2_, over);
    BringForward(*form2_);
}
