#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QWidget>

#include "show/key_source.h"
#include "show/show.h"

class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QListWidget;
class QPushButton;
class QShowEvent;
class TForm1;

/// The settings window: picks the folder, lists and reorders the names found, sets the two
/// options and starts the show. Owned by the main window; closing it only hides it.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    /// Asks the user for a folder; nothing when cancelled.
    using FolderChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;

    /// A window of its own, owned by `form1` and sharing its show; `keys` shuffles every start.
    TForm2(TForm1& form1, KeySource keys);

    /// How "フォルダ指定" asks for the folder; replaceable so tests need no dialog.
    FolderChooser ChooseFolder;

protected:
    /// The window comes back with the focus on the list, so that a presenter's key does not
    /// press "▼" and restart the show.
    void showEvent(QShowEvent* event) override;
    /// A folder dragged from a file manager is scanned as if the folder dialog had chosen it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Button1Click();
    void ScanChosenFolder(const std::filesystem::path& folder);
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void MoveEntry(int delta);
    void FillNames();

    TForm1& form1_;
    Show& show_;
    KeySource keys_;
    QListWidget* listBox1_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
    QCheckBox* checkBox2_ = nullptr;
    QPushButton* button3_ = nullptr;
    QPushButton* button4_ = nullptr;
};
