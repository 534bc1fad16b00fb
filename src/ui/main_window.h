#pragma once

#include <filesystem>
#include <string>

#include <QMainWindow>
#include <QPointer>

#include "display.h"
#include "show.h"

class QAction;
class QCloseEvent;
class QMenu;
class QShowEvent;
class PictureView;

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

    // What the stepper draws with (see ShowDisplay).
    void DrawCard(const std::u16string& text) override;
    void LoadPicture(const std::filesystem::path& path) override;
    void ClearPicture() override;
    void ShowSettings() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void Image1Click();
    void ToolClick();
    void BuildMenu();
    void AddMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* action);
    void BringSettingsForward();

    Show show_;
    PictureView* image1_ = nullptr;
    QPointer<QWidget> form2_;
    bool shownOnce_ = false;
};
