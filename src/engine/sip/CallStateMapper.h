#pragma once

#include <QString>

#include <linphone++/linphone.hh>

#include <optional>

// The call states the layers above know (0 null to 6 disconnected) and their texts.
class CallStateMapper {
public:
    enum State { Null = 0, Calling = 1, Incoming = 2, Early = 3, Connecting = 4, Confirmed = 5, Disconnected = 6 };

    // Nothing for the library's states that change only the media (hold, resume, updates).
    static std::optional<State> stateFor(linphone::Call::State state);
    static QString stateText(State state);
};
