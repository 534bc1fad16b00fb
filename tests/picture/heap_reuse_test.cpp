#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include <sys/resource.h>

#include <QImage>

#include "picture/heap_reuse.h"

namespace {

/// Pages faulted in by the whole process so far.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

/// A 24-megapixel photo's decode for the designed area (1500 x 1000 at 2/8), made and filled
/// on a thread of its own, as a worker makes it.
QImage DecodeSizedImage() {
    QImage image;
    std::thread([&image] {
        image = QImage(1500, 1000, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
    }).join();
    return image;
}

TEST(HeapReuseTest, TheNextPictureReusesTheMemoryOfTheOneFreedBeforeIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring allocators of their own";
#endif
    ReuseFreedPictureMemory();
    // Freed here, on another thread than the one that made it, as the window frees a picture.
    (void)DecodeSizedImage();
    const long before = MinorFaults();
    const QImage next = DecodeSizedImage();
    // Fresh memory would fault in all of its 1465 pages.
    EXPECT_LT(MinorFaults() - before, 100);
    EXPECT_EQ(next.pixel(0, 0), QColor(Qt::darkCyan).rgb());
}

TEST(HeapReuseTest, TheImagesOfA4KRevealFreedTogetherStayForTheNextPicture) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring allocators of their own";
#endif
    ReuseFreedPictureMemory();
    // A picture fitted to a 4K screen, its stages on screen and made ahead, the next picture
    // decoded ahead: six buffers of 28 MB, side by side at the top of the heap, all let go
    // at the step that leaves the picture.
    constexpr std::size_t kFitted = std::size_t{3240} * 2160 * 4;
    std::vector<std::vector<unsigned char>> held;
    held.reserve(6);
    auto hold = [&] {
        for (int i = 0; i < 6; ++i) held.emplace_back(kFitted, static_cast<unsigned char>(i));
    };
    hold();
    held.clear();
    const long before = MinorFaults();
    hold();
    // Handed back to the kernel, they would fault in some 40 000 pages afresh.
    EXPECT_LT(MinorFaults() - before, 1000);
    EXPECT_EQ(held.back()[kFitted - 1], 5);
}

}  // namespace
