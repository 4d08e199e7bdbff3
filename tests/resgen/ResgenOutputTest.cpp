// SPDX-License-Identifier: GPL-3.0-or-later
// Runs vornak-resgen as the build does and checks what it writes: the resource numbers and sizes
// the program loads, both languages alike, reproducible bytes, and a current layout document.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// The suite runs the generator three times into one temporary folder, and the tests then compare
// the files by manifest entry, size or bytes. Tests of other options start the generator again
// through generate. The helpers report no errors: a file that cannot be opened reads as empty
// here, so two absent files would compare as equal, and callers that compare bytes or lists check
// for emptiness where that matters.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Entries are paths relative to the output folder, such as png/183.png. An absent manifest gives
// an empty list, and a loop over it would check nothing.
QStringList manifest(const QString& dir) {
    return QString::fromUtf8(readAll(dir + "/manifest.txt")).split('\n', Qt::SkipEmptyParts);
}

// Gives an invalid size when the image cannot be read, and two invalid sizes are equal; hence the
// isValid check before the languages are compared.
QSize imageSize(const QString& path) { return QImageReader(path).size(); }

class ResgenOutputTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, as each run starts a process and draws the full set. The
    // tests share these folders and must not change them.
    static void SetUpTestSuite() {
        dirs_ = new QTemporaryDir();
        ASSERT_TRUE(dirs_->isValid());
        for (const char* run : {"zh", "en", "zh-again"}) {
            // The first two letters are the language, so "zh-again" is a second zh run in a folder
            // of its own.
            const QString language = QString(run).left(2);
            ASSERT_EQ(generate({"--lang", language, "--out", dirs_->filePath(run)}), 0) << run;
        }
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the folder with everything generated in it.
        delete dirs_;
        dirs_ = nullptr;
    }

    // Returns the tool's exit code, or -1 if it did not start, crashed or took longer than a
    // minute.
    static int generate(const QStringList& args) {
        QProcess process;
        process.start(VORNAK_RESGEN, args);
        if (!process.waitForFinished(60000)) return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    static QString dir(const char* run) { return dirs_->filePath(run); }

    static QTemporaryDir* dirs_;
};

QTemporaryDir* ResgenOutputTest::dirs_ = nullptr;

TEST_F(ResgenOutputTest, EveryManifestEntryExistsInBothLanguagesWithTheSameSize) {
    const QStringList zh = manifest(dir("zh"));
    ASSERT_FALSE(zh.isEmpty());
    EXPECT_EQ(zh, manifest(dir("en")));
    for (const QString& entry : zh) {
        const QSize size = imageSize(dir("zh") + '/' + entry);
        EXPECT_TRUE(size.isValid()) << entry.toStdString();
        EXPECT_EQ(size, imageSize(dir("en") + '/' + entry)) << entry.toStdString();
    }
}

TEST_F(ResgenOutputTest, ResourcesTheProgramLoadsHaveTheirSizes) {
    struct Expected {
        QSize size;
        std::vector<int> numbers;
        const char* folder;
    };
    // Numbers the program asks for, grouped by size and folder: 165 in the icons row stands for
    // icons/165.png at 96 x 42. Only the en set is measured, because another test holds both sets
    // to the same sizes.
    const Expected table[] = {
        {{822, 595}, {183, 178, 179, 180, 181, 190, 210}, "png"},
        {{18, 18}, {175}, "png"},
        {{64, 64}, {128}, "icons"},
        {{24, 24}, {1064, 134}, "icons"},
        {{96, 42}, {165, 166, 167, 168, 169, 170, 171, 172, 187, 188, 208, 209}, "icons"},
        {{28, 28}, {176, 177, 185, 186}, "icons"},
        {{72, 25},
         {191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206},
         "icons"},
    };
    const QStringList listed = manifest(dir("en"));
    for (const Expected& row : table) {
        for (const int number : row.numbers) {
            const QString entry = QString("%1/%2.png").arg(row.folder).arg(number);
            EXPECT_TRUE(listed.contains(entry)) << entry.toStdString();
            EXPECT_EQ(imageSize(dir("en") + '/' + entry), row.size) << entry.toStdString();
        }
    }
    EXPECT_TRUE(listed.contains("png/211.png"));
}

