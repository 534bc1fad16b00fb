/*
 * Tests PictureView. It draws the picture held by an OnScreen scaled to fit the area and centred,
 * and leaves the rest in the window colour. It scales once per area size, signals a failed draw
 * with drawFailed after the paint, and emits clicked for a left press and release on it.
 * FakePicture implements ShownPicture by logging each size asked of Scaled and optionally throwing
 * PictureError. The fixture links the view to the screen before sizing it to 831×612.
 */
#include <memory>
#include <vector>

#include <QSignalSpy>
#include <QTest>

#include "picture/picture_error.h"
#include "run/shown_picture.h"
#include "ui_fixture.h"
#include "windows/picture_view.h"

namespace {

const QColor kPictureColour(200, 40, 90);

/// A picture that draws as one exact colour, or fails to draw; it logs every scale asked for.
class FakePicture final : public ShownPicture {
public:
    FakePicture(QSize size, std::vector<QSize>* log, bool fails = false) : size_(size), log_(log), fails_(fails) {}
    QSize size() const override { return size_; }
    // The target is logged before any throw, so a failed scale still counts as one request.
    QImage Scaled(QSize target) override {
        log_->push_back(target);
        if (fails_) throw PictureError("壊れた画像");
        QImage image(target, QImage::Format_RGB32);
        image.fill(kPictureColour);
        return image;
    }

private:
    QSize size_;
    std::vector<QSize>* log_;
    bool fails_;
};

class PictureViewTest : public ::testing::Test {
protected:
    PictureViewTest() {
        view_.Paint(screen_);
        // The expected rectangles in the tests are computed for this 831×612 area.
        view_.resize(831, 612);
    }
    QImage Shot() { return view_.grab().toImage(); }
    QColor Window() { return view_.palette().window().color(); }

    OnScreen screen_;
    PictureView view_;
    std::vector<QSize> scaled_;
};

TEST_F(PictureViewTest, DrawsThePictureFittedAndCentred) {
    struct Case {
        QSize picture;
        QRect landed;
    };
    // Take 600×800: scaled by 612/800 it becomes 459×612, centred at x = (831-459)/2 = 186.
    // 1000×500 fits the width instead and lands 831×415 at y = 98.
    const Case cases[] = {
        {{600, 800}, {186, 0, 459, 612}}, {{500, 500}, {109, 0, 612, 612}}, {{1000, 500}, {0, 98, 831, 415}},
        {{1600, 1200}, {8, 0, 815, 612}}, {{831, 612}, {0, 0, 831, 611}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.width());
        screen_.SetPicture(std::make_unique<FakePicture>(c.picture, &scaled_));
        const QImage shot = Shot();
        const QRect r = c.landed;
        // The last scale request matches the landed size, so the image is scaled to exactly the
        // drawn rectangle.
        EXPECT_EQ(scaled_.back(), r.size());
        EXPECT_EQ(QColor(shot.pixel(r.topLeft())), kPictureColour);
        EXPECT_EQ(QColor(shot.pixel(r.bottomRight())), kPictureColour);
        // Just outside each edge, wherever that is still inside the area: window colour.
        const QPoint outside[] = {{r.left() - 1, r.center().y()},
                                  {r.right() + 1, r.center().y()},
                                  {r.center().x(), r.top() - 1},
                                  {r.center().x(), r.bottom() + 1}};
        for (const QPoint p : outside) {
            // A point is skipped where the picture reaches the area's edge, such as above and
            // below a picture that fills the height.
            if (!shot.rect().contains(p)) continue;
            EXPECT_EQ(QColor(shot.pixel(p)), Window()) << p.x() << "," << p.y();
        }
    }
}

TEST_F(PictureViewTest, ScalesOncePerAreaSize) {
    screen_.SetPicture(std::make_unique<FakePicture>(QSize(1000, 500), &scaled_));
    (void)Shot();
    (void)Shot();
    // Two grabs at one size scale once. Resizing to 400×400 scales once more, to 400×200, which is
    // 1000×500 fitted to a width of 400.
    EXPECT_EQ(scaled_, (std::vector<QSize>{{831, 415}}));
    view_.resize(400, 400);
    (void)Shot();
    (void)Shot();
    EXPECT_EQ(scaled_, (std::vector<QSize>{{831, 415}, {400, 200}}));
}

TEST_F(PictureViewTest, FailedDrawLeavesTheAreaEmptyAndIsSignalledOnceLater) {
    QSignalSpy failed(&view_, &PictureView::drawFailed);
    screen_.SetPicture(std::make_unique<FakePicture>(QSize(600, 800), &scaled_, true));
    const QImage shot = Shot();
    // The centre pixel keeps the window colour because nothing is drawn after the failed scale,
    // and the view no longer holds a picture.
    EXPECT_EQ(QColor(shot.pixel(415, 306)), Window());
    EXPECT_FALSE(view_.HasPicture());
    // Not from inside the paint: a receiver may open a dialog.
    EXPECT_EQ(failed.count(), 0);
    // Eventually keeps events flowing until the signal, queued from the paint, arrives.
    ASSERT_TRUE(Eventually([&] { return failed.count() == 1; }));
    (void)Shot();
    QCoreApplication::processEvents();
    // A further paint neither signals again nor asks for another scale.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.front().front().toString(), QStringLiteral("壊れた画像"));
    EXPECT_EQ(scaled_.size(), 1u);
}

TEST_F(PictureViewTest, ClickNeedsLeftPressAndReleaseBothOnTheArea) {
    struct Case {
        const char* what;
        Qt::MouseButton button;
        QPoint press, release;
        int clicks;
    };
    // Press and release may be at different points. A release outside the area (x 900 past the
    // width of 831) or a button other than left gives no click.
    const Case cases[] = {
        {"left inside", Qt::LeftButton, {10, 10}, {20, 20}, 1},
        {"right inside", Qt::RightButton, {10, 10}, {10, 10}, 0},
        {"released outside", Qt::LeftButton, {10, 10}, {900, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy clicked(&view_, &PictureView::clicked);
        QTest::mousePress(&view_, c.button, {}, c.press);
        QTest::mouseRelease(&view_, c.button, {}, c.release);
        EXPECT_EQ(clicked.count(), c.clicks);
    }
}

TEST_F(PictureViewTest, ADoubleClickIsOneClick) {
    QSignalSpy clicked(&view_, &PictureView::clicked);
    // A platform sends the second press of a double-click as a double-click event, with or
    // without a press before it, then its release.
    for (const bool second_press : {false, true}) {
        SCOPED_TRACE(second_press);
        clicked.clear();
        QTest::mousePress(&view_, Qt::LeftButton, {}, {10, 10});
        QTest::mouseRelease(&view_, Qt::LeftButton, {}, {10, 10});
        if (second_press) QTest::mousePress(&view_, Qt::LeftButton, {}, {10, 10});
        // The double-click event and its release add no second click, whether or not a plain press
        // came before it.
        QTest::mouseDClick(&view_, Qt::LeftButton, {}, {10, 10});
        QTest::mouseRelease(&view_, Qt::LeftButton, {}, {10, 10});
        EXPECT_EQ(clicked.count(), 1);
    }
    // The next single click counts again.
    QTest::mouseClick(&view_, Qt::LeftButton, {}, {10, 10});
    // clicked was cleared at the start of each loop, so the one click from the last loop plus this
    // single click make 2.
    EXPECT_EQ(clicked.count(), 2);
}

}  // namespace
