#include <gtest/gtest.h>

#include <thread>

#include <sys/resource.h>

#include <QImage>
#include <QSize>

#include "heap_reuse.h"

namespace {

/// Pages faulted in by the whole process so far.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

/// A decode made and filled on a thread of its own, as a worker makes it.
QImage DecodeSizedImage(QSize size) {
    QImage image;
    std::thread([&image, size] {
        image = QImage(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
    }).join();
    return image;
}

TEST(HeapReuseTest, TheNextPictureReusesTheMemoryOfTheOneFreedBeforeIt) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring allocators of their own";
#endif
    ReuseFreedPictureMemory();
    struct Case {
        const char* what;
        QSize size;
    };
    // A 24-megapixel photo's decode at 2/8 for the designed area, and at 5/8 for a 4K screen:
    // 37.5 MB, more than any block glibc will take from its heap while it may map blocks apart.
    const Case cases[] = {{"the designed area", QSize(1500, 1000)}, {"a 4K screen", QSize(3750, 2500)}};
    for (const Case& c : cases) {
        // Freed here, on another thread than the one that made it, as the window frees a picture.
        (void)DecodeSizedImage(c.size);
        const long before = MinorFaults();
        const QImage next = DecodeSizedImage(c.size);
        const long pages = static_cast<long>(next.sizeInBytes() / 4096);
        // Fresh memory would fault in every one of its pages.
        EXPECT_LT(MinorFaults() - before, pages / 10) << c.what << ": " << pages << " pages";
        EXPECT_EQ(next.pixel(0, 0), QColor(Qt::darkCyan).rgb()) << c.what;
    }
}

}  // namespace
