// Whether a D-Bus bus at an address answers a client, asked with a deadline.
#pragma once

#include <chrono>
#include <string>

namespace SessionBus {

enum class TBusAnswer {
    Answered, // it took the connection and answered Hello in time
    Refused,  // no bus there: the address is unusable or nothing listens
    Silent,   // it took the connection (or is still taking it) but said nothing in time
};

// Connects to the bus at ADDRESS (a D-Bus address) as a client and asks Hello, on a thread of
// its own: a bus that takes connections and never answers blocks the client library with no
// deadline of its own. A probe past the deadline is left blocked for the rest of the process.
TBusAnswer AnswerOf(const std::string& address, std::chrono::milliseconds deadline);

} // namespace SessionBus
