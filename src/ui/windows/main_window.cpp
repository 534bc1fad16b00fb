#include "windows/main_window.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "desktop/idle_cursor.h"
#include "desktop/window_relations.h"
#include "keys/key_help.h"
#include "keys/present_keys.h"
#include "presenter/presenter_control.h"
#include "presenter/presenter_window.h"
#include "quiz/reveal_control.h"
#include "quiz/round_control.h"
#include "run/show_runner.h"
#include "run/show_session.h"
#include "windows/error_report.h"
#include "windows/guarded.h"

namespace {

/// What the host's pane needs of the whole picture during a reveal, at most.
const QSize kHostImageBox(960, 720);

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Sorimbel"));

    screen_ = new OnScreen(this);
    image1_ = new PictureView(*screen_, this);
    setCentralWidget(image1_);
    cursor_ = new IdleCursor(*image1_);
    session_ = std::make_unique<ShowSession>(*this);
    runner_ = std::make_unique<ShowRunner>(*screen_, *image1_);
    presenter_ = new PresenterControl(
        *this, *image1_, runner_->State(), runner_->Worker(), runner_->ShownNote(),
        [this](const QKeyEvent& event) { return PresentKeyPressed(event); }, [this] { return session_->Elapsed(); });

    connect(image1_, &PictureView::clicked, this, [this] {
        presenter_->InputFrom(false);
        Guarded([this] { runner_->Click(); });
    });
    // The step's read starts as the button goes down; the click comes as it comes up.
    connect(image1_, &PictureView::pressed, this, [this] { Guarded([this] { runner_->PressAhead(); }); });
    connect(image1_, &PictureView::released, this, [this] { Guarded([this] { runner_->DropPressAhead(); }); });
    connect(image1_, &PictureView::drawFailed, this,
            [](const QString& message) { Guarded([&message] { ReportError(message); }); });

    // What the show does reaches the desktop and the presenter view, in this order.
    connect(runner_.get(), &ShowRunner::started, this, [this] { Guarded([this] { session_->Start(); }); });
    connect(runner_.get(), &ShowRunner::ended, this, [this] { Guarded([this] { session_->End(); }); });
    connect(runner_.get(), &ShowRunner::changed, presenter_, &PresenterControl::Refresh);
    connect(runner_.get(), &ShowRunner::news, presenter_, &PresenterControl::Refresh);
    connect(runner_.get(), &ShowRunner::settingsWanted, this, &TForm1::ShowSettings);
    // The presenter view's jump and overview; its thumbnails come from the runner's worker.
    connect(presenter_, &PresenterControl::jumpWanted, this,
            [this](int step) { Guarded([this, step] { runner_->JumpTo(step); }); });
    connect(presenter_, &PresenterControl::thumbnailsWanted, this,
            [this](const std::vector<std::filesystem::path>& paths, QSize box) {
                Guarded([&] { runner_->AskThumbnails(paths, box); });
            });
    connect(runner_.get(), &ShowRunner::thumbnailArrived, presenter_, &PresenterControl::ThumbnailArrived);

    // The quiz round: its corners on the room's picture follow every step, and the presenter
    // sees its countdown and the question.
    round_ = new RoundControl(*screen_, runner_->State(), this);
    connect(runner_.get(), &ShowRunner::changed, round_, &RoundControl::Stepped);
    connect(round_, &RoundControl::changed, presenter_, &PresenterControl::Refresh);
    // Guess the picture: the room sees the stage; the host sees it and the whole picture.
    reveal_ = new RevealControl(*screen_, *image1_, *runner_, this);
    connect(reveal_, &RevealControl::changed, presenter_, &PresenterControl::Refresh);
    connect(presenter_, &PresenterControl::pointChosen, reveal_,
            [this](QPointF point) { Guarded([&] { reveal_->SetPoint(point); }); });
    presenter_->SetRoundFace([this](PresenterFrame& frame) {
        const RoundControl::Face face = round_->CountdownFace();
        frame.countdown = face.text;
        frame.countdownIdle = face.idle;
        frame.countdownWarning = face.warning;
        frame.reveal = reveal_->Face();
        // While the room guesses, the host's other pane shows what it does not see yet.
        if (QImage whole = reveal_->HostImage(kHostImageBox); !whole.isNull()) {
            frame.next = std::move(whole);
            frame.nextText.clear();
        }
    });

