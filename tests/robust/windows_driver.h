#pragma once

#include <filesystem>
#include <functional>
#include <utility>

#include <QColor>
#include <QImage>
#include <QStringList>

#include "windows/error_report.h"
#include "windows/forms.h"

class PictureView;
class QListWidget;
class QPushButton;

/// The program's real windows, created as at start-up and shown offscreen, driven the way a
/// person would: the folder dialog answers with a chosen path and error reports are recorded
/// instead of opening message boxes.
class WindowsDriver {
public:
    /// Orders come from a fixed-seed generator, so a failing run repeats exactly.
    explicit WindowsDriver(unsigned seed = 2024);
    ~WindowsDriver();
    WindowsDriver(const WindowsDriver&) = delete;
    WindowsDriver& operator=(const WindowsDriver&) = delete;

    [[nodiscard]] TForm1& Form1() { return *forms_.Form1; }
    [[nodiscard]] TForm2& Form2() { return *forms_.Form2; }
    [[nodiscard]] Show& Model() { return forms_.Form1->ShowState(); }
    [[nodiscard]] PictureView& Image1();
    [[nodiscard]] QListWidget& ListBox1();
    [[nodiscard]] QStringList ListedNames();

    /// Presses "フォルダ指定"; the dialog answers `folder`, after running `before_scan`.
    void Scan(const std::filesystem::path& folder, const std::function<void()>& before_scan = {});
    /// Brings the settings window up if needed, sets the two options and presses "▼".
    void Start(bool answers = false, bool title = false);
    /// Selects row `row` of ListBox1 and presses "↑" (delta -1) or "↓" (delta +1).
    void Move(int row, int delta);
    /// Clicks Image1, waits for the step to complete, then lets it paint and delivers what the
    /// paint queued.
    void ClickImage1();
    /// Waits until the step under way, if any, has completed.
    void WaitForStep();
    /// Image1 painted afresh.
    [[nodiscard]] QImage Shot();
    /// The colour Image1 shows where it has no picture.
    [[nodiscard]] QColor WindowColour();

    /// Every error report so far, as the user would have read it.
    [[nodiscard]] const QStringList& Reports() const { return reports_; }
    /// The reports so far, forgotten here (a long run need not keep them all).
    [[nodiscard]] QStringList TakeReports() { return std::exchange(reports_, {}); }

private:
    QPushButton& Button(int number);
    void Settle();

    QStringList reports_;
    ErrorReporter previousReporter_;
    Forms forms_;
};
