#include "main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>

#include "card.h"
#include "guarded.h"
#include "jpeg_picture.h"
#include "picture_view.h"
#include "stepper.h"

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Sorimbel"));
    FormCreate();

    image1_ = new PictureView(this);
    setCentralWidget(image1_);
    connect(image1_, &PictureView::clicked, this, [this] { Guarded([this] { Image1Click(); }); });
    connect(image1_, &PictureView::drawFailed, this,
            [](const QString& message) { Guarded([&message] { ReportError(message); }); });

    BuildMenu();
    // The picture area gets its designed size; the menu bar comes on top of it.
    resize(sizeHint());
}

void TForm1::FormCreate() {
    show_ = Show{};
}

void TForm1::BuildMenu() {
    // The actions live in their own list, as the menu items that show them do not own them.
    auto* actions = new QObject(this);
    actions->setObjectName(QStringLiteral("ActionList1"));

    auto* tool = new QAction(QStringLiteral("Action1"), actions);
    tool->setObjectName(QStringLiteral("Action1"));
    connect(tool, &QAction::triggered, this, [this] { Guarded([this] { ToolClick(); }); });

    auto* exit = new QAction(QStringLiteral("終了(&X)"), actions);
    exit->setObjectName(QStringLiteral("FileExit1"));
    exit->setToolTip(QStringLiteral("終了"));
    exit->setStatusTip(QStringLiteral("アプリケーションを終了する"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("File1"));
    // "ツール" keeps its own caption; "終了(&X)" shows its action's.
    AddMenuItem(file, QStringLiteral("Tool"), QStringLiteral("ツール"), tool);
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    AddMenuItem(file, QStringLiteral("Exit1"), exit->text(), exit);
}

void TForm1::AddMenuItem(QMenu* menu, const QString& name, const QString& caption, QAction* action) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    connect(item, &QAction::triggered, action, &QAction::trigger);
}

void TForm1::SetSettingsWindow(QWidget* form2) {
    form2_ = form2;
}

void TForm1::SlideShow() {
    ::SlideShow(show_, *this);
}

void TForm1::DrawCard(const std::u16string& text) {
    image1_->SetPicture(nullptr);
    const QImage card = MakeCard(image1_->width(), image1_->height(), QString::fromStdU16String(text));
    image1_->SetPicture(MakeShownImage(card));
}

void TForm1::LoadPicture(const std::filesystem::path& path) {
    image1_->SetPicture(MakeShownJpeg(JpegPicture::Load(path)));
}

void TForm1::ClearPicture() {
    image1_->SetPicture(nullptr);
}

void TForm1::ShowSettings() {
    BringSettingsForward();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    Guarded([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program, also while the settings window is open.
    if (form2_) form2_->hide();
    QMainWindow::closeEvent(event);
}

void TForm1::FormShow() {
    if (form2_) form2_->show();
}

void TForm1::Image1Click() {
    SlideShow();
}

void TForm1::ToolClick() {
    BringSettingsForward();
}

void TForm1::BringSettingsForward() {
    if (!form2_) return;
    form2_->show();
    form2_->raise();
    form2_->activateWindow();
}
