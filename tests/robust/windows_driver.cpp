/*
 * Drives the program's two forms through Qt Test. It looks widgets up by object name, clicks
 * buttons, checkboxes and the picture, and after each action waits for the step and pumps the
 * event loop. The constructor installs a reporter that appends to reports_. The destructor
 * destroys Form1 before putting the previous reporter back, so anything Form1 reports while being
 * destroyed still lands in reports_.
 */
#include "windows_driver.h"

#include <cstdint>
#include <random>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "windows/picture_view.h"

namespace {

// Aborts the run through qFatal when no child has that name, so callers always get a usable
// reference.
template <class W>
W& Named(QObject& parent, const QString& name) {
    W* widget = parent.findChild<W*>(name);
    if (widget == nullptr) qFatal("no widget named %s", qPrintable(name));
    return *widget;
}

}  // namespace

// Members are built in declaration order: reports_, then the reporter swap, then the forms. The
// recording reporter is therefore in place before any form exists. The order source hands out
// numbers from 0 to 9999 from an mt19937 owned by the lambda.
WindowsDriver::WindowsDriver(unsigned seed)
    : previousReporter_(SetErrorReporter([this](const QString& message) { reports_.append(message); })),
      forms_(CreateForms(
          [engine = std::mt19937(seed)]() mutable { return static_cast<std::int32_t>(engine() % 10000); })) {
    Form1().show();
    // Both windows must be exposed before any click, or the run aborts.
    if (!QTest::qWaitForWindowExposed(&Form1()) || !QTest::qWaitForWindowExposed(&Form2()))
        qFatal("the windows did not come up");
}

WindowsDriver::~WindowsDriver() {
    forms_.Form1.reset();
    SetErrorReporter(std::move(previousReporter_));
}

PictureView& WindowsDriver::Image1() {
    return Named<PictureView>(Form1(), QStringLiteral("Image1"));
}

QListWidget& WindowsDriver::ListBox1() {
    return Named<QListWidget>(Form2(), QStringLiteral("ListBox1"));
}

QPushButton& WindowsDriver::Button(int number) {
    return Named<QPushButton>(Form2(), QStringLiteral("Button%1").arg(number));
}

QStringList WindowsDriver::ListedNames() {
    QStringList names;
    for (int i = 0; i < ListBox1().count(); ++i) names.append(ListBox1().item(i)->text());
    return names;
}

void WindowsDriver::Scan(const std::filesystem::path& folder, const std::function<void()>& before_scan) {
    // Each Scan replaces the folder dialog hook, copying folder and before_scan into it.
    Form2().ChooseFolder = [folder, before_scan](QWidget*) -> std::optional<std::filesystem::path> {
        if (before_scan) before_scan();
        return folder;
    };
    QTest::mouseClick(&Button(1), Qt::LeftButton);
    Settle();
}

void WindowsDriver::Start(bool answers, bool title) {
    // The checkboxes and buttons live on Form2, so Action1 on Form1 brings Form2 up when it is
    // hidden.
    if (!Form2().isVisible()) Named<QAction>(Form1(), QStringLiteral("Action1")).trigger();
    auto set = [](QCheckBox& box, bool on) {
        // A click toggles the box, so it is clicked only when its state differs.
        if (box.isChecked() != on) QTest::mouseClick(&box, Qt::LeftButton);
    };
    set(Named<QCheckBox>(Form2(), QStringLiteral("CheckBox1")), answers);
    set(Named<QCheckBox>(Form2(), QStringLiteral("CheckBox2")), title);
    QTest::mouseClick(&Button(2), Qt::LeftButton);
    Settle();
}

void WindowsDriver::Move(int row, int delta) {
    if (!Form2().isVisible()) Named<QAction>(Form1(), QStringLiteral("Action1")).trigger();
    ListBox1().setCurrentRow(row);
    // A negative delta presses Button3; any other delta, zero included, presses Button4.
    QTest::mouseClick(&Button(delta < 0 ? 3 : 4), Qt::LeftButton);
    Settle();
}

void WindowsDriver::ClickImage1() {
    QTest::mouseClick(&Image1(), Qt::LeftButton);
    WaitForStep();
    Settle();
}

// Gives up with qFatal after 20 seconds without completion.
void WindowsDriver::WaitForStep() {
    // A step reads its picture on the worker and completes from the event loop.
    if (!QTest::qWaitFor([this] { return !Form1().Controller().StepPending(); }, 20000))
        qFatal("a step never completed");
}

QImage WindowsDriver::Shot() {
    QImage shot = Image1().grab().toImage();
    // Settling after the grab delivers whatever that paint queued, such as a draw failure report.
    Settle();
    return shot;
}

QColor WindowsDriver::WindowColour() {
    return Image1().palette().window().color();
}

void WindowsDriver::Settle() {
    // A picture is decoded when it is painted, and a failed draw is reported from the event
    // loop after the paint: paint now, then deliver what the paint queued.
    Image1().repaint();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}
