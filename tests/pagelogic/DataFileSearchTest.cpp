// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "DataFileSearch.h"

namespace fs = std::filesystem;

namespace {

// A scratch tree: a working directory, a program folder and two data folders, each of which may
// hold the manual or the pack.
class DataFileSearchTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp needs the six X at the end and writes the chosen name over them, so the pattern
        // must be a string that can be changed.
        std::string pattern = (fs::temp_directory_path() / "vornak-data-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        for (const char* dir : {"work", "bin", "share", "xdg"}) fs::create_directories(root / dir);
    }
    void TearDown() override { fs::remove_all(root); }

    // Creates the missing parent folders, writes a small file and returns its full path, so that
    // callers can use it as an expected result or as a link's target. The temporary stream closes
    // at the end of its statement, so the file is complete on return.
    fs::path Put(const fs::path& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "content";
        return root / relative;
    }
    // Searches the working directory, the program folder and then the data folders of the scratch
    // tree. An empty path means that nothing was found.
    fs::path Manual(const std::string& name = "Vornak_help.html") const {
        return DataFileSearch::Find(
            DataFileSearch::ManualCandidates(root / "work", root / "bin", DataDirs(), name));
    }
    // Takes no working directory, unlike the manual's search, so a pack lying there must not be
    // found.
    fs::path Pack() const {
        return DataFileSearch::Find(DataFileSearch::PackCandidates(root / "bin", DataDirs()));
    }
    // The order is the priority: share is searched before xdg.
    std::vector<fs::path> DataDirs() const { return {root / "share", root / "xdg"}; }

    fs::path root;
};

}  // namespace

TEST_F(DataFileSearchTest, ManualNameFollowsTheLanguage) {
    EXPECT_EQ(DataFileSearch::ManualName(0), "Vornak_help.html");
    EXPECT_EQ(DataFileSearch::ManualName(1), "Vornak_help_zh.html");
}

// Each place is found alone, and an earlier place wins over every later one.
TEST_F(DataFileSearchTest, FirstPlaceThatHoldsTheFileWins) {
    struct Search {
        const char* what;
        // Called anew for each place, so it sees the tree as it is at that moment.
        std::function<fs::path()> found;
        // Listed from the lowest priority to the highest. Files stay in place as the loop goes on,
        // so each new one has to win over those already there.
        std::vector<const char*> placesLastFirst;
    };
    const Search searches[] = {
        {"manual",
         [this] { return Manual(); },
         {"xdg/vornak/help/Vornak_help.html", "share/vornak/help/Vornak_help.html",
          "bin/help/Vornak_help.html", "work/Vornak_help.html"}},
        {"pack",
         [this] { return Pack(); },
         {"xdg/vornak/EnDll.rcc", "share/vornak/EnDll.rcc", "bin/EnDll.rcc"}},
    };
    for (const Search& search : searches) {
        for (const char* place : search.placesLastFirst) {
            SCOPED_TRACE(std::string(search.what) + " in " + place);
            EXPECT_EQ(search.found(), Put(place));
        }
    }
}

// Puts files and folders where a careless search might take them. Nothing is removed between
// cases, so the near misses pile up, and after each one both searches must still come back empty.
TEST_F(DataFileSearchTest, NothingFound) {
    struct Case {
        const char* what;
        const char* put;  // null: nothing; a trailing slash: a folder
    };
    // The first two folder cases carry exactly the right name in a searched place, so the search
    // has to check that it found a file and not just that the path exists.
    const Case cases[] = {
        {"nothing anywhere", nullptr},
        {"a folder with the manual's name", "work/Vornak_help.html/"},
        {"a folder with the pack's name", "bin/EnDll.rcc/"},
        {"only the other language's manual", "bin/help/Vornak_help_zh.html"},
        {"the manual straight in the program folder, not in help/", "bin/Vornak_help.html"},
        {"the manual straight in a data folder, not in vornak/help/",
         "share/vornak/Vornak_help.html"},
        {"the pack in the current directory", "work/EnDll.rcc"},
        {"the pack straight in a data folder, not in vornak/", "share/EnDll.rcc"},
        {"the pack in help/ beside the program", "bin/help/EnDll.rcc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.put) {
            // The trailing slash has to be tested on the text itself; Put would try to write a
            // file at that path.
            if (std::string(c.put).back() == '/')
                fs::create_directories(root / c.put);
            else
                Put(c.put);
        }
        // Both searches run in each case, whichever file the case is about, so something placed
        // for one can't satisfy the other unnoticed.
        EXPECT_EQ(Manual(), fs::path());
        EXPECT_EQ(Pack(), fs::path());
    }
}

// A link to the file is as good as the file; a dangling one is not.
TEST_F(DataFileSearchTest, LinksAreFollowed) {
    // A link can be created without its target. These two sit in the first place each search looks
    // at, where they must not count as found.
    fs::create_symlink(root / "nowhere.html", root / "work/Vornak_help.html");
    fs::create_symlink(root / "nowhere.rcc", root / "bin/EnDll.rcc");
    EXPECT_EQ(Manual(), fs::path());
    EXPECT_EQ(Pack(), fs::path());
    // create_symlink doesn't make parent folders, so these must exist before the links go in.
    fs::create_directories(root / "bin/help");
    fs::create_directories(root / "share/vornak");
    // The dangling links are still there in the earlier places. The search therefore has to pass
    // over them and go on to the later place, not stop at the first matching name.
    fs::create_symlink(Put("manuals/Vornak_help.html"), root / "bin/help/Vornak_help.html");
    fs::create_symlink(Put("packs/EnDll.rcc"), root / "share/vornak/EnDll.rcc");
    // The result is the path of the link, not of the file it leads to.
    EXPECT_EQ(Manual(), root / "bin/help/Vornak_help.html");
    EXPECT_EQ(Pack(), root / "share/vornak/EnDll.rcc");
}
