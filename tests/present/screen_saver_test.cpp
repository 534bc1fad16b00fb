/*
 * Checks that the desktop screen saver is inhibited exactly while a show runs, against the StandIn
 * process on a private D-Bus session bus. PrivateBus starts dbus-daemon once per run and points
 * DBUS_SESSION_BUS_ADDRESS at it before the first session connection. Each test that needs the
 * service starts a StandIn, whose stdout lines Calls() gathers as Inhibit and UnInhibit records
 * with cookies counting up from 41. The tests follow those cookies through starts, end cards,
 * restarts and closing, and drive ScreenSaverInhibitor directly as well.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include "desktop/screen_saver_inhibitor.h"
#include "ui_fixture.h"
#include "windows/main_window.h"

namespace {

/// A private session bus for the whole run, so no test touches the desktop's own.
class PrivateBus : public ::testing::Environment {
public:
    void SetUp() override {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted()) << "dbus-daemon is not installed";
        QString address;
        // --print-address=1 writes the address to stdout; lines are read until one is non-empty,
        // each wait allowing up to 10 s.
        while (address.isEmpty() && daemon_.waitForReadyRead(10000))
            address = QString::fromUtf8(daemon_.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty()) << "dbus-daemon gave no address";
        // Before anything in this process connects to the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        // Fails the environment if the session connection cannot reach the new daemon.
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
    void TearDown() override {
        daemon_.terminate();
        daemon_.waitForFinished();
    }

private:
    QProcess daemon_;
};

// Registered during static initialisation, so gtest runs SetUp before the first test and TearDown
// after the last; gtest owns the environment.
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

/// The stand-in screen saver, started on the private bus; its calls, one per line.
class StandIn {
public:
    // Waits up to 10 s for the first line and expects "ready", which the process prints only after
    // registering on the bus, so later calls find the service.
    StandIn() {
        process_.start(QStringLiteral(STANDIN_PATH), QStringList());
        EXPECT_TRUE(process_.waitForReadyRead(10000));
        EXPECT_EQ(process_.readLine().trimmed(), "ready");
    }
    ~StandIn() {
        // Killing the process drops its bus name, so the next test starts without the service.
        process_.kill();
        process_.waitForFinished();
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    // Appends only complete lines and keeps earlier ones, so each call returns the whole history
    // so far.
    [[nodiscard]] QStringList Calls() {
        while (process_.canReadLine()) calls_.append(QString::fromUtf8(process_.readLine()).trimmed());
        return calls_;
    }

private:
    QProcess process_;
    QStringList calls_;
};

QString Inhibited(int cookie) {
    // The Inhibit line expected for the program's name and the show's reason, with the given
    // cookie.
    return QStringLiteral("Inhibit Sorimbel|スライドショーを上映中 -> %1").arg(cookie);
}
QString Released(int cookie) {
    return QStringLiteral("UnInhibit %1").arg(cookie);
}

class ScreenSaverTest : public WindowsTest {
protected:
    void PrepareShow() {
        WriteSolidJpeg(Dir() / "p0.jpg", {60, 80}, Qt::red);
        WriteSolidJpeg(Dir() / "p1.jpg", {60, 80}, Qt::blue);
        ChooseAndScan(Dir());
    }
    void RunToTheEndCard() {
        while (ShowState().ShowRunning) ClickImage1();
    }
};

// The first show holds cookie 41 from its start and releases it when the third click ends the
// show. The second show holds 42; Action1 followed by Button(2) releases 42 and holds 43, which is
// why five calls are awaited. Steps and going back add none, and closing Form1 releases 43: six
// calls in all.
TEST_F(ScreenSaverTest, HeldFromTheStartCardToTheEndCardAndAfreshOnEachStart) {
    StandIn stand_in;
    PrepareShow();
    Click(Button(2));
    // Granted turns true only once the answer has arrived, so the test waits for it.
    ASSERT_TRUE(Eventually([&] { return Form1().Controller().ScreenSaver().Granted(); }));
    EXPECT_EQ(stand_in.Calls(), QStringList{Inhibited(41)});
    ClickImage1();
    ClickImage1();
    ASSERT_TRUE(ShowState().ShowRunning);
    ClickImage1();
    ASSERT_FALSE(ShowState().ShowRunning);
    EXPECT_FALSE(Form1().Controller().ScreenSaver().Granted());
    ASSERT_TRUE(Eventually([&] { return stand_in.Calls().size() == 2; }));
    EXPECT_EQ(stand_in.Calls(), (QStringList{Inhibited(41), Released(41)}));

    // A new show, then a restart in the middle of it from the menu's 設定.
    Click(Button(2));
    ASSERT_TRUE(Eventually([&] { return Form1().Controller().ScreenSaver().Granted(); }));
    ClickImage1();
    MenuAction("Action1").trigger();
    Click(Button(2));
    ASSERT_TRUE(
        Eventually([&] { return stand_in.Calls().size() == 5 && Form1().Controller().ScreenSaver().Granted(); }));
    // Steps and going back ask nothing of the session.
    ClickImage1();
    QTest::keyClick(&Form1(), Qt::Key_Left);
    WaitForStep();

    // Leaving the program lets the screen blank again.
    Form1().close();
    EXPECT_FALSE(Form1().Controller().ScreenSaver().Granted());
    ASSERT_TRUE(Eventually([&] { return stand_in.Calls().size() == 6; }));
    EXPECT_EQ(stand_in.Calls(),
              (QStringList{Inhibited(41), Released(41), Inhibited(42), Released(42), Inhibited(43), Released(43)}));
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

// No StandIn runs here, so no service answers Inhibit. The show still reaches SlidePos 2, and
// after 100 ms there is no grant and the fixture's recorder_ holds no reports.
TEST_F(ScreenSaverTest, WithoutTheServiceTheShowRunsAndNothingIsSaid) {
    PrepareShow();
    Click(Button(2));
    RunToTheEndCard();
    EXPECT_EQ(ShowState().SlidePos, 2);
    QTest::qWait(100);
    EXPECT_FALSE(Form1().Controller().ScreenSaver().Granted());
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

// Hold then Release before the answer still ends in UnInhibit 41, so a cookie that arrives after
// the release is given back. Two Holds make a single call, 42. Release, then Hold and destruction
// at the brace, still release 42 and then 43: six calls in all.
TEST(ScreenSaverInhibitor, ReleasedOrGoneBeforeTheAnswerStillLetsTheScreenBlank) {
    StandIn stand_in;
    {
        ScreenSaverInhibitor inhibitor(QDBusConnection::sessionBus(), QStringLiteral("r"));
        inhibitor.Hold();
        inhibitor.Release();
        ASSERT_TRUE(Eventually([&] { return stand_in.Calls().size() == 2; }));
        EXPECT_EQ(stand_in.Calls(), (QStringList{QStringLiteral("Inhibit Sorimbel|r -> 41"), Released(41)}));
        EXPECT_FALSE(inhibitor.Granted());
        // Asked twice, asked once.
        inhibitor.Hold();
        inhibitor.Hold();
        ASSERT_TRUE(Eventually([&] { return inhibitor.Granted(); }));
        // Gone while the next answer is on its way.
        inhibitor.Release();
        inhibitor.Hold();
    }
    ASSERT_TRUE(Eventually([&] { return stand_in.Calls().size() == 6; }));
    EXPECT_EQ(stand_in.Calls(), (QStringList{QStringLiteral("Inhibit Sorimbel|r -> 41"), Released(41),
                                             QStringLiteral("Inhibit Sorimbel|r -> 42"), Released(42),
                                             QStringLiteral("Inhibit Sorimbel|r -> 43"), Released(43)}));
}

TEST(ScreenSaverInhibitor, WithoutABusDoesNothing) {
    // An address with no bus behind it gives a disconnected connection; Hold, Release and
    // ReleaseNow must then return without any grant.
    const QDBusConnection nowhere =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere"));
    ASSERT_FALSE(nowhere.isConnected());
    ScreenSaverInhibitor inhibitor(nowhere, QStringLiteral("r"));
    inhibitor.Hold();
    QCoreApplication::processEvents();
    EXPECT_FALSE(inhibitor.Granted());
    inhibitor.Release();
    inhibitor.ReleaseNow();
    // Removes the named connection, so it does not outlive the test.
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

}  // namespace
