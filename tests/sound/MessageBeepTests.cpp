// The Linux MessageBeep against a real sound server: tests/support/with-pulse.sh starts one
// with a null sink for every case, and each case is a process of its own, so every case
// begins with a sound service that has never been used.
#include "ProgramIdentity.h"
#include "PulseServer.h"
#include "SoundTypes.h"
#include "platform/sound/MessageBeep.h"
#include "platform/sound/canberra/CanberraPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t Warning = 0x30;
constexpr std::uint32_t Error = 0x10;
// How long the service keeps a request that it could not yet play (behind a server that hangs).
constexpr auto StaleAfter = 2s;

class MessageBeepTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PulseServer::Available())
            << "run through tests/support/with-pulse.sh, which starts the sound server";
        // As the program does at start.
        Sound::IdentifyProgram(PROGRAM_NAME, PROGRAM_ID);
    }

    // Asks for a sound and waits until the sink hears it: the service is then connected.
    static void HearBeep(std::uint32_t beepType) {
        MonitorRecording recording;
        ASSERT_TRUE(recording.Started());
        ASSERT_TRUE(Sound::MessageBeep(beepType));
        ASSERT_TRUE(recording.WaitForSound());
    }
};

bool Has(const std::string& stream, const std::string& property) {
    return stream.find(property) != std::string::npos;
}

// The sound the default theme gives each row, fallbacks included: it has no "dialog-question"
// and no "bell-window-system".
struct RowSound {
    std::size_t row;
    const char* file;
};

void PrintTo(const RowSound& sound, std::ostream* out) {
    *out << "row " << sound.row + 1 << ", " << sound.file;
}

class MessageBeepRowTest : public MessageBeepTest, public testing::WithParamInterface<RowSound> {};

