#pragma once

#include <memory>

#include <QObject>
#include <QPoint>

#include "keys/command_actions.h"
#include "keys/key_router.h"
#include "keys/key_states.h"
#include "picture/picture_worker.h"
#include "presenter/presenter_placement.h"

class CommandMenu;
class HelpControl;
class KeyHelp;
class OnScreen;
class PictureView;
class PictureWorker;
class PresenterControl;
class PresenterWindow;
struct FrameParts;
class QKeyEvent;
class QMenu;
class QScreen;
class QWidget;
class RevealControl;
class RoundControl;
class ScreenSaverInhibitor;
class ShowRunner;
class ShowSession;
struct Show;

/// Runs the show on the picture window: owns the rooms (the runner, the session, the
/// presenter view, the quiz round, the reveals, the keys at a glance), wires them, and is
/// where every command arrives, from a key in either window or from a menu. It is no window:
/// what the picture window itself must do (full screen, its menu, the settings window) it
/// asks by its signals.
class ShowController : public QObject, public CommandActions {
    Q_OBJECT
public:
    /// For the picture window `room` and its picture area `area`, which paints the picture on
    /// screen this owns; goes before them.
    ShowController(QWidget& room, PictureView& area);
    ~ShowController() override;

    /// The one show of the run.
    [[nodiscard]] Show& State();
    [[nodiscard]] ShowRunner& Runner() { return *runner_; }
    /// The picture on screen in the room.
    [[nodiscard]] OnScreen& Screen() { return *screen_; }
    [[nodiscard]] PictureWorker& Worker();
    /// True while the file of a step is still being read on the worker.
    [[nodiscard]] bool StepPending() const;
    [[nodiscard]] ScreenSaverInhibitor& ScreenSaver();
    /// The presenter's window while it has ever been opened (P), else nullptr.
    [[nodiscard]] PresenterWindow* Presenter() const;
    [[nodiscard]] RoundControl& Round() { return *round_; }
    [[nodiscard]] RevealControl& Reveals() { return *reveal_; }
    /// The keys at a glance over the picture window (the presenter view has its own).
    [[nodiscard]] KeyHelp& RoomHelp() const;
    /// The picture's submenu クイズ, made from the table of commands.
    [[nodiscard]] QMenu& QuizMenu() const;
    /// What the menu's items and the keys at a glance tell now.
    [[nodiscard]] KeyStates States() const;
    /// The window the presenter works in: the view when the last input came from it.
    [[nodiscard]] QWidget& WindowInUse();

    /// Tells the windows that mirror the show that it changed outside a step (a rescan).
    void ShowChanged();

    // What the picture window hands on.
    /// A key pressed in the picture window or the presenter view; false when no command took it.
    bool Key(const QKeyEvent& event, KeyRouter::From from);
    /// The picture area's button went down, came up, or made a click.
    void Pressed();
    void Released();
    void Clicked();
    /// The right button on the picture asks for the picture's menu at `global`.
    void MenuAsked(QPoint global);
    /// The picture window went full screen or came back.
    void RoomChanged();
    /// The screens or the picture window's screen changed.
    void ScreensChanged(PlaceReason reason);
    /// The program is closing.
    void Close();

    // The commands (see CommandActions).
    bool Forward(int key) override;
    bool Back(int key) override;
    bool EnterFullScreen(int key) override;
    bool ToggleFullScreen(int key) override;
    bool LeaveFullScreen(int key) override;
    bool BlankBlack(int key) override;
    bool BlankWhite(int key) override;
    bool TogglePresenter(int key) override;
    bool OpenMenu(int key) override;
    bool ToggleCountdown(int key) override;
    bool CountdownLonger(int key) override;
    bool CountdownShorter(int key) override;
    bool ToggleEachQuestion(int key) override;
    bool ToggleNumbers(int key) override;
    bool ToggleAnswersAtEnd(int key) override;
    bool ToggleReveal(int key) override;
    bool ToggleRevealRound(int key) override;
    bool RevealByZoom(int key) override;
    bool RevealByTiles(int key) override;
    bool RevealByBlocks(int key) override;
    bool RevealByBlur(int key) override;
    bool OpenOverview(int key) override;
    bool TypeDigit(int key) override;
    bool ToggleKeyHelp(int key) override;

signals:
    /// The picture window is to go full screen on `screen`, or on its own when null.
    void fullScreenWanted(QScreen* screen);
    /// The picture window is to leave full screen.
    void windowedWanted();
    /// The settings window is wanted over `over`, the window the user works in.
    void settingsWanted(QWidget& over);
    /// The picture's menu is wanted at `global`.
    void pictureMenuWanted(QPoint global);

private:
    /// The menu and the keys at a glance tell the states now.
    void Follow();
    /// What the presenter's frame shows of the rooms now.
    [[nodiscard]] FrameParts PartsNow() const;
    /// A forward or back command (a click, a key): a blank is lifted first, else the reveal's
    /// stage moves, else the show steps.
    void Move(bool forward);
    [[nodiscard]] bool ViewInSight() const;

    QWidget& room_;
    PictureView& area_;
    // First, so that everything that writes to it goes before it.
    std::unique_ptr<OnScreen> screen_;
    std::unique_ptr<ShowSession> session_;
    PresenterControl* presenter_ = nullptr;
    RoundControl* round_ = nullptr;
    RevealControl* reveal_ = nullptr;
    std::unique_ptr<HelpControl> help_;
    std::unique_ptr<CommandMenu> menu_;
    KeyRouter* keys_ = nullptr;
    // Last, so that the worker stops calling back before anything else goes.
    std::unique_ptr<ShowRunner> runner_;
};
