/*
 * Tests where temporary files go and how TemporaryFile claims and removes them. A file gets a
 * random number as its name; if that name is taken, the next number is drawn. Passing a seeded
 * generator makes the numbers predictable, so nthName can work out which name will be tried first
 * and the tests can occupy it beforehand. The file lasts as long as its owner, which is why many
 * tests put the owner in a scope of its own and look at the folder afterwards.
 */
#include "error.h"
#include "temporaryfile.h"
#include "temporaryfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Morvide;

namespace {

// The names a generator of that seed gives, in order.
QString nthName(const QString &folder, unsigned seed, int n, const QString &extension)
{
    // Draws n + 1 numbers and keeps the last, so n counts from 0. The generator, the distribution
    // and its range must match those of TemporaryFile. The names are computed, not written out,
    // because standard libraries may differ in what uniform_int_distribution draws.
    std::mt19937_64 generator(seed);
    std::uniform_int_distribution<qint64> numbers(0, 9223372036854775806);
    qint64 number = 0;
    for (int i = 0; i <= n; ++i)
        number = numbers(generator);
    return QDir(folder).filePath(QStringLiteral("%1.%2").arg(number).arg(extension));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // The marker tells a file that is missing or closed to the reader from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

struct FolderCase
{
    const char *name;
    // A variable without a value and one with an empty value are separate cases; both must pass
    // the choice on to the next variable.
    std::optional<QString> temp, tmp, tmpDir;
    QString expected;
};

void PrintTo(const FolderCase &c, std::ostream *os)
{
    *os << c.name;
}

class TemporaryFolder : public testing::TestWithParam<FolderCase>
{
};

TEST_P(TemporaryFolder, TakesTempThenTmpThenTmpdirThenTheSystemsFolder)
{
    const FolderCase &c = GetParam();
    // Kept in a named object, since an unnamed one would be destroyed at the end of this line,
    // before the folder is asked for.
    const TemporaryFolderOverride environment(c.temp, c.tmp, c.tmpDir);
    EXPECT_EQ(temporaryFolder(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TemporaryFolder,
    testing::Values(FolderCase { "all set", "/a", "/b", "/c", "/a" },
        FolderCase { "no TEMP", std::nullopt, "/b", "/c", "/b" }, FolderCase { "empty TEMP", "", "/b", "/c", "/b" },
        FolderCase { "only TMPDIR", std::nullopt, "", "/c", "/c" },
        FolderCase { "none", std::nullopt, std::nullopt, std::nullopt, "/tmp" }));

class TemporaryFileTest : public testing::Test
{
protected:
    QTemporaryDir dir;
};

TEST_F(TemporaryFileTest, ClaimsANumberedNameForTheUserOnly)
{
    const TemporaryFolderOverride environment(dir.path());
    const TemporaryFile file(QStringLiteral("bmp"));
    const QFileInfo info(file.path());
    EXPECT_EQ(info.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,19}\\.bmp$")).match(info.fileName()).hasMatch())
        << info.fileName().toStdString();
    // Nineteen digits can also spell numbers above the limit, up to 9999999999999999999. The
    // pattern alone would let these through, and they fit only an unsigned 64-bit number.
    EXPECT_LE(info.completeBaseName().toULongLong(), 9223372036854775806ULL);
    struct stat status
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(file.path()).constData(), &status), 0);
    // The mask leaves the permission bits: 0600 lets the owner read and write, and the group and
    // others do nothing.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(TemporaryFileTest, RemovesTheFileHoweverTheOwnerEnds)
{
    QString path;
    {
        const TemporaryFile file(dir.path(), QStringLiteral("svg"), std::mt19937_64(1));
        // The path is copied out, as the object that knows it is gone when the check is made.
        path = file.path();
        ASSERT_TRUE(QFileInfo::exists(path));
    }
    EXPECT_FALSE(QFileInfo::exists(path));

    try {
        const TemporaryFile file(dir.path(), QStringLiteral("svg"), std::mt19937_64(2));
        path = file.path();
        // Unwinding the stack must destroy the file's owner before the handler runs.
        throw Error(QStringLiteral("the caller failed"));
    } catch (const Error &) { }
    EXPECT_FALSE(QFileInfo::exists(path));

    {
        TemporaryFile first(dir.path(), QStringLiteral("bmp"), std::mt19937_64(3));
        // After the move the new owner alone answers for the file, and it must still be removed at
        // the end of the block.
        const TemporaryFile moved(std::move(first));
        path = moved.path();
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(TemporaryFileTest, SameSeedTwiceGivesTwoFiles)
{
    // Two runs that reseed in the same millisecond.
    const TemporaryFile first(dir.path(), QStringLiteral("bmp"), std::mt19937_64(42));
    // The first file still exists here, so the same first number is found taken and the second one
    // is used.
    const TemporaryFile second(dir.path(), QStringLiteral("bmp"), std::mt19937_64(42));
    EXPECT_EQ(first.path(), nthName(dir.path(), 42, 0, "bmp"));
    EXPECT_EQ(second.path(), nthName(dir.path(), 42, 1, "bmp"));
}

// What already sits at the first name: a plain file, a link to a file, or a link to nothing. The
// last is the subtle one, as a check that follows links would call the name free, and opening it
// could create the link's target.
enum class Planted { File, LinkToFile, DanglingLink };

class PlantedName : public testing::TestWithParam<Planted>
{
};

TEST_P(PlantedName, IsLeftAloneAndTheNextNumberDrawn)
{
    QTemporaryDir dir, elsewhere;
    const QString taken = nthName(dir.path(), 42, 0, "bmp");
    const QString target = QDir(elsewhere.path()).filePath("victim");
    switch (GetParam()) {
    case Planted::File:
        ASSERT_TRUE(writeFile(taken, "keep"));
        break;
    case Planted::LinkToFile:
        ASSERT_TRUE(writeFile(target, "keep"));
        ASSERT_TRUE(QFile::link(target, taken));
        break;
    case Planted::DanglingLink:
        ASSERT_TRUE(QFile::link(target, taken));
        break;
    }

    {
        // The file is written and removed within this block, so the checks below also cover the
        // removal: neither step may touch the occupied name.
        TemporaryFile file(dir.path(), QStringLiteral("bmp"), std::mt19937_64(42));
        EXPECT_EQ(file.path(), nthName(dir.path(), 42, 1, "bmp"));
        file.file().write("written");
    }

    const QFileInfo plant(taken);
    // A link must still be a link, not replaced by a file. Its target keeps its content or, for
    // the dangling link, has not come into being.
    EXPECT_EQ(plant.isSymLink(), GetParam() != Planted::File);
    if (GetParam() == Planted::File) {
        EXPECT_EQ(contents(taken), "keep");
    } else if (GetParam() == Planted::LinkToFile) {
        EXPECT_EQ(contents(target), "keep");
    } else {
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PlantedName, testing::Values(Planted::File, Planted::LinkToFile, Planted::DanglingLink));

TEST_F(TemporaryFileTest, WorksInAFolderWithBlanksAndPlaceholders)
{
    // The folder name must be used literally: cutting it at the blanks or replacing $2 and $1
    // would lead somewhere else.
    const QString folder = dir.filePath(QStringLiteral("my temp $2 $1"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const TemporaryFolderOverride environment(folder);
    const TemporaryFile file(QStringLiteral("svg"));
    EXPECT_TRUE(file.path().startsWith(folder + '/'));
    EXPECT_TRUE(QFileInfo(file.path()).isFile());
}

TEST_F(TemporaryFileTest, AMissingFolderIsAClearError)
{
    const QString folder = dir.filePath(QStringLiteral("missing"));
    try {
        TemporaryFile file(folder, QStringLiteral("bmp"), std::mt19937_64(5));
        FAIL() << "no error";
    } catch (const Error &error) {
        // The message is checked only up to the slash after the folder, as the number that follows
        // is left open.
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Unable to create file \"%1/").arg(folder)))
            << error.what();
    }
}

} // namespace
