#pragma once

#include <QSaveFile>
#include <cstddef>
#include <string>

#include "outcome.h"

// Writes a new file beside the target and puts it in the target's place only
// once every byte is written and flushed, so a failed save never costs the old
// file. An existing target keeps its permissions; a symbolic link keeps
// pointing where it did and its target is replaced.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writing after a failure does nothing; the failure surfaces in commit().
    void write(const void* data, std::size_t size);

    // Replaces the target, or on any failure leaves it as it was and removes
    // the new file. Destroying an uncommitted AtomicFile also removes it.
    Outcome commit();

private:
    QSaveFile file_;
    std::string failure_;
};
