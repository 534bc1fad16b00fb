#include "keys/key_help.h"

#include <algorithm>
#include <utility>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include "windows/fonts.h"

namespace {

QString OnOff(bool on) {
    return on ? QStringLiteral("オン") : QStringLiteral("オフ");
}

QString CountdownState(Countdown::State state) {
    switch (state) {
    case Countdown::State::Running:
        return QStringLiteral("動作中");
    case Countdown::State::Paused:
        return QStringLiteral("一時停止中");
    case Countdown::State::AtZero:
        return QStringLiteral("0");
    case Countdown::State::Idle:
        break;
    }
    return QStringLiteral("停止");
}

}  // namespace

std::vector<KeyHelpRow> KeyHelpRows(const KeyStates& s) {
    const QString length = QStringLiteral("%1 秒").arg(s.lengthSeconds);
    return {
        {QStringLiteral("Space → ↓ PageDown Enter"), QStringLiteral("次へ"), {}},
        {QStringLiteral("← ↑ PageUp Backspace"), QStringLiteral("戻る"), {}},
        {QStringLiteral("F5 / F11 / Esc"), QStringLiteral("全画面に / 切り替え / 戻す"), OnOff(s.fullScreen)},
        {QStringLiteral("B ."), QStringLiteral("黒で隠す"), OnOff(s.blankBlack)},
        {QStringLiteral("W"), QStringLiteral("白で隠す"), OnOff(s.blankWhite)},
        {QStringLiteral("P"), QStringLiteral("発表者ビュー"), OnOff(s.presenterOpen)},
        {QStringLiteral("メニューキー"), QStringLiteral("ピクチャのメニュー"), {}},
        {QStringLiteral("T"), QStringLiteral("カウントダウン (開始・一時停止・再開)"), CountdownState(s.countdown)},
        {QStringLiteral("+ -"), QStringLiteral("カウントダウンを 10 秒長く・短く"), length},
        {QStringLiteral("Shift+T"), QStringLiteral("問題ごとにカウントダウン"), OnOff(s.switches.eachQuestion)},
        {QStringLiteral("N"), QStringLiteral("問題番号を表示"), OnOff(s.switches.numbers)},
        {QStringLiteral("クイズ メニュー"), QStringLiteral("答えは最後にまとめて (次の▼から)"),
         OnOff(s.switches.answersAtEnd)},
        {QStringLiteral("R"), QStringLiteral("この画像を少しずつ見せる・全体を見せる"),
         s.revealStage.isEmpty() ? OnOff(false) : s.revealStage},
        {QStringLiteral("Shift+R"), QStringLiteral("問題を少しずつ見せる"), OnOff(s.revealRound)},
        {QStringLiteral("クイズ メニュー › 見せ方"), QStringLiteral("ズーム・タイル・モザイク・ぼかし"), s.revealWay},
        {QStringLiteral("G Tab"), QStringLiteral("一覧 (発表者ビュー)"), {}},
        {QStringLiteral("数字 Enter"), QStringLiteral("問題へ移動 (発表者ビュー)"), {}},
        {QStringLiteral("? F1 Esc"), QStringLiteral("このキー一覧を閉じる"), {}},
    };
}

KeyHelp::KeyHelp(QWidget& over) : QWidget(&over) {
    setObjectName(QStringLiteral("KeyHelp"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(over.rect());
    over.installEventFilter(this);
    hide();
}

void KeyHelp::Open(std::vector<KeyHelpRow> rows) {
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
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void KeyHelp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 215));
    // A title, the lines, and a margin of a line above and below, all in the height.
    const int lines = static_cast<int>(rows_.size()) + 3;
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
    int x = std::max(metrics.height(), (width() - (keysWidth + whatWidth + 2 * gap + 6 * pixels)) / 2);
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
        painter.setPen(row.state == QStringLiteral("オン") ? QColor(120, 230, 120) : QColor(190, 190, 190));
        painter.drawText(band.adjusted(x + keysWidth + whatWidth + 2 * gap, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter, row.state);
    }
}