TEST_P(MessageBeepRowTest, PlaysTheThemeSoundOnceInTheProgramsName) {
    BeepForValueText(SoundTypeRows[GetParam().row].SubItems[0]);
    // The sink's monitor may miss a sound as short as 60 ms; the server's log holds every
    // stream. A long sound asked for next is heard, and requests are played in order.
    HearBeep(Warning);
    PulseServer::WaitForPlayedStreams(2);
    PulseServer::WaitUntilNothingPlays();

    const auto streams = PulseServer::PlayedStreams();
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_TRUE(Has(streams[0], "/" + std::string(GetParam().file) + '"')) << streams[0];
    for (const std::string property :
         {"application.name=\"" PROGRAM_NAME "\"", "application.id=\"" PROGRAM_ID "\"",
          "application.icon_name=\"" PROGRAM_ID "\""}) {
        EXPECT_TRUE(Has(streams[0], property)) << streams[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    SoundTypeRows, MessageBeepRowTest,
    testing::Values(RowSound{0, "bell.oga"}, RowSound{1, "dialog-information.oga"},
                    RowSound{2, "dialog-warning.oga"}, RowSound{3, "dialog-error.oga"},
                    RowSound{4, "dialog-information.oga"}, RowSound{5, "bell.oga"}),
    [](const testing::TestParamInfo<RowSound>& info) {
        const auto caption = SoundTypeRows[info.param.row].Caption;
        return caption.empty() ? std::string("SimpleBeep") : std::string(caption);
    });

TEST_F(MessageBeepTest, RequestsWhileASoundPlaysPlayAlongsideIt) {
    for (int press = 0; press < 3; ++press) {
        ASSERT_TRUE(Sound::MessageBeep(Warning));
    }
    ASSERT_EQ(PulseServer::WaitForPlayedStreams(3).size(), 3u);
    PulseServer::WaitUntilNothingPlays();
    EXPECT_EQ(PulseServer::PlayedStreams().size(), 3u);
    // The warning lasts half a second, so the sounds overlap unless one cuts another short.
    EXPECT_GE(PulseServer::MostPlayingAtOnce(), 2);
}

TEST_F(MessageBeepTest, AStormOfRequestsPlaysOnlyAFewSoundsAtOnce) {
    // A press every few milliseconds, each sound half a second long.
    for (int press = 0; press < 100; ++press) {
        Sound::MessageBeep(Warning);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_FALSE(PulseServer::WaitForPlayedStreams(1).empty());
    PulseServer::WaitUntilNothingPlays();
    HearBeep(Warning);
    const int mostAtOnce = PulseServer::MostPlayingAtOnce();
    EXPECT_GE(mostAtOnce, 2);
    EXPECT_LE(mostAtOnce, Sound::CanberraPlayer::MaxPlayingAtOnce);
}

TEST_F(MessageBeepTest, StaysSilentWithoutServerAndPlaysOnceItIsBack) {
    ASSERT_TRUE(PulseServer::Control("kill"));
    for (const auto& row : SoundTypeRows) {
        BeepForValueText(row.SubItems[0]);
    }
    // Past this, a request is too old to play whether or not it has met the missing server.
    std::this_thread::sleep_for(StaleAfter + 500ms);
    ASSERT_TRUE(PulseServer::Control("start"));

    HearBeep(Warning);
    PulseServer::WaitUntilNothingPlays();
    // Requests are handled in order: what was asked for while there was no server is done
    // with once the last request is heard, and none of it was played late.
    EXPECT_EQ(PulseServer::PlayedStreams().size(), 1u);
}

TEST_F(MessageBeepTest, PlaysAgainAfterTheServerIsRestarted) {
    HearBeep(Warning);
    ASSERT_TRUE(PulseServer::Control("kill"));
    ASSERT_TRUE(PulseServer::Control("start"));
    // No request reached the dead server, so this is the first to find the old context gone.
    HearBeep(Warning);

    ASSERT_TRUE(PulseServer::Control("kill"));
    EXPECT_TRUE(Sound::MessageBeep(Warning));
    // Gives the request time to meet the dead server; should it reach the new one instead, the
    // beep after the restart must be heard all the same.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(PulseServer::Control("start"));
    HearBeep(Warning);
}

TEST_F(MessageBeepTest, DropsRequestsWhileTheServerHangsAndRecovers) {
    HearBeep(Warning);
    ASSERT_TRUE(PulseServer::Control("pause"));
    // The worker sticks in the first request; the queue behind it fills and then refuses.
    int refused = 0;
    for (int press = 0; press < 50; ++press) {
        refused += Sound::MessageBeep(Warning) ? 0 : 1;
        std::this_thread::sleep_for(10ms);
    }
    // Long enough for what waits in the queue to be too old to be worth playing.
    std::this_thread::sleep_for(StaleAfter + 1s);
    ASSERT_TRUE(PulseServer::Control("resume"));
    EXPECT_GT(refused, 0);

    // Until the worker has finished the request it was stuck in and dropped the stale ones,
    // the queue may still be full.
    MonitorRecording recording;
    ASSERT_TRUE(recording.Started());
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (!Sound::MessageBeep(Error) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(recording.WaitForSound());
    EXPECT_TRUE(PulseServer::WaitForPlayedStream("/dialog-error.oga\""));
    PulseServer::WaitUntilNothingPlays();
    // The server woke to the one request it was handling and to the new one, not to a backlog.
    EXPECT_LE(PulseServer::PlayedStreams().size(), 3u);
}

enum class ServerState { Running, Absent, Hung };

void PrintTo(ServerState state, std::ostream* out) {
    *out << static_cast<int>(state);
}

// The program may quit right after a request, whatever the server is doing.
class ExitTest : public MessageBeepTest, public testing::WithParamInterface<ServerState> {};

TEST_P(ExitTest, ProcessExitsRightAfterARequest) {
    if (GetParam() == ServerState::Absent) {
        ASSERT_TRUE(PulseServer::Control("kill"));
    }
    if (GetParam() == ServerState::Hung) {
        ASSERT_TRUE(PulseServer::Control("pause"));
    }
    // Lingers a little so the worker is inside the sound library when the probe returns.
    const int status = std::system("timeout 60 '" QUORVANE_EXIT_PROBE "' 300 40 10 0");
    if (GetParam() == ServerState::Hung) {
        ASSERT_TRUE(PulseServer::Control("resume"));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "124: the probe was still running after a minute";
}

INSTANTIATE_TEST_SUITE_P(ServerStates, ExitTest,
                         testing::Values(ServerState::Running, ServerState::Absent,
                                         ServerState::Hung),
                         [](const testing::TestParamInfo<ServerState>& info) {
                             switch (info.param) {
                             case ServerState::Running:
                                 return "ServerRunning";
                             case ServerState::Absent:
                                 return "ServerAbsent";
                             case ServerState::Hung:
                                 return "ServerHung";
                             }
                             return "";
                         });

} // namespace
