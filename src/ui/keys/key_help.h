#pragma once

#include <vector>

#include <QString>
#include <QWidget>

#include "keys/key_states.h"

class QEvent;
class QPaintEvent;

/// One line of the keys at a glance: the keys, what they do, and the state they set.
struct KeyHelpRow {
    QString keys;
    QString what;
    /// "オン", "オフ", "30 秒"…; empty for a key that sets nothing.
    QString state;
    bool operator==(const KeyHelpRow&) const = default;
};

/// Every key and switch of a show, with its state now.
[[nodiscard]] std::vector<KeyHelpRow> KeyHelpRows(const KeyStates& states);

/// The keys at a glance (? or F1): a table on a dark plate over the whole of the widget it
/// covers, following its size. Clicks go through it to what lies underneath.
class KeyHelp : public QWidget {
    Q_OBJECT
public:
    /// Over `over`, closed at first.
    explicit KeyHelp(QWidget& over);

    /// Shows `rows`, or shows them instead of what it showed while open.
    void Open(std::vector<KeyHelpRow> rows);
    void Close();
    [[nodiscard]] bool IsOpen() const { return open_; }
    [[nodiscard]] const std::vector<KeyHelpRow>& Rows() const { return rows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<KeyHelpRow> rows_;
    bool open_ = false;
};
