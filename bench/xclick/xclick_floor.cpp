// The floor of a click on this X server: a window the size of the picture area that only swaps
// two images it already holds at the fitted size, painted as the picture area paints.
// Usage: xclick_floor WIDTH HEIGHT [AREA_WIDTH AREA_HEIGHT]
//   WIDTH HEIGHT: of the pictures it stands for; the area: 831 x 612 unless given (full screen)

#include <cstdlib>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "picture/fit.h"
#include "xclick_pictures.h"

namespace {

class Floor : public QWidget {
public:
    Floor(int width, int height, int area_width, int area_height) {
        setWindowTitle(QStringLiteral("floor"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(area_width, area_height);
        fit_ = FitPicture(width, height, area_width, area_height);
        for (int i = 0; i < 2; ++i) {
            images_[i] = QImage(fit_.width, fit_.height, QImage::Format_RGB32);
            // Grain everywhere, so the copy is not of a flat image; the patch at the centre.
            unsigned int seed = 99 + i;
            for (int y = 0; y < fit_.height; ++y) {
                auto* row = reinterpret_cast<QRgb*>(images_[i].scanLine(y));
                for (int x = 0; x < fit_.width; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    row[x] = qRgb(100 + (seed >> 28), 120 + (seed >> 27 & 15), 140);
                }
            }
            QPainter(&images_[i])
                .fillRect(fit_.width / 2 - 30, fit_.height / 2 - 30, 60, 60,
                          QColor::fromRgb(0xff000000u | static_cast<QRgb>(PatchColour(i))));
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.drawImage(fit_.x, fit_.y, images_[shown_]);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        shown_ = 1 - shown_;
        update();
    }

private:
    QImage images_[2];
    FitRect fit_;
    int shown_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 5) {
        return 2;
    }
    const bool area = argc == 5;
    Floor floor(std::atoi(argv[1]), std::atoi(argv[2]), area ? std::atoi(argv[3]) : 831,
                area ? std::atoi(argv[4]) : 612);
    floor.show();
    return app.exec();
}
