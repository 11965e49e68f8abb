#include "hugepages.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>

using namespace Morvide;

namespace {

// The kilobytes of huge pages behind the mapping that holds address, from /proc/self/smaps.
qint64 hugePagesAt(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const auto at = reinterpret_cast<quintptr>(address);
    bool inside = false;
    static const QRegularExpression range(QStringLiteral("^([0-9a-f]+)-([0-9a-f]+) "));
    // Read whole: a file of /proc tells no size, so that QFile would find it at its end at once.
    const QStringList lines = QString::fromLatin1(smaps.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (const QRegularExpressionMatch match = range.match(line); match.hasMatch()) {
            inside
                = match.captured(1).toULongLong(nullptr, 16) <= at && at < match.captured(2).toULongLong(nullptr, 16);
        } else if (inside && line.startsWith(QLatin1String("AnonHugePages:"))) {
            return line.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(1).toLongLong();
        }
    }
    return -1;
}

bool systemGivesHugePagesOnRequest()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return setting.open(QIODevice::ReadOnly) && !setting.readAll().contains("[never]");
}

} // namespace

TEST(HugePages, LargePictureWrittenAfterTheAdviceLiesInHugePages)
{
    if (!systemGivesHugePagesOnRequest())
        GTEST_SKIP() << "this system gives no huge pages";
    Picture picture(4096, 4096, Picture::Format_Grayscale8);
    ASSERT_FALSE(picture.isNull());
    adviseHugePages(picture);
    std::memset(picture.bits(), 0x80, size_t(picture.sizeInBytes()));
    // Only where the system has a huge page free; the 16 MB picture has at least 7 whole ones.
    EXPECT_GT(hugePagesAt(picture.constBits() + picture.sizeInBytes() / 2), 0);
    EXPECT_EQ(picture.pixel(4095, 4095), qRgb(0x80, 0x80, 0x80));
}

TEST(HugePages, SmallOrNullPictureIsLeftAlone)
{
    Picture small(10, 10, Picture::Format_RGB888);
    small.fill(0x80);
    adviseHugePages(small);
    EXPECT_EQ(small.pixel(9, 9), qRgb(0x80, 0x80, 0x80));
    Picture none;
    adviseHugePages(none);
    EXPECT_TRUE(none.isNull());
}
