#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ui_fixture.h"
#include "windows/folder_dialog.h"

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
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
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
    /// The text of a message box the dialog showed over itself after Enter (it is then closed
    /// and the dialog cancelled).
    QString message;
};

/// Closes the first message box that comes up over `dialog`, noting its text, and then cancels
/// the dialog. The watch ends with the dialog.
void AnswerMessage(Seen& seen, QFileDialog* dialog) {
    auto* poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, [poll, &seen, dialog] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll->deleteLater();
        seen.message = box->text();
        box->accept();
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    });
    poll->start(10);
}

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
        // keyClicks knows only Latin-1 keys; a key event carrying the text types any character.
        for (const QChar c : typed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(name, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(name, &release);
        }
        AnswerMessage(seen, dialog);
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

// Names as a zip made on a Japanese Windows machine leaves them: Shift-JIS bytes.
const std::string kQuizSjis = "\x83\x4e\x83\x43\x83\x59";  // クイズ
const std::string kQuestionSjis = "\x96\xe2\x91\xe8";      // 問題

/// Removes a folder by its bytes: QTemporaryDir cannot remove names that are not UTF-8.
struct RemovedAtEnd {
    fs::path path;
    ~RemovedAtEnd() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

/// How Qt shows a path of the system's bytes.
QString Shown(const fs::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

TEST_F(WindowsTest, FolderDialogTakesAFolderWhoseNameIsNotUtf8) {
    const RemovedAtEnd removed{Dir() / kQuizSjis};
    const fs::path quiz = Dir() / kQuizSjis / kQuestionSjis;
    fs::create_directories(quiz);
    WriteSolidJpeg(quiz / "1.jpg", {16, 16}, Qt::red);
    WriteSolidJpeg(quiz / (kQuestionSjis + ".jpg"), {16, 16}, Qt::blue);
    ASSERT_FALSE(fs::exists(QFile::encodeName(Shown(quiz)).toStdString())) << "the name survives a QString";

    Seen seen;
    AnswerDialog(seen, Shown(quiz));
    Click(Button(1));
    ASSERT_TRUE(seen.opened);
    EXPECT_TRUE(seen.message.isEmpty()) << seen.message.toStdString();
    ASSERT_EQ(ShowState().FileList.size(), 2u);
    for (const fs::path& p : ShowState().FileList) EXPECT_EQ(p.parent_path(), quiz);
    EXPECT_EQ(ShowState().FileList[1].filename().native(), kQuestionSjis + ".jpg");
    EXPECT_TRUE(recorder_.reports.isEmpty()) << recorder_.reports.join(QStringLiteral("; ")).toStdString();
}

TEST_F(WindowsTest, FolderDialogRefusesANameThatCouldBeTwoFolders) {
    // Two names that Qt shows alike: each bad byte becomes the same replacement character.
    const RemovedAtEnd one{Dir() / "\x83x"}, two{Dir() / "\x84x"};
    fs::create_directories(Dir() / "\x83x");
    fs::create_directories(Dir() / "\x84x");
    WriteSolidJpeg(Dir() / "\x83x" / "1.jpg", {16, 16}, Qt::red);
    ASSERT_EQ(Shown(Dir() / "\x83x"), Shown(Dir() / "\x84x"));
    ChooseAndScan(Dir() / "\x83x");  // a list to keep
    ASSERT_EQ(ShowState().SlideCount, 1);
    Form2().ChooseFolder = ChooseFolderWithDialog;

    Seen seen;
    AnswerDialog(seen, Shown(Dir() / "\x83x"));
    Click(Button(1));
    ASSERT_TRUE(seen.opened);
    // Qt's own not-found message, and the dialog stays open until cancelled.
    EXPECT_FALSE(seen.message.isEmpty());
    EXPECT_EQ(ShowState().SlideCount, 1);
    EXPECT_TRUE(recorder_.reports.isEmpty());
}

struct ResolveCase {
    const char* what;
    const char* shown;                 // below the test folder, as Qt shows it
    std::optional<std::string> found;  // below the test folder, in bytes
};

void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.what;
}

class ResolveShown : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveShown, FindsTheOneRealEntryForEachComponent) {
    const ResolveCase& c = GetParam();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const fs::path root = QFile::encodeName(tmp.path()).toStdString();
    const RemovedAtEnd removed{root};
    fs::create_directories(root / "plain" / "inner");
    fs::create_directories(root / kQuizSjis / kQuestionSjis);
    fs::create_directories(root / "\x83x");
    fs::create_directories(root / "\x84x");
    std::ofstream(root / "file.jpg") << "x";

    QString shown = QString::fromUtf8(c.shown);
    shown.replace(QStringLiteral("<quiz>"), Shown(kQuizSjis))
        .replace(QStringLiteral("<question>"), Shown(kQuestionSjis));
    shown.replace(QStringLiteral("<x>"), Shown("\x83x"));
    const std::optional<fs::path> got = ResolveShownPath(tmp.path() + shown);
    if (c.found) EXPECT_EQ(got, std::optional<fs::path>(root / *c.found));
    else EXPECT_EQ(got, std::nullopt) << *got;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ResolveShown,
    ::testing::Values(ResolveCase{"AsWritten", "/plain/inner", "plain/inner"},
                      ResolveCase{"NotUtf8Twice", "/<quiz>/<question>", kQuizSjis + "/" + kQuestionSjis},
                      ResolveCase{"DoubledSlash", "//<quiz>//<question>/", kQuizSjis + "/" + kQuestionSjis},
                      ResolveCase{"Missing", "/<quiz>/gone", std::nullopt},
                      ResolveCase{"TwoMatches", "/<x>", std::nullopt},
                      ResolveCase{"ThroughAFile", "/file.jpg/<question>", std::nullopt}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ResolveShownPath, NeedsAnAbsolutePath) {
    EXPECT_EQ(ResolveShownPath(QStringLiteral("relative/path")), std::nullopt);
    EXPECT_EQ(ResolveShownPath(QString()), std::nullopt);
}

}  // namespace
