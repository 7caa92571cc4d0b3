#include "engine/sip/CallStatisticsReader.h"

#include <linphone/api/c-call-stats.h>
#include <ortp/rtp.h>

#include <cmath>

namespace {

qint64 microseconds(float seconds)
{
    return std::llround(static_cast<double>(seconds) * 1e6);
}

} // namespace

std::optional<AudioStreamCounters> CallStatisticsReader::read(const std::shared_ptr<linphone::Call> &call)
{
    const auto stats = call->getAudioStats();
    if (!stats)
        return std::nullopt;
    AudioStreamCounters counters;
    if (const rtp_stats_t *rtp = linphone_call_stats_get_rtp_stats(stats->cPtr())) {
        counters.packetsTx = static_cast<qint64>(rtp->packet_sent);
        counters.bytesTx = static_cast<qint64>(rtp->sent);
        counters.packetsRx = static_cast<qint64>(rtp->packet_recv);
        counters.bytesRx = static_cast<qint64>(rtp->recv);
        counters.lostRx = rtp->cum_packet_loss;
        counters.discardedRx = static_cast<qint64>(rtp->discarded);
    }
    // The far end reports only a loss rate (percent) for what we send, and no discards.
    counters.lostTx = std::llround(stats->getReceiverLossRate() / 100.0 * static_cast<double>(counters.packetsTx));
    counters.discardedTx = 0;
    // Our own reports carry the jitter of what we receive; the far end's that of what we send.
    counters.jitterRxMicroseconds = microseconds(stats->getSenderInterarrivalJitter());
    counters.jitterTxMicroseconds = microseconds(stats->getReceiverInterarrivalJitter());
    counters.roundTripMicroseconds = std::max<qint64>(0, microseconds(stats->getRoundTripDelay()));
    if (const auto params = call->getCurrentParams()) {
        if (const auto payload = params->getUsedAudioPayloadType())
            counters.codecName = QString::fromStdString(payload->getMimeType());
    }
    return counters;
}
