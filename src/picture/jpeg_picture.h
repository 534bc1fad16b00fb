#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QSize>

#include "picture/file_identity.h"

/// What decoding a picture's bytes has produced so far; it can move to another picture
/// made from the same bytes.
struct JpegDecode {
    /// The decode at the DCT scale last needed, or null once it has been resampled (unless
    /// it is the largest).
    QImage image;
    /// No scale gives more pixels than `image` holds.
    bool is_largest = false;
    /// The decode's failure; set once, it is thrown by every draw.
    std::optional<std::string> failure;
    /// The last resample of `image`, so drawing at that size again costs nothing.
    QImage resampled;
    /// The first bytes of the file it was made from, the whole header among them: what tells
    /// that version of the file from another of the same size and times.
    std::vector<unsigned char> head;
};

/// A JPEG picture: loading reads the file and its header, decoding waits for the first draw
/// and happens at the size drawn. A picture loaded from a file lets go of the file's bytes
/// once decoded and reads them again, of the same version only, when it must decode larger.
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
    /// Asked, once the file is open, for a decode of the version opened; gives it or nothing.
    using DecodeFor = std::function<std::optional<JpegDecode>(const FileIdentity&)>;
    /// Load for a caller that may hold a decode of the file already: when `decode_for` gives
    /// one whose head is what the file now starts with, only that much is read and the
    /// picture takes the decode; otherwise the whole file is read. Fails as Load does, and
    /// also when the file is cut short or changes while being read.
    [[nodiscard]] static std::unique_ptr<JpegPicture> Load(const std::filesystem::path& path,
                                                           const DecodeFor& decode_for);
    /// The same from bytes already in memory (header read as above).
    [[nodiscard]] static std::unique_ptr<JpegPicture> FromBytes(std::vector<unsigned char> bytes);

    /// Which version of the file Load read (all zero for FromBytes).
    [[nodiscard]] const FileIdentity& identity() const { return identity_; }
    /// The first bytes Load read, past the end of the header (see JpegDecode::head).
    [[nodiscard]] const std::vector<unsigned char>& head() const { return decode_.head; }
    /// The file's bytes, until a decode lets go of them (always for FromBytes); empty once
    /// it has, and when Load took a decode.
    [[nodiscard]] const std::vector<unsigned char>& bytes() const { return bytes_; }
    /// True when Load took the decode it was given.
    [[nodiscard]] bool TookDecode() const { return tookDecode_; }

    /// The upright size: the header's, sides swapped when the EXIF orientation turns the
    /// picture a quarter turn; 0 x 0 for an empty file.
    [[nodiscard]] QSize size() const { return size_; }
    /// The EXIF orientation read at load, 1..8; 1 when absent or malformed.
    [[nodiscard]] int orientation() const { return orientation_; }

    /// The picture turned upright and resampled smoothly to exactly `target` pixels
    /// (Format_RGB32; a null image for an empty target). Decodes at the smallest DCT scale
    /// that covers `target` and keeps only the resample (the decode itself when it is the
    /// largest there is), so another size decodes again.
    /// Throws PictureError for an empty file, a damaged body or a picture over the decoder's
    /// limits, and again on every later call without decoding again.
    [[nodiscard]] QImage Scaled(QSize target);

    /// True when Scaled(target) would have to decode first.
    [[nodiscard]] bool NeedsDecode(QSize target) const;
    /// The pixels at hand (the decode, or its last resample) resampled to `target` without
    /// decoding; null when there are none.
    [[nodiscard]] QImage ScaledFromKept(QSize target) const;

    /// Hands over what decoding has produced, leaving this picture undecoded.
    [[nodiscard]] JpegDecode TakeDecode();
    /// Takes over a decode of the very same bytes (the caller checks, e.g. by identity()).
    void AdoptDecode(JpegDecode decode);

private:
    /// Fills bytes_ from the file again when it is still the version loaded; false if not.
    [[nodiscard]] bool ReadAgain();
    /// Decodes bytes_ for `target` into decode_, then lets go of the bytes; a failure is kept.
    void Decode(QSize target);
    /// The best pixels at hand: the decode, or else its last resample.
    [[nodiscard]] QImage Kept() const;
    /// Sets the header's facts from `bytes` (which may end before the body); returns where
    /// the header ends.
    std::size_t ReadHeader(const std::vector<unsigned char>& bytes);

    /// The file, for reading it again; empty for FromBytes, whose bytes are kept.
    std::filesystem::path path_;
    /// The file's bytes until they are decoded (always, without a path).
    std::vector<unsigned char> bytes_;
    bool empty_ = true;
    QSize size_{0, 0};
    int orientation_ = 1;
    /// What decoding has produced, and the head of the bytes it was made from.
    JpegDecode decode_;
    FileIdentity identity_;
    bool tookDecode_ = false;
};
