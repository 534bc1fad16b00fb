/*
 * Helpers shared by the window tests. Solid-colour JPEGs are written as files or bytes, colours
 * are compared with a tolerance, and waits process events with a time limit. ReportRecorder swaps
 * in an error reporter that collects messages. WindowsTest builds the forms with a seeded order
 * source, then finds their widgets by object name. Its Click, ChooseAndScan and ClickImage1 drive
 * the program the way a user would, waiting for each step to finish.
 */
#include "ui_fixture.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <utility>

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "windows/picture_view.h"

// ASSERT here ends only this helper; the calling test goes on unless it checks for failure.
void WriteSolidJpeg(const std::filesystem::path& path, QSize size, QColor colour) {
    const QByteArray bytes = SolidJpegBytes(size, colour);
    // By the path's bytes: a name that is not UTF-8 would not survive a QString.
    std::ofstream file(path, std::ios::binary);
    // The path is streamed into the message, so a failure names the file.
    ASSERT_TRUE(file.is_open()) << path;
    file.write(bytes.constData(), bytes.size());
    file.close();
    // Checked after close, so a failed flush also fails the test.
    ASSERT_TRUE(file.good()) << path;
}

// Quality 95 keeps the solid colour close to the original, though not exact; that is why
// comparisons use Near.
QByteArray SolidJpegBytes(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes;
}

// Each channel must be within `tolerance`; alpha is ignored.
bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Events keep being processed while waiting, so worker results and signals can arrive. Gives up
// after 5000 ms and returns false.
bool Eventually(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 5000);
}

// The previous reporter returned by SetErrorReporter is kept, so the destructor can put it back.
ReportRecorder::ReportRecorder()
    : previous_(SetErrorReporter([this](const QString& message) { reports.append(message); })) {}

ReportRecorder::~ReportRecorder() {
    SetErrorReporter(std::move(previous_));
}

// The fixed seed 2024 makes every run see the same orders. Each value is in 0 to 9999.
void WindowsTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    // A fixed seed: a failing run can be repeated with the same orders.
    forms_ =
        CreateForms([engine = std::mt19937(2024)]() mutable { return static_cast<std::int32_t>(engine() % 10000); });
    Form1().show();
    // Both forms must be on screen before a test clicks or grabs them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form1()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form2()));
}

// Only Form1 is reset here.
void WindowsTest::TearDown() {
    forms_.Form1.reset();
}

std::filesystem::path WindowsTest::Dir() const {
    return std::filesystem::path(dir_.path().toStdString());
}

// Looked up by object name. A missing widget is recorded as a test failure.
PictureView& WindowsTest::Image1() {
    auto* widget = Form1().findChild<PictureView*>(QStringLiteral("Image1"));
    EXPECT_NE(widget, nullptr);
    return *widget;
}

QListWidget& WindowsTest::ListBox1() {
    auto* widget = Form2().findChild<QListWidget*>(QStringLiteral("ListBox1"));
    EXPECT_NE(widget, nullptr);
    return *widget;
}

QPushButton& WindowsTest::Button(int number) {
    auto* widget = Form2().findChild<QPushButton*>(QStringLiteral("Button%1").arg(number));
    EXPECT_NE(widget, nullptr);
    return *widget;
}

QCheckBox& WindowsTest::CheckBox(int number) {
    auto* widget = Form2().findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(number));
    EXPECT_NE(widget, nullptr);
    return *widget;
}

QAction& WindowsTest::MenuAction(const char* name) {
    auto* action = Form1().findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr);
    return *action;
}

QStringList WindowsTest::ListedNames() {
    QStringList names;
    for (int i = 0; i < ListBox1().count(); ++i) names.append(ListBox1().item(i)->text());
    return names;
}

// Replaces the folder dialog with a fixed answer, where nullopt acts as Cancel, then clicks
// Button1 as a user would.
void WindowsTest::ChooseAndScan(std::optional<std::filesystem::path> folder) {
    Form2().ChooseFolder = [folder](QWidget*) { return folder; };
    Click(Button(1));
}

void WindowsTest::Click(QPushButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton);
}

// Waits after the click, because the step completes later from the event loop.
void WindowsTest::ClickImage1() {
    QTest::mouseClick(&Image1(), Qt::LeftButton);
    WaitForStep();
}

// Waits for the controller's pending step, up to Eventually's limit.
void WindowsTest::WaitForStep() {
    // A step reads its picture on the worker and completes from the event loop.
    EXPECT_TRUE(Eventually([this] { return !Form1().Controller().StepPending(); })) << "the step never completed";
}

// Renders the widget as it paints, so the checks see the drawn pixels.
QImage WindowsTest::Shot() {
    return Image1().grab().toImage();
}

// The colour the area shows where neither a picture nor a card covers it.
QColor WindowsTest::WindowColour() {
    return Image1().palette().window().color();
}
