#pragma once

#include <QByteArray>

#include <cstddef>

// One period of samples given over and over, for a sound that loops until its stream stops.
class LoopingSamples {
public:
    explicit LoopingSamples(QByteArray samples);

    // Fills the whole buffer, going on from the first sample after the last.
    void fill(char *data, std::size_t size);

private:
    QByteArray samples_;
    qsizetype position_ = 0;
};
