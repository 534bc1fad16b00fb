#pragma once

#include <QString>

#include "show/countdown.h"
#include "show/reveal.h"
#include "show/round_switches.h"

/// The states the menu's items and the keys at a glance tell.
struct KeyStates {
    RoundSwitches switches;
    Countdown::State countdown = Countdown::State::Idle;
    long long lengthSeconds = Countdown::kFirstLength.count();
    bool fullScreen = false;
    bool presenterOpen = false;
    bool blankBlack = false;
    bool blankWhite = false;
    /// Guess the picture: the stage on screen ("ズーム 2 / 4", empty when none), whether the
    /// picture on screen is covered, the round and the way's name.
    QString revealStage;
    bool revealCovered = false;
    bool revealRound = false;
    RevealWay way = RevealWay::Zoom;
    QString revealWay;
};
