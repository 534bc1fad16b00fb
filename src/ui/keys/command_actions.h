#pragma once

/// What the table of commands calls: one action per command. Each gets the key that called it
/// (0 from a menu) and says whether it took it; a key no action takes goes on to the widget.
class CommandActions {
public:
    using Action = bool (CommandActions::*)(int key);

    virtual bool Forward(int key) = 0;
    virtual bool Back(int key) = 0;
    virtual bool EnterFullScreen(int key) = 0;
    virtual bool ToggleFullScreen(int key) = 0;
    /// Only in full screen: elsewhere Esc is left to the widget.
    virtual bool LeaveFullScreen(int key) = 0;
    virtual bool BlankBlack(int key) = 0;
    virtual bool BlankWhite(int key) = 0;
    virtual bool TogglePresenter(int key) = 0;
    virtual bool OpenMenu(int key) = 0;
    virtual bool ToggleCountdown(int key) = 0;
    virtual bool CountdownLonger(int key) = 0;
    virtual bool CountdownShorter(int key) = 0;
    virtual bool ToggleEachQuestion(int key) = 0;
    virtual bool ToggleNumbers(int key) = 0;
    virtual bool ToggleAnswersAtEnd(int key) = 0;
    virtual bool ToggleReveal(int key) = 0;
    virtual bool ToggleRevealRound(int key) = 0;
    virtual bool RevealByZoom(int key) = 0;
    virtual bool RevealByTiles(int key) = 0;
    virtual bool RevealByBlocks(int key) = 0;
    virtual bool RevealByBlur(int key) = 0;
    virtual bool OpenOverview(int key) = 0;
    /// A digit of a question's number, typed in the presenter view.
    virtual bool TypeDigit(int key) = 0;
    virtual bool ToggleKeyHelp(int key) = 0;

protected:
    ~CommandActions() = default;
};
