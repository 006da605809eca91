// The Linux MessageBeep against a real sound server: tests/support/with-sound-server.sh starts
// one (PulseAudio or PipeWire) with a null sink for every case, and each case is a process of
// its own, so every case begins with a sound service that has never been used.
#include "ProgramIdentity.h"
#include "PulseServer.h"
#include "SoundTypes.h"
#include "platform/sound/MessageBeep.h"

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
// How long the service keeps a request that it could not yet play (behind a server that hangs).
constexpr auto StaleAfter = 2s;

class MessageBeepTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PulseServer::Available())
            << "run through tests/support/with-sound-server.sh, which starts the sound server";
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

// Polls until a short recording of the sink hears nothing (or a generous time has passed).
void WaitUntilQuiet() {
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < end) {
        MonitorRecording recording;
        std::this_thread::sleep_for(700ms);
        if (recording.Started() && recording.Peak() == 0.0) {
            return;
        }
    }
}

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
         {"application.name=\"" PROGRAM_NAME "\"", "application.id=\"" PROGRAM_ID "\""}) {
        EXPECT_TRUE(Has(streams[0], property)) << streams[0];
    }
    // PipeWire spells the icon's property with a dash.
    EXPECT_TRUE(Has(streams[0], "application.icon_name=\"" PROGRAM_ID "\"") ||
                Has(streams[0], "application.icon-name=\"" PROGRAM_ID "\""))
        << streams[0];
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

// Like the system's own service, a new request replaces the program's sound still playing:
// every press starts a sound of its own at its moment, and the streams stay bounded.
TEST_F(MessageBeepTest, EveryRequestPlaysAndReplacesTheSoundStillPlaying) {
    constexpr int Presses = 20;
    for (int press = 0; press < Presses; ++press) {
        ASSERT_TRUE(Sound::MessageBeep(Warning));
        // The warning lasts half a second, so without replacing they would pile up. PipeWire's
        // log (pw-mon) may miss a stream that lives only a few tens of milliseconds.
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(PulseServer::WaitForPlayedStreams(Presses).size(), static_cast<std::size_t>(Presses));
    PulseServer::WaitUntilNothingPlays();
    // The one replaced may linger for a moment beside its successor, no more.
    EXPECT_LE(PulseServer::MostPlayingAtOnce(), 2);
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

// A press older than two seconds is never heard, not even the one the worker was handling
// when the server hung, whose call only returns once the server wakes.
TEST_F(MessageBeepTest, NothingIsHeardLateWhenAHungServerWakes) {
    HearBeep(Warning);
    PulseServer::WaitUntilNothingPlays();
    // A server may list a stream as gone while its last samples still reach the sink.
    WaitUntilQuiet();
    const std::size_t before = PulseServer::PlayedStreams().size();
    MonitorRecording recording;
    ASSERT_TRUE(recording.Started());
    ASSERT_TRUE(PulseServer::Control("pause"));
    for (int press = 0; press < 50; ++press) {
        ASSERT_TRUE(Sound::MessageBeep(Warning));
        std::this_thread::sleep_for(10ms);
    }
    // Every press is now older than two seconds.
    std::this_thread::sleep_for(StaleAfter + 500ms);
    ASSERT_TRUE(PulseServer::Control("resume"));

    // The server wakes to the one request that was inside the sound library, and only to it.
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (PulseServer::PlayedStreams().size() == before &&
           std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
    }
    PulseServer::WaitUntilNothingPlays();
    EXPECT_LE(PulseServer::PlayedStreams().size(), before + 1);
    // Time for anything that did play to reach the sink's monitor.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(recording.Peak(), 0.0);
    HearBeep(Warning);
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
