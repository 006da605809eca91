// Preloaded into a program under measurement: reports the moment its first picture goes to the
// X server. Qt's xcb backing store hands a painted frame over with one of the three calls below,
// so the first call of any of them is the first painted frame. The time (CLOCK_MONOTONIC, in
// nanoseconds, 8 bytes) is written once to the file descriptor named by
// QUORVANE_BENCH_FRAME_FD, which the benchmark opened for the program.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

std::atomic_flag reported = ATOMIC_FLAG_INIT;

void ReportFirstFrame() {
    if (reported.test_and_set())
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t nanoseconds = std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
    const char* fd = std::getenv("QUORVANE_BENCH_FRAME_FD");
    if (fd == nullptr)
        return;
    const int descriptor = std::atoi(fd);
    [[maybe_unused]] const auto written = write(descriptor, &nanoseconds, sizeof nanoseconds);
    close(descriptor);
}

template <typename Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

xcb_void_cookie_t
xcb_shm_put_image(xcb_connection_t* connection, xcb_drawable_t drawable, xcb_gcontext_t gc,
                  std::uint16_t total_width, std::uint16_t total_height, std::uint16_t src_x,
                  std::uint16_t src_y, std::uint16_t src_width, std::uint16_t src_height,
                  std::int16_t dst_x, std::int16_t dst_y, std::uint8_t depth, std::uint8_t format,
                  std::uint8_t send_event, std::uint32_t shmseg, std::uint32_t offset) {
    using Function = decltype(&xcb_shm_put_image);
    static const auto next = Next<Function>("xcb_shm_put_image");
    ReportFirstFrame();
    return next(connection, drawable, gc, total_width, total_height, src_x, src_y, src_width,
                src_height, dst_x, dst_y, depth, format, send_event, shmseg, offset);
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* connection, std::uint8_t format,
                                xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint16_t width,
                                std::uint16_t height, std::int16_t dst_x, std::int16_t dst_y,
                                std::uint8_t left_pad, std::uint8_t depth, std::uint32_t data_len,
                                const std::uint8_t* data) {
    using Function = decltype(&xcb_put_image);
    static const auto next = Next<Function>("xcb_put_image");
    ReportFirstFrame();
    return next(connection, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth,
                data_len, data);
}

xcb_void_cookie_t xcb_copy_area(xcb_connection_t* connection, xcb_drawable_t src_drawable,
                                xcb_drawable_t dst_drawable, xcb_gcontext_t gc, std::int16_t src_x,
                                std::int16_t src_y, std::int16_t dst_x, std::int16_t dst_y,
                                std::uint16_t width, std::uint16_t height) {
    using Function = decltype(&xcb_copy_area);
    static const auto next = Next<Function>("xcb_copy_area");
    ReportFirstFrame();
    return next(connection, src_drawable, dst_drawable, gc, src_x, src_y, dst_x, dst_y, width,
                height);
}
}