    // The keys at a glance over the picture window, following what the keys and the menu do.
    roomHelp_ = new KeyHelp(*image1_);
    connect(round_, &RoundControl::changed, this, [this] { Guarded([this] { RefreshKeyHelp(); }); });
    connect(reveal_, &RevealControl::changed, this, [this] { Guarded([this] { RefreshKeyHelp(); }); });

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
    connect(tool, &QAction::triggered, this, [this] { Guarded([this] { ShowSettings(); }); });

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
    pictureMenu_->addMenu(BuildQuizMenu());
    pictureMenu_->addActions({separator, exitItem});
    connect(image1_, &PictureView::menuRequested, this, [this](QPoint at) {
        presenter_->InputFrom(false);
        pictureMenu_->popup(at);
    });
    connect(presenter_, &PresenterControl::menuRequested, pictureMenu_,
            [this](QPoint at) { pictureMenu_->popup(at); });
}

QMenu* TForm1::BuildQuizMenu() {
    // The keys are named after a tab, as a shortcut would be; they are the window's keys, not
    // the menu's, so that they work wherever the show's keys do.
    auto* quiz = new QMenu(QStringLiteral("クイズ(&Q)"), this);
    quiz->setObjectName(QStringLiteral("QuizMenu"));
    auto add = [this, quiz](const char* name, const QString& caption, auto act) {
        QAction* action = quiz->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [act](bool on) { Guarded([&] { act(on); }); });
        return action;
    };
    QAction* countdown =
        add("QuizCountdown", QStringLiteral("カウントダウン\tT"), [this](bool) { round_->ToggleCountdown(); });
    add("QuizLonger", QStringLiteral("10秒長く\t+"), [this](bool) { round_->Longer(); });
    add("QuizShorter", QStringLiteral("10秒短く\t-"), [this](bool) { round_->Shorter(); });
    QAction* length = quiz->addAction(QString());
    length->setObjectName(QStringLiteral("QuizLength"));
    length->setEnabled(false);
    quiz->addSeparator();
    QAction* each = add("QuizEachQuestion", QStringLiteral("問題ごとにカウントダウン\tShift+T"),
                        [this](bool on) { round_->SetEachQuestion(on); });
    QAction* numbers =
        add("QuizNumbers", QStringLiteral("問題番号を表示\tN"), [this](bool on) { round_->SetNumbers(on); });
    QAction* atEnd = add("QuizAnswersAtEnd", QStringLiteral("答えは最後にまとめて (答あり、次の▼から)"),
                         [this](bool on) { round_->SetAnswersAtEnd(on); });
    for (QAction* action : {each, numbers, atEnd}) action->setCheckable(true);
    quiz->addSeparator();
    QAction* reveal =
        add("QuizReveal", QStringLiteral("この画像を少しずつ見せる\tR"), [this](bool) { reveal_->Toggle(); });
    QAction* round = add("QuizRevealRound", QStringLiteral("問題を少しずつ見せる\tShift+R"),
                         [this](bool on) { reveal_->SetRound(on); });
    round->setCheckable(true);
    QMenu* ways = quiz->addMenu(QStringLiteral("見せ方(&V)"));
    ways->setObjectName(QStringLiteral("QuizRevealWays"));
    auto* wayGroup = new QActionGroup(ways);
    std::vector<std::pair<RevealWay, QAction*>> wayItems;
    const std::pair<RevealWay, const char*> wayKeys[] = {{RevealWay::Zoom, "(&Z)"},
                                                         {RevealWay::Tiles, "(&T)"},
                                                         {RevealWay::Blocks, "(&M)"},
                                                         {RevealWay::Blur, "(&B)"}};
    for (const auto& [way, key] : wayKeys) {
        QAction* item = ways->addAction(RevealControl::WayName(way) + QLatin1String(key));
        item->setObjectName(QStringLiteral("QuizRevealWay%1").arg(static_cast<int>(way)));
        item->setCheckable(true);
        wayGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, way] { Guarded([&] { reveal_->SetWay(way); }); });
        wayItems.emplace_back(way, item);
    }
    auto followReveal = [this, reveal, round, wayItems] {
        const std::optional<Reveal>& current = reveal_->Current();
        reveal->setText(current && !current->Whole() ? QStringLiteral("画像の全体を見せる\tR")
                                                     : QStringLiteral("この画像を少しずつ見せる\tR"));
        round->setChecked(reveal_->Round());
        for (const auto& [way, item] : wayItems) item->setChecked(way == reveal_->Way());
    };
    connect(reveal_, &RevealControl::changed, quiz, followReveal);
    followReveal();
    // The items tell what the keys did as well.
    auto follow = [this, countdown, length, each, numbers, atEnd] {
        switch (round_->Timer().StateAt(round_->Now())) {
        case Countdown::State::Running:
            countdown->setText(QStringLiteral("カウントダウンを一時停止\tT"));
            break;
        case Countdown::State::Paused:
            countdown->setText(QStringLiteral("カウントダウンを再開\tT"));
            break;
        case Countdown::State::Idle:
        case Countdown::State::AtZero:
            countdown->setText(QStringLiteral("カウントダウンを開始\tT"));
            break;
        }
        length->setText(QStringLiteral("長さ: %1秒").arg(round_->Timer().Length().count()));
        each->setChecked(round_->Switches().eachQuestion);
        numbers->setChecked(round_->Switches().numbers);
        atEnd->setChecked(round_->Switches().answersAtEnd);
    };
    connect(round_, &RoundControl::changed, quiz, follow);
    follow();
    return quiz;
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
    return runner_->State();
}

