#pragma once

/// Keeps the memory of freed pictures (file bytes, decodes, resamples: megabytes each) in
/// the process's heap for the next step, instead of handing it back to the kernel at every
/// free. Fresh pages are faulted in one at a time, and on some virtual machines faulting in
/// a 24-megapixel photo's buffers takes longer than decoding it. The peak stays what the
/// pictures held at once need. Call once, before any thread starts.
void ReuseFreedPictureMemory();
