#pragma once

#include <QByteArray>
#include <QList>

// Cuts what comes through a pipe into lines. A line longer than the limit is dropped whole, with
// a warning, instead of growing without end.
class ChartHostLineReader {
public:
    static constexpr qsizetype kMaxLineLength = 4 * 1024 * 1024;

    explicit ChartHostLineReader(qsizetype maxLineLength = kMaxLineLength);

    // The lines completed by this data, without their newlines.
    QList<QByteArray> append(const QByteArray &data);

private:
    qsizetype maxLineLength_;
    QByteArray partial_;
    // Inside a line too long to keep, until its end.
    bool dropping_ = false;
};
