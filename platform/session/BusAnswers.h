// Whether a D-Bus bus at an address answers a client, asked on the caller's thread with
// libdbus's own timeouts, all within one deadline.
#pragma once

#include <chrono>
#include <optional>
#include <string>

struct DBusConnection;

namespace SessionBus {

enum class TBusAnswer {
    Answered, // it took the connection and answered in time
    Refused,  // no bus there: the address is unusable, nothing listens, or it said no
    Silent,   // it took the connection (or is still taking it) but said nothing in time
};

using TDeadline = std::chrono::steady_clock::time_point;

// A private connection to a bus, for asking it a few questions before any library connects
// to it; closed when it goes.
class TBusProbe {
public:
    // Connects to the bus at ADDRESS (a D-Bus address) and asks Hello by DEADLINE.
    TBusProbe(const std::string& address, TDeadline deadline);
    TBusProbe(const TBusProbe&) = delete;
    TBusProbe& operator=(const TBusProbe&) = delete;
    ~TBusProbe();

    // Hello's answer, then that of the last question asked.
    TBusAnswer Answer() const { return answer_; }

    // Whether the accessibility bus's launcher (org.a11y.Bus) runs and says that assistive
    // technology is on: what the toolkit reads before it joins the accessibility bus. Never
    // starts the launcher.
    bool AccessibilityOn();

    // The accessibility bus's address, as its launcher gives it.
    std::optional<std::string> AccessibilityAddress();

private:
    DBusConnection* connection_ = nullptr;
    TDeadline deadline_;
    TBusAnswer answer_ = TBusAnswer::Refused;
};

} // namespace SessionBus
