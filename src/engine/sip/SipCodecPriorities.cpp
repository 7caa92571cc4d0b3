#include "engine/sip/SipCodecPriorities.h"

#include <linphone++/linphone.hh>

#include <algorithm>

void SipCodecPriorities::set(const QString &codecName, int priority)
{
    const auto found
        = std::find_if(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.name == codecName; });
    if (found != entries_.end())
        entries_.erase(found);
    entries_.push_back({codecName, std::clamp(priority, 0, 255)});
}

void SipCodecPriorities::apply(const std::shared_ptr<linphone::Core> &core) const
{
    if (!core || entries_.empty())
        return;
    struct Ranked {
        std::shared_ptr<linphone::PayloadType> payload;
        int priority;
        size_t order;
    };
    std::vector<Ranked> ranked;
    size_t position = 0;
    for (const auto &payload : core->getAudioPayloadTypes()) {
        const QString mime = QString::fromStdString(payload->getMimeType());
        const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const Entry &e) { return mime.startsWith(e.name, Qt::CaseInsensitive); });
        if (entry != entries_.end() && entry->priority == 0)
            payload->enable(false);
        // Codecs without a priority keep their place behind the ranked ones.
        const int priority = entry != entries_.end() ? entry->priority : -1;
        const size_t order = entry != entries_.end() ? size_t(entry - entries_.begin()) : entries_.size() + position;
        ranked.push_back({payload, priority, order});
        ++position;
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
    });
    std::list<std::shared_ptr<linphone::PayloadType>> ordered;
    for (const auto &r : ranked)
        ordered.push_back(r.payload);
    core->setAudioPayloadTypes(ordered);
}
