#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include "display.h"
#include "picture_view.h"
#include "presenter_placement.h"
#include "picture_worker.h"
#include "screen_saver_inhibitor.h"
#include "wayland_idle_inhibitor.h"
#include "show.h"

class IdleCursor;
class PresenterWindow;
class QAction;
class QCloseEvent;
class QMenu;
class QEvent;
class QKeyEvent;
class QShowEvent;

/// The main window: the picture area on which the show runs, and the menu that brings the
/// settings window back or ends the program. Owns the show of this run.
class TForm1 : public QMainWindow, public ShowDisplay {
    Q_OBJECT
public:
    /// The main window with an empty picture area and no show running.
    explicit TForm1(QWidget* parent = nullptr);

    /// The one show of the run; lives as long as this window.
    [[nodiscard]] Show& ShowState() { return show_; }
    /// The settings window that the menu, the end card and the first show bring up.
    void SetSettingsWindow(QWidget* form2);
    /// Advances the show by one step.
    void SlideShow();
    /// Takes the show back one step.
    void SlideBack();
    /// What hides the cursor over the picture area in fullscreen (tests shorten its time).
    [[nodiscard]] IdleCursor& Cursor() { return *cursor_; }
    /// What keeps the screen from blanking during a show.
    [[nodiscard]] ScreenSaverInhibitor& ScreenSaver() { return screenSaver_; }
    /// The same for Wayland compositors that have no screen-saver service.
    [[nodiscard]] WaylandIdleInhibitor& IdleInhibitor() { return *idleInhibitor_; }
    /// The presenter's window while it has ever been opened (P), else nullptr.
    [[nodiscard]] PresenterWindow* Presenter() const { return presenter_; }
    /// Tells the windows that mirror the show that it changed outside a step (a rescan).
    void ShowChanged();
    /// The worker that decodes the next step's picture ahead.
    [[nodiscard]] PictureWorker& Prefetch() { return prefetch_; }
    /// True while the file of a step is still being read on the worker: the area keeps what
    /// it shows, and further steps are ignored until the step completes.
    [[nodiscard]] bool StepPending() const { return pendingStep_.has_value(); }

    /// Acts on a presenter's key (see PresentKeyFor), wherever it was pressed; false when
    /// the key asks for nothing here.
    bool PresentKeyPressed(const QKeyEvent& event);

    // What the stepper draws with (see ShowDisplay).
    void DrawCard(const std::u16string& text) override;
    void LoadPicture(const std::filesystem::path& path) override;
    void ClearPicture() override;
    void ShowSettings() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    /// The presenter's keys: forward, back, fullscreen.
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void Image1Click();
    void ToolClick();
    void BuildMenu();
    QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* action);
    void BringSettingsForward();
    /// Follows a step: `started` when it drew the start card of a new show.
    void FollowShow(bool started);
    void TogglePresenter();
    /// Puts the presenter view, while it is open, where the room cannot see it; from the
    /// event loop, once the screens and the window's state have settled.
    void SchedulePresenterPlace(PlaceReason reason);
    void PlacePresenter(PlaceReason reason);
    [[nodiscard]] ScreenSituation Screens() const;
    /// F5: full screen, on a screen of its own while the presenter view is open.
    void EnterFullScreen();
    /// Shows the presenter what the show is at now, when its window is open.
    void RefreshPresenter();
    [[nodiscard]] std::chrono::milliseconds Elapsed() const;
    void ToggleFullScreen();
    /// The picture's menu (ツール, 終了) from the menu key, where the keyboard is.
    void OpenPictureMenu();
    /// The presenter view while the user works in it (the last key or menu came from it),
    /// else this window.
    [[nodiscard]] QWidget& WindowInUse();
    /// Blanks the area with `blank`, or shows the picture again when it is already so.
    void ToggleBlank(PictureView::Blank blank);
    /// Shows the picture again if the area is blank; returns whether it was.
    bool Unblank();
    /// Has the next step's picture decoded ahead, or drops what was asked when none comes.
    void SchedulePrefetch();
    void StartPrefetch();
    /// Has the picture on screen decoded larger on the worker, the area having outgrown it.
    void DecodeShownLarger();
    /// The worker's news, on this window's thread.
    Q_INVOKABLE void OnPrefetchFinished();
    /// On the worker's news: completes a pending step; hands a larger decode of the picture
    /// on screen to the area.
    void PrefetchFinished();
    /// Has the worker read the picture of the step that goes `forward` or back; the step is
    /// taken when it comes.
    void BeginStep(bool forward, const std::filesystem::path& path);
    /// Runs the pending step if the worker's load for it is in.
    void CompleteStepIfLoaded();
    /// Has the worker read the next step's picture as the button goes down on the picture,
    /// so that the click it ends in steps at once.
    void LoadBeforeClick();
    /// Gives up a load started at the press that no step took when the button came up.
    void DropEarlyLoad();
    /// Moves the show one step forward or back, the step's picture (if any) at hand.
    void RunStep(bool forward);
    /// True while a step is pending for the show as it stands; one that the show has left
    /// behind (a new show, a rescan) is given up.
    bool StepStillPending();
    /// Has the next step's picture decoded again when the area's size or pixel ratio is no
    /// longer the one it was asked for at.
    void FollowArea();
    /// Follows an area change still waiting for its resize to settle, before a step.
    void SettleArea();

    Show show_;
    PictureView* image1_ = nullptr;
    IdleCursor* cursor_ = nullptr;
    QPointer<QWidget> form2_;
    bool shownOnce_ = false;
    // The file of the picture on screen (empty for a card or nothing), and whether the
    // worker is decoding it larger.
    std::filesystem::path shownPath_;
    bool refitPending_ = false;
    // The area and pixel ratio the next step's picture was last asked for at; the timer
    // gathers the changes of one resize into one new request.
    QSize prefetchArea_;
    qreal prefetchRatio_ = 0;
    QTimer areaSettling_;
    // Held from the start card to the end card.
    ScreenSaverInhibitor screenSaver_;
    WaylandIdleInhibitor* idleInhibitor_ = nullptr;
    PresenterWindow* presenter_ = nullptr;
    QMenu* pictureMenu_ = nullptr;
    bool inputFromView_ = false;
    // P opened the presenter view: it shows wherever the room cannot see it, and nowhere
    // while no such place exists.
    bool presenterOpen_ = false;
    bool placeScheduled_ = false;
    PlaceReason placeReason_ = PlaceReason::Opened;
    QMetaObject::Connection mirroring_;
    // Runs from the start card; at the end card the show's length is kept.
    QElapsedTimer sinceStart_;
    std::optional<std::chrono::milliseconds> showLength_;
    // The step whose picture the worker is reading, and the load it came to.
    struct PendingStep {
        bool forward = true;
        std::int32_t pos = 0;
        std::filesystem::path path;
        friend bool operator==(const PendingStep&, const PendingStep&) = default;
    };
    std::optional<PendingStep> pendingStep_;
    // The load started at a press, for the step the click would make at this area's size.
    struct EarlyLoad {
        PendingStep step;
        QSize area;
        qreal ratio = 1;
    };
    std::optional<EarlyLoad> earlyLoad_;
    std::optional<PictureWorker::StepLoad> stepLoad_;
    // Last, so that its worker stops calling back before anything else goes.
    PictureWorker prefetch_;
};
