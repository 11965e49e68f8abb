// First: it includes GLib's headers, which use "signals" as a name, a keyword in Qt's.
#include "rsvglibrary.h"

#include <libimagequant.h>
#include <png.h>
#include <polyclipping/clipper.hpp>
#include <zlib.h>

#include <cstdio> // before jpeglib.h, which uses FILE
#include <jpeglib.h>

#include "credits.h"
#include "filterlibrary.h"

#include <QProcess>

namespace Morvide {

namespace {

// Long enough for a loaded machine; the engine answers --version at once.
constexpr int VersionWaitMs = 3000;

QString versionOf(unsigned major, unsigned minor, unsigned micro)
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(micro);
}

// libimagequant 2.17.0 still gives 21600, its version before, as liq_version(): the library built against is known
// by its version text.
QString imagequantVersion()
{
    const int version = liq_version();
    if (version == LIQ_VERSION)
        return QStringLiteral(LIQ_VERSION_STRING);
    return versionOf(unsigned(version / 10000), unsigned(version / 100 % 100), unsigned(version % 100));
}

#define MORVIDE_TEXT(x) #x
#define MORVIDE_TEXT_OF(x) MORVIDE_TEXT(x)

// libjpeg tells no version at run time; its soname holds to the one built against.
QString jpegCredit()
{
#ifdef LIBJPEG_TURBO_VERSION
    return QStringLiteral("libjpeg-turbo %1 (license: IJG, BSD-3-Clause)")
        .arg(QStringLiteral(MORVIDE_TEXT_OF(LIBJPEG_TURBO_VERSION)));
#else
    return QStringLiteral("libjpeg %1%2 (license: IJG)")
        .arg(JPEG_LIB_VERSION / 10)
        .arg(QChar(u'a' + JPEG_LIB_VERSION % 10 - 1));
#endif
}

QString credit(const QString &name, const QString &version, const QString &licence)
{
    return QStringLiteral("%1 %2 (license: %3)").arg(name, version, licence);
}

} // namespace

QString engineVersionText(const QString &enginePath)
{
    QProcess engine;
    engine.setStandardInputFile(QProcess::nullDevice());
    engine.start(enginePath, { QStringLiteral("--version") });
    if (!engine.waitForFinished(VersionWaitMs) || engine.exitStatus() != QProcess::NormalExit
        || engine.exitCode() != 0) {
        engine.kill();
        engine.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(engine.readAllStandardOutput()).section(u'\n', 0, 0).trimmed();
}

QStringList credits(const QString &enginePath)
{
    const QString engine = engineVersionText(enginePath);
    const RsvgLibrary &library = RsvgLibrary::get();
    return {
        credit(QStringLiteral("Qt"), QString::fromLatin1(qVersion()), QStringLiteral("LGPL-3.0")),
        credit(QStringLiteral("librsvg"),
            versionOf(*library.rsvg_major_version, *library.rsvg_minor_version, *library.rsvg_micro_version),
            QStringLiteral("LGPL-2.1")),
        credit(
            QStringLiteral("cairo"), QString::fromLatin1(library.cairo_version_string()), QStringLiteral("LGPL-2.1")),
        credit(QStringLiteral("GLib"),
            versionOf(*library.glib_major_version, *library.glib_minor_version, *library.glib_micro_version),
            QStringLiteral("LGPL-2.1")),
        credit(QStringLiteral("zlib"), QString::fromLatin1(zlibVersion()), QStringLiteral("Zlib")),
        credit(
            QStringLiteral("libpng"), QString::fromLatin1(png_get_libpng_ver(nullptr)), QStringLiteral("libpng-2.0")),
        jpegCredit(),
        credit(QStringLiteral("libimagequant"), imagequantVersion(), QStringLiteral("GPL-3.0-or-later")),
        credit(QStringLiteral("OpenCV"), QString::fromLatin1(FilterLibrary::functions().version()),
            QStringLiteral("Apache-2.0")),
        credit(QStringLiteral("Clipper"), QStringLiteral(CLIPPER_VERSION), QStringLiteral("BSL-1.0")),
        QString(),
        (engine.isEmpty() ? QStringLiteral("Potrace by Peter Selinger") : engine)
            + QStringLiteral(" (license: GNU GPL)"),
    };
}

} // namespace Morvide
