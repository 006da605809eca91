#include "platform/session/BusAnswers.h"
#include <cstdio>
int main(int argc, char** argv) {
    auto a = SessionBus::AnswerOf(argv[1], std::chrono::milliseconds(500));
    std::printf("%d\n", static_cast<int>(a));
}
