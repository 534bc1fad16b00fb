#include "run/show_controller.h"

#include <filesystem>
#include <utility>
#include <vector>

#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

#include "keys/command_menu.h"
#include "keys/commands.h"
#include "keys/help_control.h"
#include "keys/key_help.h"
#include "presenter/presenter_control.h"
#include "presenter/presenter_frame.h"
#include "presenter/presenter_window.h"
#include "quiz/reveal_control.h"
#include "quiz/reveal_names.h"
#include "quiz/round_control.h"
#include "run/on_screen.h"
#include "run/room_move.h"
#include "run/show_runner.h"
#include "run/show_session.h"
#include "windows/guarded.h"
#include "windows/picture_view.h"

namespace {

/// What the host's pane needs of the whole picture during a reveal, at most.
const QSize kHostImageBox(960, 720);

}  // namespace

ShowController::ShowController(QWidget& room, PictureView& area)
    : room_(room), area_(area), screen_(std::make_unique<OnScreen>()) {
    area_.Paint(*screen_);
    session_ = std::make_unique<ShowSession>(room_);
    runner_ = std::make_unique<ShowRunner>(*screen_, area_);
    presenter_ = new PresenterControl(
        room_, area_, runner_->State(), runner_->Worker(), [this] { return PartsNow(); },
        [this] { return session_->Elapsed(); });

    // What the show does reaches the desktop and the presenter view, in this order.
    connect(runner_.get(), &ShowRunner::started, this, [this] { Guarded([this] { session_->Start(); }); });
    connect(runner_.get(), &ShowRunner::ended, this, [this] { Guarded([this] { session_->End(); }); });
    connect(runner_.get(), &ShowRunner::changed, presenter_, &PresenterControl::Refresh);
    connect(runner_.get(), &ShowRunner::news, presenter_, &PresenterControl::Refresh);
    connect(runner_.get(), &ShowRunner::settingsWanted, this, [this] { emit settingsWanted(WindowInUse()); });
    // The presenter view's jump and overview; its thumbnails come from the runner's worker.
    connect(presenter_, &PresenterControl::jumpWanted, this,
            [this](int step) { Guarded([this, step] { runner_->JumpTo(step); }); });
    connect(presenter_, &PresenterControl::thumbnailsWanted, this,
            [this](const std::vector<std::filesystem::path>& paths, QSize box) {
                Guarded([&] { runner_->AskThumbnails(paths, box); });
            });
    connect(runner_.get(), &ShowRunner::thumbnailArrived, presenter_, &PresenterControl::ThumbnailArrived);
    connect(presenter_, &PresenterControl::menuRequested, this, [this](QPoint at) { emit pictureMenuWanted(at); });

    // The quiz round: its corners on the room's picture follow every step, and the presenter
    // sees its countdown and the question.
    round_ = new RoundControl(*screen_, runner_->State(), this);
    connect(runner_.get(), &ShowRunner::changed, round_, &RoundControl::Stepped);
    connect(round_, &RoundControl::changed, presenter_, &PresenterControl::Refresh);
    // Guess the picture: the room sees the stage; the host sees it and the whole picture.
    // The runner tells it each step it draws and sets the cover it answers with the picture.
    reveal_ = new RevealControl(*screen_, area_, runner_->State(), runner_->Worker(), this);
    runner_->SetCovers({[this](const StepPlan& plan) { return reveal_->WithStep(plan); },
                        [this](std::int32_t step, const std::filesystem::path& path, const StageRecipe& recipe,
                               QImage made) { return reveal_->Drawn(step, path, recipe, std::move(made)); }});
    connect(runner_.get(), &ShowRunner::news, reveal_, [this] { Guarded([this] { reveal_->WorkerNews(); }); });
    connect(reveal_, &RevealControl::changed, presenter_, &PresenterControl::Refresh);
    connect(presenter_, &PresenterControl::pointChosen, reveal_,
            [this](QPointF point) { Guarded([&] { reveal_->SetPoint(point); }); });

    // The menu and the keys at a glance follow what the keys and the menu do.
    help_ = std::make_unique<HelpControl>(room_, area_, *presenter_);
    menu_ = std::make_unique<CommandMenu>(room_, *this, [this] { Guarded([this] { Follow(); }); });
    connect(round_, &RoundControl::changed, this, [this] { Guarded([this] { Follow(); }); });
    connect(reveal_, &RevealControl::changed, this, [this] { Guarded([this] { Follow(); }); });
    Follow();

    keys_ = new KeyRouter(
        room_, [this]() -> QWidget* { return presenter_->View(); },
        [this](const QKeyEvent& event, KeyRouter::From from) { return Key(event, from); }, this);
}

