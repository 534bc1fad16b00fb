#pragma once

#include <filesystem>

/// The soak's two folders under `root`: "good", sound pictures only, so that its shows run
/// to the end card; and "mixed", good pictures in several codings, ones whose draw fails
/// (each owes one error report when its step comes), one whose load fails (its step holds,
/// so the soak starts the show afresh), and entries that are not pictures.
void FillSoakFolders(const std::filesystem::path& root);

struct SoakResult {
    int steps = 0;
    int shows = 0;
    int scans = 0;
    long resident_after_100_kib = 0;
    long resident_at_half_kib = 0;
    long resident_at_end_kib = 0;
    int reports = 0;
    /// Draw failures stepped over, each of which owes exactly one report.
    int owed_reports = 0;
};

/// Clicks through shows with the real windows for `steps` clicks, cycling the options,
/// starting afresh where a step holds, and rescanning now and then (also mid-show), each
/// time the other of the two folders under `root`, "good" first.
[[nodiscard]] SoakResult RunSoak(const std::filesystem::path& root, int steps);
