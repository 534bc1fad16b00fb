#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QSize>

/// A JPEG file held in memory: loading reads the bytes and the header, decoding waits
/// for the first draw and happens at the size drawn.
class JpegPicture {
    struct Key {
        explicit Key() = default;
    };

public:
    /// Use Load or FromBytes.
    explicit JpegPicture(Key) {}

    /// Reads the whole file and, when it is not empty, its header. Throws PictureError when
    /// the file cannot be opened or read, is not a regular file, is too big, or has no
    /// readable JPEG header.
    [[nodiscard]] static std::unique_ptr<JpegPicture> Load(const std::filesystem::path& path);
    /// The same from bytes already in memory (header read as above).
    [[nodiscard]] static std::unique_ptr<JpegPicture> FromBytes(std::vector<unsigned char> bytes);

    /// The header's size; 0 x 0 for an empty file.
    [[nodiscard]] QSize size() const { return size_; }

    /// The picture resampled smoothly to exactly `target` pixels (Format_RGB32; a null image
    /// for an empty target). Decodes at the smallest DCT scale that covers `target` and keeps
    /// that decode for later calls that need no more pixels. Throws PictureError for an
    /// empty file, a damaged body or a picture over the decoder's limits, and again on
    /// every later call without decoding again.
    [[nodiscard]] QImage Scaled(QSize target);

private:
    std::vector<unsigned char> bytes_;
    QSize size_{0, 0};
    QImage decoded_;
    /// No scale gives more pixels than decoded_ holds.
    bool decoded_is_largest_ = false;
    std::optional<std::string> failure_;
};
