#include "HungServerBreaker.h"

#include <cstdlib>
#include <dirent.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <thread>

namespace Sound {
namespace {

// The sound server's socket: PULSE_SERVER's path where one is given, else the usual one in
// the runtime folder, which is what PipeWire's server listens on too.
bool IsSoundServer(std::string_view peer) {
    const char* server = std::getenv("PULSE_SERVER");
    if (server != nullptr && std::string_view(server).starts_with("unix:")) {
        return peer == std::string_view(server).substr(5);
    }
    return peer.ends_with("/pulse/native");
}

bool ConnectedToSoundServer(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) {
        return false;
    }
    sockaddr_un peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 ||
        peer.sun_family != AF_UNIX || length <= offsetof(sockaddr_un, sun_path) ||
        peer.sun_path[0] == '\0') {
        return false;
    }
    return IsSoundServer(peer.sun_path);
}

} // namespace

std::set<int> HungServerBreaker::ServerSockets() {
    std::set<int> sockets;
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) {
        return sockets;
    }
    while (const dirent* entry = readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd != dirfd(fds) &&
            ConnectedToSoundServer(static_cast<int>(fd))) {
            sockets.insert(static_cast<int>(fd));
        }
    }
    closedir(fds);
    return sockets;
}

void HungServerBreaker::BeginConnect() {
    auto before = ServerSockets();
    std::lock_guard lock(mutex_);
    beforeConnect_ = std::move(before);
    connecting_ = true;
}

void HungServerBreaker::EndConnect(bool connected) {
    std::lock_guard lock(mutex_);
    connecting_ = false;
    sockets_ = connected ? Ours() : std::set<int>{};
}

std::set<int> HungServerBreaker::Ours() const {
    std::set<int> ours;
    for (const int fd : ServerSockets()) {
        if (!beforeConnect_.contains(fd)) {
            ours.insert(fd);
        }
    }
    return ours;
}

void HungServerBreaker::Forget() {
    std::lock_guard lock(mutex_);
    sockets_.clear();
}

void HungServerBreaker::Arm(std::chrono::steady_clock::time_point until) {
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        until_ = until;
        if (!running_) {
            try {
                std::thread([this] { Run(); }).detach();
                running_ = true;
            } catch (const std::system_error&) {
                // Without the thread a late sound is stopped right after the call instead.
            }
        }
    }
    changed_.notify_one();
}

void HungServerBreaker::Disarm() {
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
    }
    changed_.notify_one();
}

void HungServerBreaker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return armed_; });
        const auto until = until_;
        // Woken early by Disarm or a new Arm: look again.
        if (changed_.wait_until(lock, until) == std::cv_status::no_timeout || !armed_ ||
            until_ != until) {
            continue;
        }
        // Still inside the call at its time: shut down, not close, so that the descriptors
        // stay the library's to close.
        // A connection still being made (its server hung before answering) has its socket
        // already.
        if (connecting_) {
            sockets_.merge(Ours());
        }
        for (const int fd : sockets_) {
            shutdown(fd, SHUT_RDWR);
        }
        sockets_.clear();
        armed_ = false;
    }
}

} // namespace Sound
