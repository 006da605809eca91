// Breaks the sound library's connection to a server that holds a request past its time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace Sound {

// A request sent to a server that hangs is carried out when the server wakes, however late:
// the library's call only returns then, with the sound already starting. To keep a late sound
// from being heard at all, the connection's sockets are shut down once the request's time is
// up while it is still inside the call: the server, when it wakes, finds the client gone before
// any sound data came, and the call returns with an error (the player connects again next
// time). The watching thread starts with the first Arm and is never joined, like the worker.
class HungServerBreaker {
public:
    // The sockets that connect the library to the server; empty while there is no connection.
    static std::set<int> ServerSockets();

    // Around the library's connecting: the sockets that appear meanwhile are the connection's.
    void BeginConnect();
    void EndConnect(bool connected);
    void Forget();

    // While armed, the connection is broken at `until`.
    void Arm(std::chrono::steady_clock::time_point until);
    void Disarm();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> Ours() const;

    std::set<int> sockets_;
    bool connecting_ = false;
    std::set<int> beforeConnect_;
    bool armed_ = false;
    std::chrono::steady_clock::time_point until_;
    bool running_ = false;
};

} // namespace Sound
