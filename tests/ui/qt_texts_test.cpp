#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "windows/folder_dialog.h"
#include "windows/qt_texts.h"

namespace {

/// Qt's English texts on the folder dialog, without their accelerators. (The error box's one
/// button stays "OK": Qt's Japanese catalogue keeps it, as Japanese desktops do.)
const QStringList kEnglish = {
    QStringLiteral("Choose"),   QStringLiteral("Open"),       QStringLiteral("Cancel"),
    QStringLiteral("Look in:"), QStringLiteral("Directory:"), QStringLiteral("Files of type:"),
};

bool IsEnglish(QString text) {
    return kEnglish.contains(text.remove(QLatin1Char('&')));
}

/// Runs `look` on the folder dialog from inside its own event loop, then cancels it.
template <typename Look>
void WhenDialogOpens(Look look) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, look] {
        auto* window = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!window) return;
        poll->deleteLater();
        look(*window);
        window->reject();
    });
    poll->start(10);
}

QStringList ButtonTexts(const QWidget& window) {
    QStringList texts;
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (qobject_cast<const QDialogButtonBox*>(button->parentWidget())) texts << button->text();
    return texts;
}

TEST(QtTexts, FolderDialogSpeaksJapanese) {
    QStringList dialogTexts;
    WhenDialogOpens([&](QFileDialog& dialog) {
        dialogTexts = ButtonTexts(dialog);
        for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            if (auto* label = dialog.findChild<QLabel*>(QLatin1String(name))) dialogTexts << label->text();
    });
    EXPECT_FALSE(ChooseFolderWithDialog(nullptr).has_value());

    // Accept and cancel, and three labels.
    ASSERT_GE(dialogTexts.size(), 5) << dialogTexts.join(u'|').toStdString();
    for (const QString& text : dialogTexts) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(IsEnglish(text)) << text.toStdString();
    }
}

TEST(QtTexts, AMissingOrBrokenTranslationIsNoError) {
    QTemporaryDir empty, broken;
    QFile bad(broken.filePath(QStringLiteral("qtbase_ja.qm")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a translation");
    bad.close();
    for (const QTemporaryDir* folder : {&empty, &broken}) EXPECT_FALSE(UseJapaneseQtTexts(folder->path()));
    EXPECT_FALSE(UseJapaneseQtTexts(QStringLiteral("/nonexistent")));
}

}  // namespace
