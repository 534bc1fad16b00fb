#pragma once

#include <chrono>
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
#include "prefetcher.h"
#include "screen_saver_inhibitor.h"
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
    /// The presenter's window while it has ever been opened (P), else nullptr.
    [[nodiscard]] PresenterWindow* Presenter() const { return presenter_; }
    /// Tells the windows that mirror the show that it changed outside a step (a rescan).
    void ShowChanged();
    /// The worker that decodes the next step's picture ahead.
    [[nodiscard]] Prefetcher& Prefetch() { return prefetch_; }

    /// Acts on a presenter's key (see PresentKeyFor), wherever it was pressed; false when
    /// the key asks for nothing here.
    bool PresentKeyPressed(const QKeyEvent& event);

    // What the stepper draws with (see ShowDisplay).
    void DrawCard(const std::u16string& text) override;
    void LoadPicture(const std::filesystem::path& path) override;
    void ClearPicture() override;
    void ShowSettings() override;

signals:
    /// The worker has finished a decode; emitted on the worker's thread.
    void decodedAhead();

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
    void AddMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* action);
    void BringSettingsForward();
    /// Follows a step: `started` when it drew the start card of a new show.
    void FollowShow(bool started);
    void TogglePresenter();
    /// Shows the presenter what the show is at now, when its window is open.
    void RefreshPresenter();
    [[nodiscard]] std::chrono::milliseconds Elapsed() const;
    void ToggleFullScreen();
    /// Blanks the area with `blank`, or shows the picture again when it is already so.
    void ToggleBlank(PictureView::Blank blank);
    /// Shows the picture again if the area is blank; returns whether it was.
    bool Unblank();
    /// Has the next step's picture decoded ahead, or drops what was asked when none comes.
    void SchedulePrefetch();
    void StartPrefetch();
    /// Has the picture on screen decoded larger on the worker, the area having outgrown it.
    void DecodeShownLarger();
    /// On the worker's news: hands a larger decode of the picture on screen to the area.
    void PrefetchFinished();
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
    PresenterWindow* presenter_ = nullptr;
    QMetaObject::Connection mirroring_;
    // Runs from the start card; at the end card the show's length is kept.
    QElapsedTimer sinceStart_;
    std::optional<std::chrono::milliseconds> showLength_;
    // Last, so that its worker is joined before anything it was asked about goes.
    Prefetcher prefetch_;
};
