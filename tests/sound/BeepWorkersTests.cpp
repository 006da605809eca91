#include "platform/sound/canberra/BeepWorkers.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto StuckAfter = 2s;

// What the players of one set of workers did, and the requests held inside their play until
// released: a player held there stands for one stuck inside the sound library.
struct Plays {
    std::mutex mutex;
    std::condition_variable changed;
    std::set<std::uint32_t> held;
    int playersMade = 0;
    int playersGone = 0;
    std::vector<std::uint32_t> started;
    std::vector<std::uint32_t> finished;

    void Hold(std::uint32_t beepType) {
        std::lock_guard lock(mutex);
        held.insert(beepType);
    }
    void Release(std::uint32_t beepType) {
        {
            std::lock_guard lock(mutex);
            held.erase(beepType);
        }
        changed.notify_all();
    }
    template <typename Condition> void WaitFor(Condition condition) {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return condition(*this); }));
    }
};

// Shares the record with the case: a worker may end, and its player go, after the case.
class RecordingPlayer final : public Sound::BeepPlayer {
public:
    explicit RecordingPlayer(std::shared_ptr<Plays> plays) : plays_(std::move(plays)) {}
    RecordingPlayer(const RecordingPlayer&) = delete;
    RecordingPlayer& operator=(const RecordingPlayer&) = delete;

    // Its worker is done with everything by then.
    ~RecordingPlayer() override {
        {
            std::lock_guard lock(plays_->mutex);
            ++plays_->playersGone;
        }
        plays_->changed.notify_all();
    }

    void Play(const Sound::BeepRequest& request) override {
        std::unique_lock lock(plays_->mutex);
        plays_->started.push_back(request.beepType);
        plays_->changed.notify_all();
        plays_->changed.wait(lock, [&] { return !plays_->held.contains(request.beepType); });
        plays_->finished.push_back(request.beepType);
        plays_->changed.notify_all();
    }

private:
    std::shared_ptr<Plays> plays_;
};

Sound::BeepWorkers::MakePlayer Players(const std::shared_ptr<Plays>& plays) {
    return [plays] {
        {
            std::lock_guard lock(plays->mutex);
            ++plays->playersMade;
        }
        return std::make_unique<RecordingPlayer>(plays);
    };
}

// A request made LATER after the first: the workers judge a stuck worker by the time of the
// request that finds it, so the cases need not wait for real.
Sound::BeepRequest Request(std::uint32_t beepType, Clock::duration later = {}) {
    return {beepType, Clock::now() + later};
}

std::size_t Started(const Plays& plays) {
    return plays.started.size();
}

TEST(BeepWorkers, OfTheRequestsWaitingOnlyTheNewestIsPlayed) {
    const auto plays = std::make_shared<Plays>();
    {
        Sound::BeepWorkers workers(Players(plays), StuckAfter, 2);
        plays->Hold(1);
        ASSERT_TRUE(workers.Push(Request(1)));
        plays->WaitFor([](const Plays& p) { return Started(p) == 1; });
        for (std::uint32_t type = 2; type <= 5; ++type) {
            ASSERT_TRUE(workers.Push(Request(type)));
        }
        plays->Release(1);
        plays->WaitFor([](const Plays& p) { return p.finished.size() == 2; });
    }
    EXPECT_EQ(plays->finished, (std::vector<std::uint32_t>{1, 5}));
    EXPECT_EQ(plays->playersMade, 1);
}

// Under ThreadSanitizer this is also the check that callers and worker share nothing unguarded.
TEST(BeepWorkers, AWorkerTakingRequestsWhileTheyArePushedEndsWithTheLast) {
    const auto plays = std::make_shared<Plays>();
    constexpr std::uint32_t Pushed = 100000;
    Sound::BeepWorkers workers(Players(plays), StuckAfter, 2);
    for (std::uint32_t type = 1; type <= Pushed; ++type) {
        ASSERT_TRUE(workers.Push(Request(type)));
    }
    plays->WaitFor(
        [](const Plays& p) { return !p.finished.empty() && p.finished.back() == Pushed; });
    std::lock_guard lock(plays->mutex);
    for (std::size_t i = 1; i < plays->finished.size(); ++i) {
        ASSERT_LT(plays->finished[i - 1], plays->finished[i]);
    }
    EXPECT_EQ(plays->playersMade, 1);
}

TEST(BeepWorkers, ARequestFindingTheWorkerStuckGetsAFreshOne) {
    const auto plays = std::make_shared<Plays>();
    Sound::BeepWorkers workers(Players(plays), StuckAfter, 2);
    plays->Hold(1);
    ASSERT_TRUE(workers.Push(Request(1)));
    plays->WaitFor([](const Plays& p) { return Started(p) == 1; });
    // Still within the time a request is kept: it waits for the worker.
    ASSERT_TRUE(workers.Push(Request(2, StuckAfter / 2)));
    ASSERT_TRUE(workers.Push(Request(3, StuckAfter + 1s)));
    plays->WaitFor([](const Plays& p) { return p.finished.size() == 1; });
    {
        std::lock_guard lock(plays->mutex);
        EXPECT_EQ(plays->finished.back(), 3u);
        EXPECT_EQ(plays->playersMade, 2);
    }
    // The stuck worker comes back and ends: it takes nothing of what came after it was left.
    plays->Release(1);
    plays->WaitFor([](const Plays& p) { return p.playersGone == 1; });
    ASSERT_TRUE(workers.Push(Request(4)));
    plays->WaitFor([](const Plays& p) { return p.finished.size() == 3; });
    std::lock_guard lock(plays->mutex);
    EXPECT_EQ(plays->finished, (std::vector<std::uint32_t>{3, 1, 4}));
    EXPECT_EQ(plays->playersMade, 2);
}

TEST(BeepWorkers, OnlySoManyWorkersAreLeftBehindUntilOneComesBack) {
    const auto plays = std::make_shared<Plays>();
    Sound::BeepWorkers workers(Players(plays), StuckAfter, 1);
    plays->Hold(1);
    plays->Hold(2);
    ASSERT_TRUE(workers.Push(Request(1)));
    plays->WaitFor([](const Plays& p) { return Started(p) == 1; });
    ASSERT_TRUE(workers.Push(Request(2, StuckAfter + 1s)));
    plays->WaitFor([](const Plays& p) { return Started(p) == 2; });
    // Both stuck, one left behind already: the request waits on the second worker.
    ASSERT_TRUE(workers.Push(Request(3, 1h)));
    {
        std::lock_guard lock(plays->mutex);
        EXPECT_EQ(plays->playersMade, 2);
    }
    // Once the first is back, the next request gets a fresh worker and replaces the one that
    // waited.
    plays->Release(1);
    plays->WaitFor([](const Plays& p) { return p.playersGone == 1; });
    ASSERT_TRUE(workers.Push(Request(4, 2h)));
    plays->WaitFor([](const Plays& p) { return p.finished.size() == 2; });
    plays->Release(2);
    plays->WaitFor([](const Plays& p) { return p.playersGone == 2; });
    std::lock_guard lock(plays->mutex);
    EXPECT_EQ(plays->started, (std::vector<std::uint32_t>{1, 2, 4}));
    EXPECT_EQ(plays->playersMade, 3);
}

} // namespace
