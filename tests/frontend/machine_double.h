// A recording double of the machine's driving calls and shared records, for the front
// end's tests: it logs each call, answers load_rom as told, and lets a test act inside every
// frame (change the picture size, stop the machine, fill the sound, spend time).
#ifndef TRALVIN_TESTS_FRONTEND_MACHINE_DOUBLE_H
#define TRALVIN_TESTS_FRONTEND_MACHINE_DOUBLE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct machine_double_state {
    std::vector<std::string> calls;      // "load_rom", "system_init", "system_frame", ...
    std::vector<std::string> loaded;     // paths given to load_rom
    std::vector<uint32_t> pads;          // input.pad seen by each frame
    int load_result = 1;
    int frames = 0;
    // Called inside system_frame with the frame's number; its result is system_frame's.
    std::function<int(int frame)> on_frame;
};

extern machine_double_state md;

void machine_double_reset(void);
// The calls from the first occurrence of name on, without the frames.
std::vector<std::string> machine_calls_without_frames(void);

#endif
