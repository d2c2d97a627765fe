// Shared set-up of the GUI's headless tests: the program in a current directory of its own
// (where it keeps "tralv.prefs"), the GUI built as the program builds it, and files read and
// written whole.
#ifndef TRALVIN_TESTS_FRONTEND_GUI_UTIL_H
#define TRALVIN_TESTS_FRONTEND_GUI_UTIL_H

#include <fstream>
#include <iterator>

#include "frontend/gui.h"
#include "tests/frontend/frontend_test_util.h"

// A 32-bit value as four bytes, high byte first.
inline std::string be32_bytes(uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

// The preferences file of the two flags, byte by byte as its format gives it.
inline std::string prefs_bytes(uint32_t overlay, uint32_t winplay)
{
    return "O (" + be32_bytes(overlay) + ")\nW (" + be32_bytes(winplay) + ")\nQ ()\n";
}

class GuiTest : public OwnDirectoryTest {
protected:
    // The program's start in GUI mode, up to its event loop.
    static void build_gui()
    {
        ASSERT_EQ(InitSystem(), 0);
        project1.gui_mode = 1;
        ASSERT_EQ(InitGui(), 1);
        host_gui_window_open(window_o, 1);
        InitASL();
    }

    static std::string read_file(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    static void write_file(const std::string& path, const std::string& bytes)
    {
        std::ofstream f(path, std::ios::binary);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
};

#endif