void TForm1::SetSettingsWindow(QWidget* form2) {
    form2_ = form2;
    // The user may have put it beside the picture: it comes back there.
    if (form2_) ComeBackWhereLeft(*form2_);
}

void TForm1::SlideShow() {
    runner_->SlideShow();
}

void TForm1::SlideBack() {
    runner_->SlideBack();
}

ScreenSaverInhibitor& TForm1::ScreenSaver() {
    return session_->ScreenSaver();
}

PresenterWindow* TForm1::Presenter() const {
    return presenter_->View();
}

void TForm1::ShowChanged() {
    runner_->ShowChanged();
}

PictureWorker& TForm1::Worker() {
    return runner_->Worker();
}

bool TForm1::StepPending() const {
    return runner_->StepPending();
}

void TForm1::EnterFullScreen() {
    if (QScreen* other = presenter_->ScreenForFullScreen()) {
        // The presenter view holds this screen: the room's picture goes to the other one.
        ShowFullScreenOn(*this, *other);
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
    presenter_->Close();
    runner_->Stop();
    session_->Stop();
    QMainWindow::closeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    presenter_->InputFrom(false);
    if (!PresentKeyPressed(*event)) return QMainWindow::keyPressEvent(event);
    event->accept();
}

bool TForm1::PresentKeyPressed(const QKeyEvent& event) {
    // While the keys at a glance are open, Esc closes them and leaves full screen alone.
    if (event.key() == Qt::Key_Escape && KeyHelpOpen() && !event.isAutoRepeat()) {
        CloseKeyHelp();
        return true;
    }
    const bool taken = TakePresentKey(event);
    if (taken) Guarded([this] { RefreshKeyHelp(); });
    return taken;
}

bool TForm1::TakePresentKey(const QKeyEvent& event) {
    switch (PresentKeyFor(event)) {
    case PresentKey::Forward:
        Guarded([this] { runner_->Click(); });
        return true;
    case PresentKey::Back:
        Guarded([this] { runner_->Back(); });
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
        runner_->ToggleBlank(PictureView::Blank::Black);
        return true;
    case PresentKey::BlankWhite:
        runner_->ToggleBlank(PictureView::Blank::White);
        return true;
    case PresentKey::TogglePresenter:
        Guarded([this] {
            const bool helpOpen = KeyHelpOpen();
            presenter_->Toggle();
            // The keys at a glance move with the view: into it, or back over the picture window.
            if (helpOpen) {
                CloseKeyHelp();
                ToggleKeyHelp();
            }
        });
        return true;
    case PresentKey::Menu:
        OpenPictureMenu();
        return true;
    case PresentKey::Countdown:
        Guarded([this] { round_->ToggleCountdown(); });
        return true;
    case PresentKey::EachQuestion:
        Guarded([this] { round_->SetEachQuestion(!round_->Switches().eachQuestion); });
        return true;
    case PresentKey::CountdownLonger:
        Guarded([this] { round_->Longer(); });
        return true;
    case PresentKey::CountdownShorter:
        Guarded([this] { round_->Shorter(); });
        return true;
    case PresentKey::Numbers:
        Guarded([this] { round_->SetNumbers(!round_->Switches().numbers); });
        return true;
    case PresentKey::Reveal:
        Guarded([this] { reveal_->Toggle(); });
        return true;
    case PresentKey::RevealRound:
        Guarded([this] { reveal_->SetRound(!reveal_->Round()); });
        return true;
    case PresentKey::KeyHelp:
        return ToggleKeyHelp();
    case PresentKey::None:
        return false;
    }
    return false;
}

bool TForm1::ToggleKeyHelp() {
    if (KeyHelpOpen()) {
        CloseKeyHelp();
        return true;
    }
    KeyHelp* help = nullptr;
    if (PresenterWindow* view = presenter_->View(); view != nullptr && view->isVisible()) {
        help = &view->Help();
    } else if (!isFullScreen()) {
        help = roomHelp_;
    }
    if (help == nullptr) return false;
    help->Open({});
    RefreshKeyHelp();
    return true;
}

void TForm1::CloseKeyHelp() {
    roomHelp_->Close();
    if (PresenterWindow* view = presenter_->View()) view->Help().Close();
}

bool TForm1::KeyHelpOpen() const {
    const PresenterWindow* view = presenter_->View();
    return roomHelp_->IsOpen() || (view != nullptr && view->Help().IsOpen());
}

void TForm1::RefreshKeyHelp() {
    if (!KeyHelpOpen()) return;
    KeyStates states;
    states.switches = round_->Switches();
    states.countdown = round_->Timer().StateAt(round_->Now());
    states.lengthSeconds = round_->Timer().Length().count();
    states.fullScreen = isFullScreen();
    states.presenterOpen = presenter_->View() != nullptr && presenter_->View()->isVisible();
    states.blankBlack = image1_->blank() == PictureView::Blank::Black;
    states.blankWhite = image1_->blank() == PictureView::Blank::White;
    states.revealStage = reveal_->Face();
    states.revealRound = reveal_->Round();
    states.revealWay = RevealControl::WayName(reveal_->Way());
    std::vector<KeyHelpRow> rows = KeyHelpRows(states);
    if (roomHelp_->IsOpen()) roomHelp_->Open(rows);
    if (PresenterWindow* view = presenter_->View(); view != nullptr && view->Help().IsOpen()) {
        view->Help().Open(std::move(rows));
    }
}

void TForm1::OpenPictureMenu() {
    QWidget& over = presenter_->WindowInUse();
    QWidget& centre = &over == this ? static_cast<QWidget&>(*image1_) : over;
    pictureMenu_->popup(centre.mapToGlobal(centre.rect().center()));
}

void TForm1::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Follows the state whoever changed it (these keys or the window manager): in fullscreen
    // the picture area has the whole screen.
    if (event->type() != QEvent::WindowStateChange) return;
    menuBar()->setVisible(!isFullScreen());
    // The room would see it over the full-screen picture.
    if (roomHelp_ != nullptr) {
        if (isFullScreen()) roomHelp_->Close();
        RefreshKeyHelp();
    }
    // The cursor would sit on the projected picture; the windowed view keeps it.
    cursor_->SetOn(isFullScreen());
    // With one screen the presenter view makes way for the full-screen picture.
    presenter_->SchedulePlace(PlaceReason::RoomChanged);
}

void TForm1::ToggleFullScreen() {
    // Only the fullscreen flag flips, so a maximised window comes back maximised.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void TForm1::FormShow() {
    // The room's window and the presenter view follow the screens they are on.
    connect(windowHandle(), &QWindow::screenChanged, this,
            [this] { presenter_->SchedulePlace(PlaceReason::RoomChanged); });
    connect(qApp, &QGuiApplication::screenAdded, this,
            [this] { presenter_->SchedulePlace(PlaceReason::ScreenAdded); });
    connect(qApp, &QGuiApplication::screenRemoved, this,
            [this] { presenter_->SchedulePlace(PlaceReason::ScreenRemoved); });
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

void TForm1::ShowSettings() {
    if (!form2_) return;
    // Over the window the user works in: the presenter view when the ask came from it (a
    // compositor maps a window where the keyboard is, and would hide it under the view).
    MakeTransientFor(*form2_, presenter_->WindowInUse());
    BringForward(*form2_);
}
