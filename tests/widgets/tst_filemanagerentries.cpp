/*
 * Checks the entries that FileManagerEntries writes for file managers by running them, not just by
 * reading them. A small shell script plays the program: it records the path it was started by and
 * its arguments in a file, which the test waits for and compares with what it passed. Each test
 * works in a temporary folder of its own, so the user's real entries are not touched. The other
 * tests cover adding twice, removing, and a folder that cannot be written.
 */
#include "filemanagerentries.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using Morvide::FileManagerEntries;

class TestFileManagerEntries : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void commandsGiveBackProgramAndFile_data();
    void commandsGiveBackProgramAndFile();
    void addTwiceGivesTheSameFiles();
    void removeDeletesOnlyWhatAddWrote();
    void unwritableFolderIsPassedOver();

private:
    QString makeStandIn(const QString &folderName);
    QStringList waitForRecord();
    static QByteArray read(const QString &path);
    static void write(const QString &path, const QByteArray &content);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_record;
};

// Qt Test calls this before each test function and each data row. Replacing m_dir deletes the
// previous folder with all that the last test wrote.
void TestFileManagerEntries::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_record = m_dir->filePath("record");
    qputenv("MORVIDE_RECORD", m_record.toUtf8());
}

// A file that cannot be opened reads as empty.
QByteArray TestFileManagerEntries::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces existing content. A failed QVERIFY here marks the test as failed but returns only from
// this helper, not from its caller.
void TestFileManagerEntries::write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A program that writes the path it was started by and its arguments, one per line.
QString TestFileManagerEntries::makeStandIn(const QString &folderName)
{
    const QString folder = m_dir->filePath(folderName);
    QDir().mkpath(folder);
    const QString program = folder + "/morvide";
    // printf repeats its format for each argument, and the quoted "$@" keeps blanks inside an
    // argument. Started with one image, the script writes two lines: its own path and the image's.
    write(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$MORVIDE_RECORD\"\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    return program;
}

QStringList TestFileManagerEntries::waitForRecord()
{
    // The commands start the program in the background.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(m_record) && !deadline.hasExpired())
        QTest::qWait(20);
    // The shell creates the record when it opens the redirection, before printf has written, so
    // existence alone does not mean it is complete.
    QTest::qWait(50); // let the stand-in finish writing
    QStringList lines = QString::fromUtf8(read(m_record)).split('\n');
    // Removed so that the next wait cannot take this record for a new one.
    QFile::remove(m_record);
    // The closing newline leaves an empty last part. With no record at all that part is the only
    // one, so the result is an empty list and the comparison fails.
    lines.removeLast();
    return lines;
}

void TestFileManagerEntries::commandsGiveBackProgramAndFile_data()
{
    // Each folder name holds characters that a shell or the Exec line of a desktop entry treats
    // specially, such as "$1" in a script or "%f" in an entry. They must come back unchanged.
    QTest::addColumn<QString>("folderName");
    QTest::newRow("plain") << "programs";
    QTest::newRow("blanks") << "my  programs";
    QTest::newRow("quotes") << "it's \"quoted\"";
    QTest::newRow("dollar") << "$1 $HOME ${x}";
    QTest::newRow("percent") << "100% %f %%";
    QTest::newRow("backslashes") << "back\\slash\\\\";
    QTest::newRow("backtick and semicolon") << "`id`; a&b|c";
    QTest::newRow("non-ASCII") << "Zeichnungen äöü 図面";
}

void TestFileManagerEntries::commandsGiveBackProgramAndFile()
{
    QFETCH(QString, folderName);
    const QString program = makeStandIn(folderName);
    const QString image = m_dir->filePath("scan $2 \"%f\" 'ü'.png");
    write(image, "not looked at");
    const FileManagerEntries entries(m_dir->filePath("data"));
    entries.add(program);

    for (const QString &script : { entries.nautilusScriptPath(), entries.nemoScriptPath() }) {
        QVERIFY(QFile::permissions(script) & QFile::ExeOwner);
        // QProcess::execute() passes the argument without a shell, so any change to the name comes
        // from the script under test.
        QCOMPARE(QProcess::execute(script, { image }), 0);
        QCOMPARE(waitForRecord(), QStringList({ program, image }));
    }

    // The service menu's command, placed in an application entry that GLib's launcher parses.
    QVERIFY(QFile::permissions(entries.serviceMenuPath()) & QFile::ExeOwner);
    const QString menu = QString::fromUtf8(read(entries.serviceMenuPath()));
    // With the multiline option ^ and $ match at line ends, so this takes the first whole line
    // that begins with "Exec=".
    const QRegularExpressionMatch exec
        = QRegularExpression("^Exec=.*$", QRegularExpression::MultilineOption).match(menu);
    QVERIFY(exec.hasMatch());
    const QString application = m_dir->filePath("application.desktop");
    write(application, "[Desktop Entry]\nType=Application\nName=Stand-in\n" + exec.captured().toUtf8() + "\n");
    QCOMPARE(QProcess::execute("gio", { "launch", application, image }), 0);
    QCOMPARE(waitForRecord(), QStringList({ program, image }));
}

void TestFileManagerEntries::addTwiceGivesTheSameFiles()
{
    const FileManagerEntries entries(m_dir->filePath("data"));
    entries.add("/opt/morvide/morvide");
    const QByteArray menu = read(entries.serviceMenuPath());
    const QByteArray script = read(entries.nautilusScriptPath());
    entries.add("/opt/morvide/morvide");
    QCOMPARE(read(entries.serviceMenuPath()), menu);
    QCOMPARE(read(entries.nautilusScriptPath()), script);
    QCOMPARE(read(entries.nemoScriptPath()), script);
    // One file in the folder means that the second add() left no renamed copy beside the first.
    QCOMPARE(QDir(m_dir->filePath("data/nautilus/scripts")).entryList(QDir::Files).size(), 1);
}

void TestFileManagerEntries::removeDeletesOnlyWhatAddWrote()
{
    const FileManagerEntries entries(m_dir->filePath("data"));
    entries.add("/opt/morvide/morvide");
    // Same path but different content: remove() must go by what the file holds and not by its name
    // alone.
    write(entries.nemoScriptPath(), "#!/bin/sh\necho a script of the user's own with the same name\n");
    const QString neighbour = m_dir->filePath("data/nautilus/scripts/Another script");
    write(neighbour, "#!/bin/sh\n");

    entries.remove();
    QVERIFY(!QFile::exists(entries.serviceMenuPath()));
    QVERIFY(!QFile::exists(entries.nautilusScriptPath()));
    QVERIFY(QFile::exists(entries.nemoScriptPath()));
    QVERIFY(QFile::exists(neighbour));
}

void TestFileManagerEntries::unwritableFolderIsPassedOver()
{
    // Root writes anywhere: a regular file where a folder should be stops the write instead.
    QDir().mkpath(m_dir->filePath("data"));
    // The folder "data/nautilus" cannot be made while a file has that name, so only the Nautilus
    // script fails; the other two entries must still be written.
    write(m_dir->filePath("data/nautilus"), "in the way");
    const FileManagerEntries entries(m_dir->filePath("data"));
    entries.add("/opt/morvide/morvide");
    QVERIFY(QFile::exists(entries.serviceMenuPath()));
    QVERIFY(QFile::exists(entries.nemoScriptPath()));
    QVERIFY(!QFile::exists(entries.nautilusScriptPath()));
}

QTEST_GUILESS_MAIN(TestFileManagerEntries)
#include "tst_filemanagerentries.moc"
