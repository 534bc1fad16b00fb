/*
 * Holds the one table of commands that the keys, the クイズ menu and the key help all read, and
 * matches key events against it. Each row ties key bindings to a CommandActions member, and
 * optionally to a menu item and a help line. The texts and checks of those are computed from
 * KeyStates by small functions. CommandFor scans the rows in table order and returns the first
 * whose binding matches. KeyName turns a binding into the text the menu and help show.
 */
#include "keys/commands.h"

#include <array>

#include <QKeyEvent>

#include "quiz/reveal_names.h"

namespace {

using Shift = KeyBinding::Shift;
using A = CommandActions;

QString OnOff(bool on) {
    return on ? QStringLiteral("オン") : QStringLiteral("オフ");
}

// Idle breaks out to the shared return, which also answers for any value the switch does not name.
QString CountdownState(const KeyStates& s) {
    switch (s.countdown) {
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

// The caption names what T does next: pause while running, resume while paused, and start both
// when idle and when the countdown has reached zero.
QString CountdownCaption(const KeyStates& s) {
    switch (s.countdown) {
    case Countdown::State::Running:
        return QStringLiteral("カウントダウンを一時停止");
    case Countdown::State::Paused:
        return QStringLiteral("カウントダウンを再開");
    case Countdown::State::Idle:
    case Countdown::State::AtZero:
        break;
    }
    return QStringLiteral("カウントダウンを開始");
}

// No shift rule here, so Shift+Space or Shift+→ still move on. Return and Enter are both listed
// because the main and keypad Enter keys arrive as different key codes.
constexpr KeyBinding kForward[] = {{Qt::Key_Space},    {Qt::Key_Right},  {Qt::Key_Down},
                                   {Qt::Key_PageDown}, {Qt::Key_Return}, {Qt::Key_Enter}};
constexpr KeyBinding kBack[] = {{Qt::Key_Left}, {Qt::Key_Up}, {Qt::Key_PageUp}, {Qt::Key_Backspace}};
// A remote's "start presentation" button; Shift+F5 is "from the current slide".
constexpr KeyBinding kEnterFullScreen[] = {{Qt::Key_F5}};
constexpr KeyBinding kToggleFullScreen[] = {{Qt::Key_F11}};
constexpr KeyBinding kLeaveFullScreen[] = {{Qt::Key_Escape}};
constexpr KeyBinding kBlankBlack[] = {{Qt::Key_B}, {Qt::Key_Period}};
constexpr KeyBinding kBlankWhite[] = {{Qt::Key_W}};
constexpr KeyBinding kPresenter[] = {{Qt::Key_P}};
// Not every platform turns the key into a context menu event of its own.
constexpr KeyBinding kMenu[] = {{Qt::Key_Menu}};
// Qt reports Shift+T with the same key code as T, so only the binding's shift rule tells this row
// from the each-question row. R works the same way for the two reveal rows.
constexpr KeyBinding kCountdown[] = {{Qt::Key_T, Shift::Without}};
// The keypad's keys come with the keypad's modifier, which changes nothing.
constexpr KeyBinding kLonger[] = {{Qt::Key_Plus}};
constexpr KeyBinding kShorter[] = {{Qt::Key_Minus}};
constexpr KeyBinding kEachQuestion[] = {{Qt::Key_T, Shift::With}};
constexpr KeyBinding kNumbers[] = {{Qt::Key_N}};
constexpr KeyBinding kReveal[] = {{Qt::Key_R, Shift::Without}};
constexpr KeyBinding kRevealRound[] = {{Qt::Key_R, Shift::With}};
constexpr KeyBinding kOverview[] = {{Qt::Key_G}, {Qt::Key_Tab}};
// All ten digit keys lead to one row; TypeDigit gets the key code and so learns which digit was
// typed.
constexpr KeyBinding kDigits[] = {{Qt::Key_0}, {Qt::Key_1}, {Qt::Key_2}, {Qt::Key_3}, {Qt::Key_4},
                                  {Qt::Key_5}, {Qt::Key_6}, {Qt::Key_7}, {Qt::Key_8}, {Qt::Key_9}};
constexpr KeyBinding kKeyHelp[] = {{Qt::Key_Question}, {Qt::Key_F1}};

// std::array deduces its size from the initializers, so a command is added by writing its row
// here. The order here is both the help's order and the order CommandFor tries rows in. Rows with
// empty keys are reached only from the menu. Rows without help text fold into the line before: the
// F5 line covers F11 and Esc.
const std::array kCommands = {
    CommandRow{.keys = kForward, .action = &A::Forward, .helpKeys = "Space → ↓ PageDown Enter", .helpWhat = "次へ"},
    CommandRow{.keys = kBack, .action = &A::Back, .helpKeys = "← ↑ PageUp Backspace", .helpWhat = "戻る"},
    CommandRow{.keys = kEnterFullScreen,
               .action = &A::EnterFullScreen,
               .helpKeys = "F5 / F11 / Esc",
               .helpWhat = "全画面に / 切り替え / 戻す",
               .helpState = [](const KeyStates& s) { return OnOff(s.fullScreen); }},
    CommandRow{.keys = kToggleFullScreen, .action = &A::ToggleFullScreen},
    CommandRow{.keys = kLeaveFullScreen, .action = &A::LeaveFullScreen},
    CommandRow{.keys = kBlankBlack,
               .action = &A::BlankBlack,
               .helpKeys = "B .",
               .helpWhat = "黒で隠す",
               .helpState = [](const KeyStates& s) { return OnOff(s.blankBlack); }},
    CommandRow{.keys = kBlankWhite,
               .action = &A::BlankWhite,
               .helpKeys = "W",
               .helpWhat = "白で隠す",
               .helpState = [](const KeyStates& s) { return OnOff(s.blankWhite); }},
    CommandRow{.keys = kPresenter,
               .action = &A::TogglePresenter,
               .helpKeys = "P",
               .helpWhat = "発表者ビュー",
               .helpState = [](const KeyStates& s) { return OnOff(s.presenterOpen); }},
    CommandRow{.keys = kMenu, .action = &A::OpenMenu, .helpKeys = "メニューキー", .helpWhat = "ピクチャのメニュー"},
    CommandRow{.keys = kCountdown,
               .action = &A::ToggleCountdown,
               .menuName = "QuizCountdown",
               .menuCaption = CountdownCaption,
               .helpKeys = "T",
               .helpWhat = "カウントダウン (開始・一時停止・再開)",
               .helpState = CountdownState},
    CommandRow{.keys = kLonger,
               .action = &A::CountdownLonger,
               .menuName = "QuizLonger",
               .menuCaption = [](const KeyStates&) { return QStringLiteral("10秒長く"); },
               .helpKeys = "+ -",
               .helpWhat = "カウントダウンを 10 秒長く・短く",
               .helpState = [](const KeyStates& s) { return QStringLiteral("%1 秒").arg(s.lengthSeconds); }},
    CommandRow{.keys = kShorter,
               .action = &A::CountdownShorter,
               .menuName = "QuizShorter",
               .menuCaption = [](const KeyStates&) { return QStringLiteral("10秒短く"); }},
    CommandRow{.keys = {},
               .menuName = "QuizLength",
               .menuCaption = [](const KeyStates& s) { return QStringLiteral("長さ: %1秒").arg(s.lengthSeconds); }},
    CommandRow{.keys = kEachQuestion,
               .action = &A::ToggleEachQuestion,
               .menuName = "QuizEachQuestion",
               .menuCaption = [](const KeyStates&) { return QStringLiteral("問題ごとにカウントダウン"); },
               .checked = [](const KeyStates& s) { return s.switches.eachQuestion; },
               .separatorBefore = true,
               .helpKeys = "Shift+T",
               .helpWhat = "問題ごとにカウントダウン",
               .helpState = [](const KeyStates& s) { return OnOff(s.switches.eachQuestion); }},
    CommandRow{.keys = kNumbers,
               .action = &A::ToggleNumbers,
               .menuName = "QuizNumbers",
               .menuCaption = [](const KeyStates&) { return QStringLiteral("問題番号を表示"); },
               .checked = [](const KeyStates& s) { return s.switches.numbers; },
               .helpKeys = "N",
               .helpWhat = "問題番号を表示",
               .helpState = [](const KeyStates& s) { return OnOff(s.switches.numbers); }},
    CommandRow{
        .keys = {},
        .action = &A::ToggleAnswersAtEnd,
        .menuName = "QuizAnswersAtEnd",
        .menuCaption = [](const KeyStates&) { return QStringLiteral("答えは最後にまとめて (答あり、次の▼から)"); },
        .checked = [](const KeyStates& s) { return s.switches.answersAtEnd; },
        .helpKeys = "クイズ メニュー",
        .helpWhat = "答えは最後にまとめて (次の▼から)",
        .helpState = [](const KeyStates& s) { return OnOff(s.switches.answersAtEnd); }},
    CommandRow{
        .keys = kReveal,
        .action = &A::ToggleReveal,
        .menuName = "QuizReveal",
        .menuCaption =
            [](const KeyStates& s) {
                // While the picture is still covered, the item shows it all; otherwise it starts
                // covering this picture. In the help, an empty reveal stage reads as off.
                return s.revealCovered ? QStringLiteral("画像の全体を見せる")
                                       : QStringLiteral("この画像を少しずつ見せる");
            },
        .separatorBefore = true,
        .helpKeys = "R",
        .helpWhat = "この画像を少しずつ見せる・全体を見せる",
        .helpState = [](const KeyStates& s) { return s.revealStage.isEmpty() ? OnOff(false) : s.revealStage; }},
    CommandRow{.keys = kRevealRound,
               .action = &A::ToggleRevealRound,
               .menuName = "QuizRevealRound",
               .menuCaption = [](const KeyStates&) { return QStringLiteral("問題を少しずつ見せる"); },
               .checked = [](const KeyStates& s) { return s.revealRound; },
               .helpKeys = "Shift+R",
               .helpWhat = "問題を少しずつ見せる",
               .helpState = [](const KeyStates& s) { return OnOff(s.revealRound); }},
    CommandRow{
        .keys = {},
        .action = &A::RevealByZoom,
        .menuName = "QuizRevealWay0",
        .menuCaption = [](const KeyStates&) { return RevealWayName(RevealWay::Zoom) + QStringLiteral("(&Z)"); },
        .checked = [](const KeyStates& s) { return s.way == RevealWay::Zoom; },
        .submenuName = "QuizRevealWays",
        .submenuCaption = "見せ方(&V)",
        .helpKeys = "クイズ メニュー › 見せ方",
        .helpWhat = "ズーム・タイル・モザイク・ぼかし",
        .helpState = [](const KeyStates& s) { return s.revealWay; }},
    CommandRow{
        .keys = {},
        .action = &A::RevealByTiles,
        .menuName = "QuizRevealWay1",
        .menuCaption = [](const KeyStates&) { return RevealWayName(RevealWay::Tiles) + QStringLiteral("(&T)"); },
        .checked = [](const KeyStates& s) { return s.way == RevealWay::Tiles; },
        .submenuName = "QuizRevealWays",
        .submenuCaption = "見せ方(&V)"},
    CommandRow{
        .keys = {},
        .action = &A::RevealByBlocks,
        .menuName = "QuizRevealWay2",
        .menuCaption = [](const KeyStates&) { return RevealWayName(RevealWay::Blocks) + QStringLiteral("(&M)"); },
        .checked = [](const KeyStates& s) { return s.way == RevealWay::Blocks; },
        .submenuName = "QuizRevealWays",
        .submenuCaption = "見せ方(&V)"},
    CommandRow{
        .keys = {},
        .action = &A::RevealByBlur,
        .menuName = "QuizRevealWay3",
        .menuCaption = [](const KeyStates&) { return RevealWayName(RevealWay::Blur) + QStringLiteral("(&B)"); },
        .checked = [](const KeyStates& s) { return s.way == RevealWay::Blur; },
        .submenuName = "QuizRevealWays",
        .submenuCaption = "見せ方(&V)"},
    CommandRow{.keys = kOverview,
               .reach = Reach::HostScreen,
               .action = &A::OpenOverview,
               .helpKeys = "G Tab",
               .helpWhat = "一覧 (発表者ビュー)"},
    CommandRow{.keys = kDigits,
               .reach = Reach::HostScreen,
               .action = &A::TypeDigit,
               .helpKeys = "数字 Enter",
               .helpWhat = "問題へ移動 (発表者ビュー)"},
    CommandRow{
        .keys = kKeyHelp, .action = &A::ToggleKeyHelp, .helpKeys = "? F1 Esc", .helpWhat = "このキー一覧を閉じる"},
};

// The key code is compared first; the shift rule then looks at Shift alone, since CommandFor has
// already turned away Ctrl, Alt and Meta. For example, Shift+R comes as key R with Shift set, so
// R's Without binding fails and the next row's With binding matches.
bool Matches(const KeyBinding& binding, const QKeyEvent& event) {
    if (binding.key != event.key()) return false;
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    switch (binding.shift) {
    case Shift::Either:
        return true;
    case Shift::Without:
        return !shift;
    case Shift::With:
        return shift;
    }
    // Reached only for a shift value outside the three named ones, which then never matches.
    return false;
}

}  // namespace

// A span over the static array, valid for the whole run, so CommandMenu may keep pointers to its
// rows.
std::span<const CommandRow> Commands() {
    return kCommands;
}

const CommandRow* CommandFor(const QKeyEvent& event) {
    // Auto-repeat is turned away before anything else, so a held key acts once, on its first
    // press.
    if (event.isAutoRepeat()) return nullptr;
    // Any of Ctrl, Alt or Meta rejects the event, while Shift alone does not. Keypad keys pass
    // because the keypad modifier is not in this mask.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return nullptr;
    // The first binding that matches, in table order, wins.
    for (const CommandRow& row : kCommands) {
        for (const KeyBinding& binding : row.keys) {
            if (Matches(binding, event)) return &row;
        }
    }
    return nullptr;
}

// The specially named keys ignore the binding's shift rule; only F-keys and printable keys can get
// the Shift+ prefix. Shift+T reads "Shift+T" because Qt::Key_T has the code of the letter T.
QString KeyName(const KeyBinding& binding) {
    const QString shift = binding.shift == Shift::With ? QStringLiteral("Shift+") : QString();
    switch (binding.key) {
    case Qt::Key_Space:
        return QStringLiteral("Space");
    case Qt::Key_Right:
        return QStringLiteral("→");
    case Qt::Key_Left:
        return QStringLiteral("←");
    case Qt::Key_Down:
        return QStringLiteral("↓");
    case Qt::Key_Up:
        return QStringLiteral("↑");
    case Qt::Key_PageDown:
        return QStringLiteral("PageDown");
    case Qt::Key_PageUp:
        return QStringLiteral("PageUp");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("Enter");
    case Qt::Key_Backspace:
        return QStringLiteral("Backspace");
    case Qt::Key_Escape:
        return QStringLiteral("Esc");
    case Qt::Key_Tab:
        return QStringLiteral("Tab");
    case Qt::Key_Menu:
        return QStringLiteral("メニューキー");
    default:
        break;
    }
    // Every digit gets the same word, as the help lists the digits as one key.
    if (binding.key >= Qt::Key_0 && binding.key <= Qt::Key_9) return QStringLiteral("数字");
    // F-key codes run on from Key_F1, so Key_F5 minus Key_F1 plus one gives 5, written F5.
    if (binding.key >= Qt::Key_F1 && binding.key <= Qt::Key_F35)
        return shift + QStringLiteral("F%1").arg(binding.key - Qt::Key_F1 + 1);
    // The printable keys are named by what they print.
    return shift + QChar(binding.key);
}