TEST_F(ResgenOutputTest, RunningTwiceGivesIdenticalBytes) {
    // The manifest does not come with its own list, so it is added to be compared as well.
    const QStringList entries = manifest(dir("zh")) << "manifest.txt";
    for (const QString& entry : entries) {
        const QByteArray first = readAll(dir("zh") + '/' + entry);
        EXPECT_FALSE(first.isEmpty()) << entry.toStdString();
        EXPECT_EQ(first, readAll(dir("zh-again") + '/' + entry)) << entry.toStdString();
    }
}

TEST_F(ResgenOutputTest, LanguagesCarryTheirOwnTexts) {
    // Labelled art differs between the sets; the needle carries no text and is shared.
    for (const char* entry : {"png/183.png", "png/178.png", "icons/165.png", "icons/198.png"}) {
        EXPECT_NE(readAll(dir("zh") + '/' + entry), readAll(dir("en") + '/' + entry)) << entry;
    }
    EXPECT_EQ(readAll(dir("zh") + "/png/175.png"), readAll(dir("en") + "/png/175.png"));
}

TEST_F(ResgenOutputTest, LayoutDocumentMatchesTheLayoutTables) {
    const QString written = dirs_->filePath("LAYOUT.md");
    ASSERT_EQ(generate({"--layout-doc", written}), 0);
    // Compared byte for byte with the copy in the source tree, so a change to the layout tables
    // fails here until the document is regenerated.
    EXPECT_EQ(readAll(written), readAll(VORNAK_SOURCE_DIR "/docs/LAYOUT.md"))
        << "regenerate with: vornak-resgen --layout-doc docs/LAYOUT.md";
}

TEST_F(ResgenOutputTest, RefusesIncompleteArguments) {
    // No arguments, an unknown language, a language without an output folder, and two options
    // without their value.
    const QStringList cases[] = {
        {}, {"--lang", "fr", "--out", dir("bad")}, {"--lang", "zh"}, {"--out"}, {"--app-icon"}};
    for (const QStringList& args : cases) {
        EXPECT_NE(generate(args), 0) << args.join(' ').toStdString();
    }
    // The unknown language must be refused before the output folder is created.
    EXPECT_FALSE(QDir(dir("bad")).exists());
}

// The desktop icon: every size of the hicolor layout, the same drawing as the program's own icon
// 128 (at 64 px), transparent around the tile, and an SVG document that draws the same parts.
TEST_F(ResgenOutputTest, AppIconInEverySizeAndAsSvg) {
    const QString icons = dirs_->filePath("app-icon");
    ASSERT_EQ(generate({"--app-icon", icons}), 0);
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        // The size fills both %2 places, giving for example 64x64/apps/vornak.png.
        const QImage icon(QStringLiteral("%1/%2x%2/apps/vornak.png").arg(icons).arg(size));
        SCOPED_TRACE(size);
        // Stops here on a wrong or unreadable image, as the pixel checks below need valid
        // coordinates.
        ASSERT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
        // A point in the middle of the width, an eighth of the way down, must be on the opaque
        // tile: (8, 2) at 16 px, (128, 32) at 256 px.
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 8)), 255);
    }
    EXPECT_EQ(readAll(icons + "/64x64/apps/vornak.png"), readAll(dir("en") + "/icons/128.png"));

    QXmlStreamReader svg(readAll(icons + "/scalable/apps/vornak.svg"));
    QStringList elements;
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement) continue;
        if (svg.name() == QLatin1String("svg")) {
            EXPECT_EQ(svg.attributes().value("viewBox").toString().toStdString(), "0 0 64 64");
        }
        elements << svg.name().toString();
    }
    // The loop also ends on a parse error, so this tells a complete document from a broken one.
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    // Lists start tags in document order, without their nesting. Adding, removing or reordering a
    // part of the drawing changes this line.
    EXPECT_EQ(elements.join(' ').toStdString(),
              "svg defs linearGradient stop stop rect g path path line circle");
}

}  // namespace
