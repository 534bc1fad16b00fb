#pragma once

#include <memory>

#include <QMainWindow>
#include <QPointer>

#include "picture/picture_worker.h"
#include "show/show.h"
#include "windows/picture_view.h"

class IdleCursor;
class KeyHelp;
class PresenterControl;
class PresenterWindow;
class QAction;
class QCloseEvent;
class QEvent;
class QKeyEvent;
class QMenu;
class QShowEvent;
class RevealControl;
class RoundControl;
class ScreenSaverInhibitor;
class ShowRunner;
class ShowSession;

/// The main window: the picture area the room sees, the menu that brings the settings
/// window back or ends the program, and the picture's own menu. It turns keys and clicks into
/// commands for the show's runner and the presenter view, goes full screen, and keeps the
/// settings window above itself.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    /// The main window with an empty picture area and no show running.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    /// The one show of the run; lives as long as this window.
    [[nodiscard]] Show& ShowState();
    /// The settings window that the menu, the end card and the first show bring up.
    void SetSettingsWindow(QWidget* form2);
    /// Advances the show by one step.
    void SlideShow();
    /// Takes the show back one step.
    void SlideBack();
    /// What hides the cursor over the picture area in fullscreen (tests shorten its time).
    [[nodiscard]] IdleCursor& Cursor() { return *cursor_; }
    /// What keeps the screen from blanking during a show.
    [[nodiscard]] ScreenSaverInhibitor& ScreenSaver();
    /// The presenter's window while it has ever been opened (P), else nullptr.
    [[nodiscard]] PresenterWindow* Presenter() const;
    /// Tells the windows that mirror the show that it changed outside a step (a rescan).
    void ShowChanged();
    /// The worker that reads each step's picture and decodes the next one ahead.
    [[nodiscard]] PictureWorker& Worker();
    /// True while the file of a step is still being read on the worker.
    [[nodiscard]] bool StepPending() const;

    /// The quiz round's switches and countdown.
    [[nodiscard]] RoundControl& Round() { return *round_; }
    [[nodiscard]] RevealControl& Reveals() { return *reveal_; }

    /// The keys at a glance over the picture window (the presenter view has its own).
    [[nodiscard]] KeyHelp& RoomHelp() { return *roomHelp_; }

    /// Acts on a presenter's key (see PresentKeyFor), wherever it was pressed; false when
    /// the key asks for nothing here.
    bool PresentKeyPressed(const QKeyEvent& event);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    /// The presenter's keys: forward, back, fullscreen.
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormShow();
    /// PresentKeyPressed's keys, the keys at a glance aside.
    bool TakePresentKey(const QKeyEvent& event);
    void BuildMenu();
    QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* action);
    /// ツール, the end card: the settings window above the window the user works in.
    void ShowSettings();
    /// F5: full screen, on a screen of its own while the presenter view is open.
    void EnterFullScreen();
    void ToggleFullScreen();
    /// The picture's menu (ツール, 終了) from the menu key, where the keyboard is.
    void OpenPictureMenu();
    /// The picture's submenu of the quiz round's switches and countdown.
    QMenu* BuildQuizMenu();
    /// ? and F1: the keys at a glance in the presenter view while it is in sight, else over
    /// the picture window unless it is full screen (the room would see it); closes it when open.
    /// False when it can be shown nowhere.
    bool ToggleKeyHelp();
    void CloseKeyHelp();
    /// The open keys at a glance, told what the keys did.
    void RefreshKeyHelp();
    [[nodiscard]] bool KeyHelpOpen() const;

    OnScreen* screen_ = nullptr;
    PictureView* image1_ = nullptr;
    IdleCursor* cursor_ = nullptr;
    QPointer<QWidget> form2_;
    bool shownOnce_ = false;
    QMenu* pictureMenu_ = nullptr;
    PresenterControl* presenter_ = nullptr;
    RoundControl* round_ = nullptr;
    RevealControl* reveal_ = nullptr;
    KeyHelp* roomHelp_ = nullptr;
    std::unique_ptr<ShowSession> session_;
    // Last, so that the worker stops calling back before anything else goes.
    std::unique_ptr<ShowRunner> runner_;
};
