#pragma once

#include <QString>
#include <QtGlobal>

// One reading of a call's audio stream, in the units the statistics dictionary is made from.
struct AudioStreamCounters {
    qint64 packetsTx = 0;
    qint64 packetsRx = 0;
    qint64 bytesTx = 0;
    qint64 bytesRx = 0;
    qint64 lostTx = 0;
    qint64 lostRx = 0;
    qint64 discardedTx = 0;
    qint64 discardedRx = 0;
    qint64 jitterTxMicroseconds = 0;
    qint64 jitterRxMicroseconds = 0;
    qint64 roundTripMicroseconds = 0;
    QString codecName;
    qint64 callTimeSeconds = 0;
};