ShowController::~ShowController() = default;

Show& ShowController::State() {
    return runner_->State();
}

PictureWorker& ShowController::Worker() {
    return runner_->Worker();
}

bool ShowController::StepPending() const {
    return runner_->StepPending();
}

ScreenSaverInhibitor& ShowController::ScreenSaver() {
    return session_->ScreenSaver();
}

PresenterWindow* ShowController::Presenter() const {
    return presenter_->View();
}

KeyHelp& ShowController::RoomHelp() const {
    return help_->RoomHelp();
}

QMenu& ShowController::QuizMenu() const {
    return menu_->Menu();
}

QWidget& ShowController::WindowInUse() {
    return presenter_->WindowInUse();
}

void ShowController::ShowChanged() {
    runner_->ShowChanged();
}

bool ShowController::ViewInSight() const {
    const PresenterWindow* view = presenter_->View();
    return view != nullptr && view->isVisible();
}

bool ShowController::Key(const QKeyEvent& event, KeyRouter::From from) {
    presenter_->InputFrom(from == KeyRouter::From::View);
    // While the keys at a glance are open, Esc closes them and leaves full screen alone.
    if (event.key() == Qt::Key_Escape && help_->IsOpen() && !event.isAutoRepeat()) {
        help_->Close();
        return true;
    }
    PresenterWindow* view = presenter_->View();
    // What the view has open (a number being typed, the overview) takes its keys first,
    // whichever window they come from.
    if (ViewInSight() && view->TakeOpenKey(event)) return true;
    const CommandRow* row = CommandFor(event);
    if (row == nullptr || row->action == nullptr) return false;
    if (row->reach == Reach::HostScreen && !ViewInSight()) return false;
    bool taken = false;
    Guarded([&] { taken = (this->*row->action)(event.key()); });
    if (!taken) return false;
    // A number half typed is not kept across what the show did meanwhile.
    if (row->action != &CommandActions::TypeDigit && view != nullptr) view->ClearDigits();
    Guarded([this] { Follow(); });
    return true;
}

void ShowController::Pressed() {
    // The step's read starts as the button goes down, when its click will step; the click
    // comes as it comes up.
    Guarded([this] {
        if (MoveFor(screen_->blank() != OnScreen::Blank::None, reveal_->Current(), true) == RoomMove::Step) {
            runner_->PressAhead();
        }
    });
}

void ShowController::Released() {
    Guarded([this] { runner_->DropPressAhead(); });
}

void ShowController::Clicked() {
    presenter_->InputFrom(false);
    Guarded([this] { Move(true); });
}

void ShowController::Move(bool forward) {
    switch (MoveFor(screen_->blank() != OnScreen::Blank::None, reveal_->Current(), forward)) {
    case RoomMove::Unblank:
        // While blank, the room sees nothing of a step: the first press only shows the picture.
        screen_->SetBlank(OnScreen::Blank::None);
        return;
    case RoomMove::Stage:
        reveal_->Take(forward);
        return;
    case RoomMove::Step:
        if (forward) {
            runner_->StepForward();
        } else {
            runner_->Backward();
        }
        return;
    }
}

void ShowController::MenuAsked(QPoint global) {
    presenter_->InputFrom(false);
    emit pictureMenuWanted(global);
}

void ShowController::RoomChanged() {
    help_->RoomChanged(States());
    // With one screen the presenter view makes way for the full-screen picture.
    presenter_->SchedulePlace(PlaceReason::RoomChanged);
}

void ShowController::ScreensChanged(PlaceReason reason) {
    presenter_->SchedulePlace(reason);
}

void ShowController::Close() {
    presenter_->Close();
    runner_->Stop();
    session_->Stop();
}

KeyStates ShowController::States() const {
    KeyStates states;
    states.switches = round_->Switches();
    states.countdown = round_->Timer().StateAt(round_->Now());
    states.lengthSeconds = round_->Timer().Length().count();
    states.fullScreen = room_.isFullScreen();
    states.presenterOpen = ViewInSight();
    states.blankBlack = screen_->blank() == OnScreen::Blank::Black;
    states.blankWhite = screen_->blank() == OnScreen::Blank::White;
    states.revealStage = reveal_->StageName();
    states.revealCovered = reveal_->Current() && !reveal_->Current()->Whole();
    states.revealRound = reveal_->RoundOn();
    states.way = reveal_->Way();
    states.revealWay = RevealWayName(reveal_->Way());
    return states;
}

