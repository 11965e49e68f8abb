#pragma once

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct Outcome
{
    int exitCode = -1;
    QString out;
    QString err;
};

class MorvideTrace : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(temp.isValid());
    }

    Outcome run(const QStringList &arguments,
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(), const QByteArray &input = {})
    {
        // Temporary files go to a folder of the test's own, so that none left behind goes unseen.
        environment.insert("TEMP", temporaryFolder.isEmpty() ? temp.path() : temporaryFolder);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        if (launcher.isEmpty())
            process.start(program, arguments);
        else
            process.start(launcher.constFirst(), launcher.mid(1) + QStringList { program } + arguments);
        process.write(input);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(120000));
        return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()) };
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    QString copyFixture(const QString &name, const QString &as = {})
    {
        const QString target = path(as.isEmpty() ? name : as);
        QFile::copy(fixture(name), target);
        return target;
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList filesIn(const QString &folder) const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

    // Runs a copy of the program in folder, where a stand-in engine may go beside it, with the modules it looks for
    // beside itself: all of them, or those named.
    void placeProgramIn(const QString &folder,
        const QStringList &modules = { QStringLiteral("morvide-filters.so"), QStringLiteral("morvide-pictures.so") })
    {
        program = QDir(folder).filePath("morvide-trace");
        EXPECT_TRUE(QFile::copy(builtProgram("morvide-trace"), program));
        EXPECT_TRUE(QDir(folder).mkpath("modules"));
        for (const QString &module : modules)
            EXPECT_TRUE(QFile::link(builtProgram("modules/" + module), QDir(folder).filePath("modules/" + module)));
    }

    QTemporaryDir dir;
    QTemporaryDir temp;
    QString temporaryFolder; // where the program keeps its temporary files, if not in temp
    QString program = builtProgram("morvide-trace");
    QStringList launcher; // a command that runs the program, such as setpriv
};
