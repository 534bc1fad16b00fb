#include <filesystem>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ui_fixture.h"

namespace fs = std::filesystem;

namespace {

/// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

/// What the dialog looked like when it opened.
struct Seen {
    bool opened = false;
    QString title, directory, typedName;
    bool directoriesOnly = false, readOnly = false, newFolderVisible = true, appModal = false;
};

/// Waits for the folder dialog inside its own event loop, notes its set-up, then either
/// types `typed` into its file-name field and presses Enter, or cancels (empty `typed`).
void AnswerDialog(Seen& seen, const QString& typed) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, &seen, typed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll->deleteLater();
        seen.opened = true;
        seen.title = dialog->windowTitle();
        seen.directory = dialog->directory().absolutePath();
        seen.directoriesOnly =
            dialog->fileMode() == QFileDialog::Directory && dialog->testOption(QFileDialog::ShowDirsOnly);
        seen.readOnly = dialog->testOption(QFileDialog::ReadOnly);
        seen.appModal = dialog->windowModality() == Qt::ApplicationModal;
        if (auto* button = dialog->findChild<QToolButton*>(QStringLiteral("newFolderButton")))
            seen.newFolderVisible = button->isVisible();
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name || typed.isEmpty()) {
            dialog->reject();
            return;
        }
        seen.typedName = name->text();
        // Typed as a person would: into the focused field of the active dialog (without
        // focus the dialog rewrites the field from its list's selection).
        dialog->activateWindow();
        name->setFocus();
        if (!QTest::qWaitFor([name] { return name->hasFocus(); })) {
            dialog->reject();
            return;
        }
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll->start(10);
}

TEST_F(WindowsTest, FolderDialogOpensAtTheDesktopAndTakesATypedFolder) {
    const fs::path home = Dir() / "home";
    fs::create_directories(home / "Desktop");
    const fs::path quiz = Dir() / "quiz";
    fs::create_directories(quiz);
    WriteSolidJpeg(quiz / "1.jpg", {16, 16}, Qt::red);
    WriteSolidJpeg(quiz / "2.jpg", {16, 16}, Qt::blue);
    const ScopedEnv homeEnv("HOME", QByteArray::fromStdString(home.string()));
    const ScopedEnv configEnv("XDG_CONFIG_HOME", QByteArray::fromStdString((home / ".config").string()));

    Seen seen;
    AnswerDialog(seen, QString::fromStdString(quiz.string()));
    Click(Button(1));
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.title, QStringLiteral("検索フォルダ指定"));
    EXPECT_EQ(fs::path(seen.directory.toStdString()), home / "Desktop");
    EXPECT_TRUE(seen.typedName.isEmpty());
    EXPECT_TRUE(seen.directoriesOnly);
    EXPECT_TRUE(seen.readOnly);
    EXPECT_FALSE(seen.newFolderVisible);
    EXPECT_TRUE(seen.appModal);
    EXPECT_EQ(ListBox1().count(), 2);
    EXPECT_EQ(ShowState().SlideCount, 2);

    // Without a desktop folder it opens at home; cancelling keeps the list.
    fs::remove(home / "Desktop");
    Seen cancelled;
    AnswerDialog(cancelled, {});
    Click(Button(1));
    ASSERT_TRUE(cancelled.opened);
    EXPECT_EQ(fs::path(cancelled.directory.toStdString()), home);
    EXPECT_EQ(ListBox1().count(), 2);

    // Nothing of the dialog is kept for the next run.
    EXPECT_FALSE(fs::exists(home / ".config" / "QtProject.conf"));
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

}  // namespace
