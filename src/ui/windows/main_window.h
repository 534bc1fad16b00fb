#pragma once

#include <memory>

#include <QMainWindow>
#include <QPointer>

#include "run/show_controller.h"
#include "show/show.h"
#include "windows/picture_view.h"

class IdleCursor;
class QAction;
class QCloseEvent;
class QEvent;
class QMenu;
class QScreen;
class QShowEvent;

/// The main window: the picture area the room sees, the menu that brings the settings
/// window back or ends the program, and the picture's own menu. It hands its input to the
/// show's controller, goes full screen when asked, and keeps the settings window above
/// itself.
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
    /// What runs the show on this window.
    [[nodiscard]] ShowController& Controller() { return *controller_; }
    /// What hides the cursor over the picture area in fullscreen (tests shorten its time).
    [[nodiscard]] IdleCursor& Cursor() { return *cursor_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormShow();
    void BuildMenu();
    QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* action);
    /// ツール, the end card: the settings window above `over`, the window the user works in.
    void ShowSettings(QWidget& over);
    /// Full screen on `screen` (on its own when null).
    void EnterFullScreen(QScreen* screen);
    void ToggleFullScreen();

    PictureView* image1_ = nullptr;
    IdleCursor* cursor_ = nullptr;
    QPointer<QWidget> form2_;
    bool shownOnce_ = false;
    QMenu* pictureMenu_ = nullptr;
    // Last, so that the show stops before the widgets it draws on go.
    std::unique_ptr<ShowController> controller_;
};
