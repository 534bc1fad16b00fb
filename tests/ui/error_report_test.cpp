/*
 * Tests the error-reporting helpers. ErrorText appends a full stop to a message whose last
 * character's code is above '.'. Guarded stops any exception from a callable and records a report
 * of it. ReportError shows a modal critical message box captioned with the program's name.
 */
#include <stdexcept>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "ui_fixture.h"
#include "windows/error_report.h"
#include "windows/guarded.h"

namespace {

TEST(ErrorText, AppendsAFullStopAfterCharactersAboveIt) {
    struct Case {
        QString message, shown;
    };
    // '-' (0x2D) and '.' itself end a message as it is, while letters, '/', '?' and CJK
    // characters, including the ideographic full stop, get '.' appended; an empty message stays
    // empty.
    const Case cases[] = {
        {QStringLiteral("指定されたパスが見つかりません"), QStringLiteral("指定されたパスが見つかりません.")},
        {QStringLiteral("Broken"), QStringLiteral("Broken.")},
        {QStringLiteral("Done."), QStringLiteral("Done.")},
        {QStringLiteral("Really?"), QStringLiteral("Really?.")},  // '?' is above '.'
        {QStringLiteral("a/"), QStringLiteral("a/.")},            // '/' is one above
        {QStringLiteral("a-"), QStringLiteral("a-")},             // '-' is one below
        {QStringLiteral("壊れています。"), QStringLiteral("壊れています。.")},
        {QString(), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorText(c.message), c.shown) << c.message.toStdString();
}

TEST(Guarded, ReportsEveryKindOfFailureAndStopsIt) {
    ReportRecorder recorder;
    Guarded([] { throw std::runtime_error("画像を読めません"); });
    Guarded([] { throw 42; });
    // A callable that returns normally produces no report, which is why exactly two reports are
    // expected.
    Guarded([] {});
    ASSERT_EQ(recorder.reports.size(), 2);
    EXPECT_EQ(recorder.reports[0], QStringLiteral("画像を読めません."));
    // The text for a non-std exception is only checked to be non-empty.
    EXPECT_FALSE(recorder.reports[1].isEmpty());
}

TEST(ReportError, ShowsACriticalMessageBoxCaptionedWithTheProgramsName) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box is modal: look at it from inside its own event loop, then close it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->done(QMessageBox::Ok);
    });
    // The timer must be started before ReportError, which blocks in the box's modal loop until the
    // poll closes the box with done().
    poll.start(10);
    ReportError(std::runtime_error("読み込みに失敗しました"));
    EXPECT_EQ(title, QStringLiteral("Sorimbel"));
    EXPECT_EQ(text, QStringLiteral("読み込みに失敗しました."));
    EXPECT_EQ(icon, QMessageBox::Critical);
}

}  // namespace
