#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "windows/error_report.h"
#include "windows/forms.h"

class QAction;
class QCheckBox;
class QListWidget;
class QPushButton;
class PictureView;

/// Writes a solid-colour JPEG with Qt's own writer.
void WriteSolidJpeg(const std::filesystem::path& path, QSize size, QColor colour);

/// The bytes of a solid-colour JPEG.
[[nodiscard]] QByteArray SolidJpegBytes(QSize size, QColor colour);

/// True when the two colours differ by at most `tolerance` in each channel (JPEG is lossy).
[[nodiscard]] bool Near(QColor a, QColor b, int tolerance = 16);

/// Runs the event loop until `done` holds, for at most five seconds; returns whether it
/// held. (Qt's QTRY_ macros give up silently inside a GoogleTest test.)
[[nodiscard]] bool Eventually(const std::function<bool()>& done);

/// Collects every report instead of showing a message box, for the fixture's lifetime.
class ReportRecorder {
public:
    ReportRecorder();
    ~ReportRecorder();
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;
    QStringList reports;

private:
    ErrorReporter previous_;
};

/// The real windows, created as at start-up and shown; reports are recorded.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    [[nodiscard]] TForm1& Form1() { return *forms_.Form1; }
    [[nodiscard]] TForm2& Form2() { return *forms_.Form2; }
    [[nodiscard]] Show& ShowState() { return forms_.Form1->ShowState(); }
    [[nodiscard]] PictureView& Image1();
    [[nodiscard]] QListWidget& ListBox1();
    [[nodiscard]] QPushButton& Button(int number);
    [[nodiscard]] QCheckBox& CheckBox(int number);
    [[nodiscard]] QAction& MenuAction(const char* name);
    [[nodiscard]] QStringList ListedNames();

    /// Presses "フォルダ指定" with the dialog answering `folder` (nothing: cancel).
    void ChooseAndScan(std::optional<std::filesystem::path> folder);
    void Click(QPushButton& button);
    /// Clicks Image1 and waits until the step it started has completed.
    void ClickImage1();
    /// Waits until a step started otherwise (a key) has completed.
    void WaitForStep();
    /// What Image1 shows now.
    [[nodiscard]] QImage Shot();
    [[nodiscard]] QColor WindowColour();

    QTemporaryDir dir_;
    [[nodiscard]] std::filesystem::path Dir() const;

    ReportRecorder recorder_;
    Forms forms_;
};
