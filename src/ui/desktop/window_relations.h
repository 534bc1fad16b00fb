#pragma once

class QScreen;
class QWidget;

/// Makes `window` transient for `owner` on the display (WM_TRANSIENT_FOR on X11, the xdg
/// toplevel's parent on Wayland), so that the desktop keeps it above its owner, full screen
/// included, and gives it no task-bar entry of its own. Takes effect when `window` is next
/// shown; on Wayland `owner` must be shown first.
void MakeTransientFor(QWidget& window, QWidget& owner);

/// Makes `window` stand on its own on the display although a widget owns it: the desktop
/// then never holds it above its owner's full-screen window.
void MakeIndependent(QWidget& window);

/// Shows `window` full screen on `screen`, mapping it afresh when it must change screen:
/// Wayland has no window positions, so a window reaches a screen only by being shown there.
void ShowFullScreenOn(QWidget& window, QScreen& screen);

/// Makes `window` show again at the place and size it had when it was hidden; only its first
/// showing is placed by the desktop. Wayland places every showing itself.
void ComeBackWhereLeft(QWidget& window);

/// Shows `window` in front and gives it the keyboard where the desktop allows that.
void BringForward(QWidget& window);
