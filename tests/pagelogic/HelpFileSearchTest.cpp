/*
 * Checks where the help page is looked for and which copy wins, using real files in a temporary
 * directory. Candidates turns the folders and a file name into an ordered list, and Find returns
 * the first entry that is a usable file, or an empty path. Each test gets a fresh tree from SetUp,
 * fills it and asks through Found. Within one test the files pile up, so the order of the steps
 * matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "HelpFileSearch.h"

namespace fs = std::filesystem;

namespace {

// A scratch tree: a working directory, a program folder and two data folders, each of which may
// hold the manual.
class HelpFileSearchTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real directory name only after the call.
        std::string pattern = (fs::temp_directory_path() / "vornak-help-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        for (const char* dir : {"work", "bin", "share", "xdg"}) fs::create_directories(root / dir);
    }
    void TearDown() override { fs::remove_all(root); }

    // Creates the missing parent folders first, since opening an ofstream doesn't, and returns the
    // full path for comparison with Found.
    fs::path Put(const fs::path& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "<html></html>";
        return root / relative;
    }
    fs::path Found(const std::string& name = "Vornak_help.html") const {
        return HelpFileSearch::Find(
            HelpFileSearch::Candidates(root / "work", root / "bin", {root / "share", root / "xdg"}, name));
    }

    fs::path root;
};

}  // namespace

// Language 0 gives the plain name and 1 the name with the _zh suffix.
TEST_F(HelpFileSearchTest, FileNameFollowsTheLanguage) {
    EXPECT_EQ(HelpFileSearch::FileName(0), "Vornak_help.html");
    EXPECT_EQ(HelpFileSearch::FileName(1), "Vornak_help_zh.html");
}

// Each place is found alone, and an earlier place wins over every later one.
TEST_F(HelpFileSearchTest, FirstPlaceThatHoldsTheFileWins) {
    // Listed from the last place searched to the first. Nothing is deleted between rounds, so each
    // new file has the ones before it as rivals.
    const char* places[] = {"xdg/vornak/help/Vornak_help.html", "share/vornak/help/Vornak_help.html",
                            "bin/help/Vornak_help.html", "work/Vornak_help.html"};
    for (const char* place : places) {
        SCOPED_TRACE(place);
        EXPECT_EQ(Found(), Put(place));
    }
}

TEST_F(HelpFileSearchTest, NothingFound) {
    struct Case {
        const char* what;
        const char* put;  // null: nothing
    };
    // The rows share one tree, and what an earlier row left behind stays there for the later ones.
    const Case cases[] = {
        {"no manual anywhere", nullptr},
        {"a folder with the manual's name", "work/Vornak_help.html/"},
        {"only the other language's manual", "bin/help/Vornak_help_zh.html"},
        {"the manual straight in the program folder, not in help/", "bin/Vornak_help.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.put) {
            // A trailing slash in put asks for a folder instead of a file.
            if (std::string(c.put).back() == '/')
                fs::create_directories(root / c.put);
            else
                Put(c.put);
        }
        EXPECT_EQ(Found(), fs::path());
    }
}

// A link to the manual is as good as the file; a dangling one is not.
TEST_F(HelpFileSearchTest, LinksAreFollowed) {
    // The dangling link stays in the first place searched, so the last check also proves that the
    // search goes on past it to bin/help.
    fs::create_symlink(root / "nowhere.html", root / "work/Vornak_help.html");
    EXPECT_EQ(Found(), fs::path());
    const fs::path real = Put("manuals/Vornak_help.html");
    fs::create_directories(root / "bin/help");
    fs::create_symlink(real, root / "bin/help/Vornak_help.html");
    // The result is the path of the link itself, not of the file it points to.
    EXPECT_EQ(Found(), root / "bin/help/Vornak_help.html");
}
