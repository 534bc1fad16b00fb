#include "picture/worker/thumbnails_slot.h"

#include <optional>
#include <utility>

#include "picture/jpeg_picture.h"
#include "picture/thumbnail.h"

namespace {

/// One thumbnail, on the worker that makes it.
class ThumbnailTask final : public WorkerPool::Task {
public:
    ThumbnailTask(ThumbnailsSlot& slot, ThumbnailJob job)
        : slot_(slot), box_(job.box), thumbnail_(PictureWorker::Thumbnail{std::move(job.path), {}}) {}
    void Do(Activity& activity) override {
        std::unique_ptr<JpegPicture> picture;
        try {
            picture = JpegPicture::Load(thumbnail_->path);
        } catch (...) {
            // Unreadable: the overview keeps a placeholder.
            return;
        }
        // Only the decode is waited for at exit, never the read before it.
        slot_.pool().DecodeUnlessStopping(activity, [&] { thumbnail_->image = MakeThumbnail(*picture, box_); });
    }
    bool Publish(const Activity& activity) override { return slot_.Publish(activity, thumbnail_); }

private:
    ThumbnailsSlot& slot_;
    QSize box_;
    std::optional<PictureWorker::Thumbnail> thumbnail_;
};

}  // namespace

ThumbnailsSlot::Dropped ThumbnailsSlot::Ask(std::vector<std::filesystem::path> paths, QSize box) {
    std::deque<ThumbnailJob> jobs;
    for (std::filesystem::path& path : paths) {
        jobs.push_back(ThumbnailJob{std::move(path), box});
    }
    return AskAnew(std::move(jobs));
}

std::unique_ptr<WorkerPool::Task> ThumbnailsSlot::Begin(Activity& activity) {
    return std::make_unique<ThumbnailTask>(*this, TakeNext(activity));
}
