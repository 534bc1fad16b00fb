/*
 * Builds the rows of the keys-at-a-glance table from the command list and draws them on a
 * translucent dark widget laid over another widget. KeyHelpRows supplies rows for Open, which
 * stores and shows them; Close hides the widget. An event filter on the covered widget keeps the
 * plate sized to it.
 */
#include "keys/key_help.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "keys/commands.h"
#include "windows/fonts.h"

// Each command with help keys gives one row, in the command list's order; its state text comes
// from helpState when set, else stays empty.
std::vector<KeyHelpRow> KeyHelpRows(const KeyStates& states) {
    std::vector<KeyHelpRow> rows;
    for (const CommandRow& command : Commands()) {
        if (command.helpKeys == nullptr) continue;
        rows.push_back({QString::fromUtf8(command.helpKeys), QString::fromUtf8(command.helpWhat),
                        command.helpState != nullptr ? command.helpState(states) : QString()});
    }
    return rows;
}

KeyHelp::KeyHelp(QWidget& over) : QWidget(&over) {
    setObjectName(QStringLiteral("KeyHelp"));
    // Clicks pass through to whatever lies underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(over.rect());
    // Resizes of the covered widget then reach eventFilter.
    over.installEventFilter(this);
    hide();
}

void KeyHelp::Open(std::vector<KeyHelpRow> rows) {
    // Compared before the move: reopening with equal rows skips raise, show and repaint.
    const bool same = open_ && rows == rows_;
    rows_ = std::move(rows);
    open_ = true;
    if (same) return;
    raise();
    show();
    update();
}

void KeyHelp::Close() {
    open_ = false;
    hide();
}

bool KeyHelp::eventFilter(QObject* watched, QEvent* event) {
    // Keeps the plate covering the parent's whole rect after each resize.
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void KeyHelp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 215));
    // A title, the lines, and a margin of a line above and below, all in the height.
    const int lines = static_cast<int>(rows_.size()) + 3;
    // Example: 10 rows give 13 lines; a height of 650 gives 650 / 13 * 3 / 5 = 30, clamped to 28.
    const int pixels = std::clamp(height() / lines * 3 / 5, 6, 28);
    QFont font = SansFont(pixels);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int line = metrics.height() * 6 / 5;
    int keysWidth = 0;
    int whatWidth = 0;
    for (const KeyHelpRow& row : rows_) {
        keysWidth = std::max(keysWidth, metrics.horizontalAdvance(row.keys));
        whatWidth = std::max(whatWidth, metrics.horizontalAdvance(row.what));
    }
    const int gap = metrics.horizontalAdvance(QStringLiteral("MM"));
    // Centres the three columns, but keeps them at least one font height from the left edge.
    int x = std::max(metrics.height(), (width() - (keysWidth + whatWidth + 2 * gap + 6 * pixels)) / 2);
    // Centres the title plus the rows vertically, never above the top.
    int y = std::max(0, (height() - line * (static_cast<int>(rows_.size()) + 1)) / 2);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, y, width(), line), Qt::AlignCenter, QStringLiteral("キー一覧"));
    for (const KeyHelpRow& row : rows_) {
        y += line;
        const QRect band(0, y, width(), line);
        painter.setPen(QColor(255, 220, 120));
        painter.drawText(band.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, row.keys);
        painter.setPen(Qt::white);
        painter.drawText(band.adjusted(x + keysWidth + gap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, row.what);
        // The "オン" state is drawn green, any other grey.
        painter.setPen(row.state == QStringLiteral("オン") ? QColor(120, 230, 120) : QColor(190, 190, 190));
        painter.drawText(band.adjusted(x + keysWidth + whatWidth + 2 * gap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, row.state);
    }
}
