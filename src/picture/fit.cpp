#include "picture/fit.h"

#include <algorithm>

#include <QSize>
#include <QtGlobal>

FitRect FitPicture(int w, int h, int cw, int ch) {
    // A negative area never comes from a window; treating it as empty keeps every
    // product below within int.
    cw = std::max(cw, 0);
    ch = std::max(ch, 0);

    int width = cw;
    int height = ch;
    if (w > 0 && h > 0) {
        // The ratio is rounded to double first; the quotient and product are then
        // formed with a 64-bit significand and cut from there, which decides cases
        // such as 4:3 in 831 x 612 (815 wide, not 816).
        const double a = static_cast<double>(w) / h;
        const long double ratio = a;
        if (w > h) {
            width = cw;
            height = static_cast<int>(static_cast<long double>(cw) / ratio);
            if (height > ch) {
                height = ch;
                width = static_cast<int>(static_cast<long double>(ch) * ratio);
            }
        } else {
            height = ch;
            width = static_cast<int>(static_cast<long double>(ch) * ratio);
            if (width > cw) {
                width = cw;
                height = static_cast<int>(static_cast<long double>(cw) / ratio);
            }
        }
    }
    return FitRect{(cw - width) / 2, (ch - height) / 2, width, height};
}

QSize DecodeTarget(const FitRect& fit, double pixel_ratio) {
    return {qRound(fit.width * pixel_ratio), qRound(fit.height * pixel_ratio)};
}
