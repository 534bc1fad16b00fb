#include <gtest/gtest.h>

#include <thread>

#include <sys/resource.h>

#include <QImage>

#include "heap_reuse.h"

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

}  // namespace
