#include "stats/charts/ChartHostLineReader.h"

#include <QDebug>

ChartHostLineReader::ChartHostLineReader(qsizetype maxLineLength)
    : maxLineLength_(maxLineLength)
{
}

QList<QByteArray> ChartHostLineReader::append(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype end = data.indexOf('\n', start);
        const qsizetype stop = end < 0 ? data.size() : end;
        if (!dropping_)
            partial_.append(data.constData() + start, stop - start);
        if (partial_.size() > maxLineLength_) {
            qWarning("A chart host line longer than %lld bytes was dropped", static_cast<long long>(maxLineLength_));
            partial_.clear();
            dropping_ = true;
        }
        if (end < 0)
            break;
        if (!dropping_)
            lines.append(std::exchange(partial_, {}));
        dropping_ = false;
        start = end + 1;
    }
    return lines;
}
