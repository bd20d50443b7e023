// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The Linux message box: texts reach the dialog program as literal arguments,
// never through a shell, and ORVIK_NO_DIALOGS keeps it to standard error.

#include "platform/os/OsServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvik {
namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed and the fixture's address go into the name to keep test processes running at
        // the same time out of each other's directory.
        dir = std::filesystem::temp_directory_path() /
              ("orvik-msgbox-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir);
        // A stand-in dialog program that writes each argument on its own line.
        std::ofstream script(dir / "zenity");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                      (dir / "args").string() + "\"\n";
        // The text must be flushed before the script runs, and Linux refuses to execute a file
        // that is still open for writing.
        script.close();
        std::filesystem::permissions(dir / "zenity", std::filesystem::perms::owner_all);
        // Saving has to come before the changes below, or TearDown would restore the test's own
        // values.
        saveEnv("PATH");
        saveEnv("DISPLAY");
        saveEnv("ORVIK_NO_DIALOGS");
        setenv("PATH", dir.c_str(), 1);
        setenv("DISPLAY", ":99", 1);
        unsetenv("ORVIK_NO_DIALOGS");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value.first) {
                setenv(name.c_str(), value.second.c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::filesystem::remove_all(dir);
    }
    void saveEnv(const char* name) {
        const char* v = std::getenv(name);
        // The flag tells an unset variable from an empty one. The text is copied because a later
        // setenv may invalidate the pointer.
        saved.push_back({name, {v != nullptr, v ? v : ""}});
    }
    std::string arguments() {
        std::ifstream in(dir / "args");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved;
};

TEST_F(MessageBoxTest, TextsArriveLiterally) {
    const std::string text = "Bad <b>name</b> $(touch " + (dir / "owned").string() + "); `id` '\"";
    showMessageBox("Fatal Error!", text.c_str());
    EXPECT_EQ(arguments(), "--error\n--no-markup\n--title=Fatal Error!\n--text=" + text + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "owned"));
}

TEST_F(MessageBoxTest, NoDialogWhenSwitchedOffOrWithoutDisplay) {
    setenv("ORVIK_NO_DIALOGS", "1", 1);
    showMessageBox("Fatal Error!", "quiet");
    // Clearing the switch leaves the missing display as the only reason for the second call to
    // stay quiet.
    unsetenv("ORVIK_NO_DIALOGS");
    unsetenv("DISPLAY");
    showMessageBox("Fatal Error!", "no display");
    EXPECT_FALSE(std::filesystem::exists(dir / "args"));
}

} // namespace
} // namespace orvik