void ShowController::Follow() {
    const KeyStates states = States();
    menu_->Follow(states);
    help_->Refresh(states);
}

FrameParts ShowController::PartsNow() const {
    FrameParts parts;
    parts.blank = screen_->blank();
    // Composed only for a frame that shows it.
    if (parts.blank == OnScreen::Blank::None) parts.painted = area_.PaintedImage();
    parts.background = area_.palette().window().color();
    parts.nowNote = runner_->ShownNote();
    const CountdownFace face = round_->CountdownNow();
    parts.countdown = face.text;
    parts.countdownIdle = face.idle;
    parts.countdownWarning = face.warning;
    parts.reveal = reveal_->StageName();
    parts.host = reveal_->HostImage(kHostImageBox);
    return parts;
}

bool ShowController::Forward(int) {
    Guarded([this] { Move(true); });
    return true;
}

bool ShowController::Back(int) {
    Guarded([this] { Move(false); });
    return true;
}

bool ShowController::EnterFullScreen(int) {
    // The presenter view holds this screen: the room's picture goes to the other one.
    if (QScreen* other = presenter_->ScreenForFullScreen()) {
        emit fullScreenWanted(other);
    } else if (!room_.isFullScreen()) {
        emit fullScreenWanted(nullptr);
    }
    return true;
}

bool ShowController::ToggleFullScreen(int key) {
    if (!room_.isFullScreen()) return EnterFullScreen(key);
    emit windowedWanted();
    return true;
}

bool ShowController::LeaveFullScreen(int) {
    if (!room_.isFullScreen()) return false;
    emit windowedWanted();
    return true;
}

bool ShowController::BlankBlack(int) {
    runner_->ToggleBlank(PictureView::Blank::Black);
    return true;
}

bool ShowController::BlankWhite(int) {
    runner_->ToggleBlank(PictureView::Blank::White);
    return true;
}

bool ShowController::TogglePresenter(int) {
    const bool helpOpen = help_->IsOpen();
    presenter_->Toggle();
    help_->PresenterToggled(helpOpen, States());
    return true;
}

bool ShowController::OpenMenu(int) {
    QWidget& over = WindowInUse();
    QWidget& centre = &over == &room_ ? static_cast<QWidget&>(area_) : over;
    emit pictureMenuWanted(centre.mapToGlobal(centre.rect().center()));
    return true;
}

bool ShowController::ToggleCountdown(int) {
    round_->ToggleCountdown();
    return true;
}

bool ShowController::CountdownLonger(int) {
    round_->Longer();
    return true;
}

bool ShowController::CountdownShorter(int) {
    round_->Shorter();
    return true;
}

bool ShowController::ToggleEachQuestion(int) {
    round_->SetEachQuestion(!round_->Switches().eachQuestion);
    return true;
}

bool ShowController::ToggleNumbers(int) {
    round_->SetNumbers(!round_->Switches().numbers);
    return true;
}

bool ShowController::ToggleAnswersAtEnd(int) {
    round_->SetAnswersAtEnd(!round_->Switches().answersAtEnd);
    return true;
}

bool ShowController::ToggleReveal(int) {
    reveal_->Toggle();
    return true;
}

bool ShowController::ToggleRevealRound(int) {
    reveal_->SetRound(!reveal_->RoundOn());
    return true;
}

bool ShowController::RevealByZoom(int) {
    reveal_->SetWay(RevealWay::Zoom);
    return true;
}

bool ShowController::RevealByTiles(int) {
    reveal_->SetWay(RevealWay::Tiles);
    return true;
}

bool ShowController::RevealByBlocks(int) {
    reveal_->SetWay(RevealWay::Blocks);
    return true;
}

bool ShowController::RevealByBlur(int) {
    reveal_->SetWay(RevealWay::Blur);
    return true;
}

bool ShowController::OpenOverview(int) {
    presenter_->OpenOverview();
    return true;
}

bool ShowController::TypeDigit(int key) {
    PresenterWindow* view = presenter_->View();
    if (view == nullptr || key < Qt::Key_0 || key > Qt::Key_9) return false;
    view->TypeDigit(key - Qt::Key_0);
    return true;
}

bool ShowController::ToggleKeyHelp(int) {
    return help_->Toggle(States());
}
