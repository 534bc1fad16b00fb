#include "windows/settings_window.h"

#include <utility>

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>

#include "quiz/round_control.h"
#include "show/scan.h"
#include "show/start.h"
#include "windows/dropped_folder.h"
#include "windows/folder_dialog.h"
#include "windows/fonts.h"
#include "windows/guarded.h"
#include "windows/main_window.h"
#include "windows/move_entry.h"

namespace {

template <class W>
W* Place(W* widget, const char* name, int x, int y, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, width, height);
    return widget;
}

QString DisplayName(const std::filesystem::path& name) {
    // Names are the system's bytes; ones that are not valid text show replacement characters.
    return QString::fromLocal8Bit(name.native());
}

}  // namespace

TForm2::TForm2(TForm1& form1, KeySource keys)
    // A dialog to the window system: X11 window managers then take its transient-for as
    // meaning "keep above the owner" (Qt sets WM_TRANSIENT_FOR only for such windows).
    : QWidget(&form1, Qt::Dialog),
      ChooseFolder(ChooseFolderWithDialog),
      form1_(form1),
      show_(form1.ShowState()),
      keys_(std::move(keys)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("設定"));
    setFont(SansFont(11));
    resize(418, 329);

    // Created in tab order, which setTabOrder below states explicitly.
    listBox1_ = Place(new QListWidget(this), "ListBox1", 8, 40, 345, 161);
    button1_ = Place(new QPushButton(QStringLiteral("フォルダ指定"), this), "Button1", 8, 8, 81, 25);
    button2_ = Place(new QPushButton(QStringLiteral("▼"), this), "Button2", 136, 216, 129, 41);
    button2_->setFont(GothicFont(21));
    checkBox1_ = Place(new QCheckBox(QStringLiteral("答あり"), this), "CheckBox1", 168, 288, 97, 17);
    checkBox2_ = Place(new QCheckBox(QStringLiteral("タイトルあり"), this), "CheckBox2", 24, 288, 97, 17);
    button3_ = Place(new QPushButton(QStringLiteral("↑"), this), "Button3", 367, 72, 43, 41);
    button3_->setFont(SansFont(21));
    button4_ = Place(new QPushButton(QStringLiteral("↓"), this), "Button4", 367, 127, 43, 42);
    button4_->setFont(SansFont(21));

    setTabOrder(listBox1_, button1_);
    setTabOrder(button1_, button2_);
    setTabOrder(button2_, checkBox1_);
    setTabOrder(checkBox1_, checkBox2_);
    setTabOrder(checkBox2_, button3_);
    setTabOrder(button3_, button4_);

    setAcceptDrops(true);

    connect(button1_, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(button2_, &QPushButton::clicked, this, [this] { Guarded([this] { Button2Click(); }); });
    connect(button3_, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
    connect(button4_, &QPushButton::clicked, this, [this] { Guarded([this] { Button4Click(); }); });
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    listBox1_->setFocus(Qt::OtherFocusReason);
}

void TForm2::Button1Click() {
    // A child of this window: when it closes the desktop gives the keyboard back here, where
    // the user goes on (GNOME gives it to the dialog's parent).
    const std::optional<std::filesystem::path> folder = ChooseFolder(this);
    if (isVisible()) activateWindow();
    if (!folder) return;
    ScanChosenFolder(*folder);
}

void TForm2::ScanChosenFolder(const std::filesystem::path& folder) {
    try {
        ScanFolder(show_, folder);
    } catch (...) {
        // A failed scan has emptied the model; the list follows it before the report.
        FillNames();
        form1_.Controller().ShowChanged();
        throw;
    }
    FillNames();
    form1_.Controller().ShowChanged();
}

void TForm2::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFolder(event->mimeData())) event->acceptProposedAction();
}

void TForm2::dragMoveEvent(QDragMoveEvent* event) {
    if (DroppedFolder(event->mimeData())) event->acceptProposedAction();
}

void TForm2::dropEvent(QDropEvent* event) {
    const std::optional<std::filesystem::path> folder = DroppedFolder(event->mimeData());
    if (!folder) return;
    event->acceptProposedAction();
    Guarded([this, &folder] { ScanChosenFolder(*folder); });
}

void TForm2::Button2Click() {
    if (!StartShow(show_, checkBox1_->isChecked(), checkBox2_->isChecked(), keys_,
                   form1_.Controller().Round().Switches().answersAtEnd)) {
        return;
    }
    hide();
    form1_.SlideShow();
}

void TForm2::Button3Click() {
    MoveEntry(-1);
}

void TForm2::Button4Click() {
    MoveEntry(+1);
}

void TForm2::MoveEntry(int delta) {
    const QModelIndexList selected = listBox1_->selectionModel()->selectedIndexes();
    const int s = selected.isEmpty() ? -1 : selected.front().row();
    const std::optional<int> t = MoveTarget(listBox1_->count(), s, delta);
    if (!t) return;
    // Only the names shown move; FileList keeps the name order the scan gave it, which the
    // title and the pairs follow.
    QStringList names;
    for (int i = 0; i < listBox1_->count(); ++i) names.append(listBox1_->item(i)->text());
    names.swapItemsAt(s, *t);
    listBox1_->clear();
    listBox1_->addItems(names);
    listBox1_->setCurrentRow(*t);
}

void TForm2::FillNames() {
    listBox1_->setUpdatesEnabled(false);
    listBox1_->clear();
    for (const std::filesystem::path& name : show_.Names) listBox1_->addItem(DisplayName(name));
    listBox1_->setUpdatesEnabled(true);
}
