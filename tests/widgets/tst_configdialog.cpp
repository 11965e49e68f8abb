/*
 * Tests the Config dialog: the drawing width read from its edit field, the file manager entries
 * that its two buttons write and delete, and whether its texts fit. init() points XDG_DATA_HOME at
 * a temporary folder before each test, so the dialog and FileManagerEntries work there and not in
 * the user's own data folder. The files found on disk are then compared with the texts
 * FileManagerEntries makes for the same program path.
 */
#include "filemanagerentries.h"
#include "settingtable.h"
#include "unit_conf.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using Morvide::FileManagerEntries;

class TestConfigDialog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder, so
        // each test starts with an empty one.
        m_dataHome = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dataHome->isValid());
        qputenv("XDG_DATA_HOME", m_dataHome->path().toUtf8());
    }

    // Text that cannot be read as a width leaves the last one in force, and is replaced by it once left.
    void drawingWidthKeepsTheLastReadableOne()
    {
        TConfigDlg config;
        QCOMPARE(config.outputSize().text(), QStringLiteral("20in"));
        QLineEdit *edit = config.outputSizeEdit();
        // The field's text comes from the setting table, so its default and the "20in" above have
        // to agree.
        QCOMPARE(edit->text(), Morvide::settingOf(u"size").defaultValue());
        edit->setText(QStringLiteral("210mm"));
        QCOMPARE(config.outputSize().text(), QStringLiteral("210mm"));
        // A number without a unit, as seen halfway through typing "21mm", is not taken as a width.
        edit->setText(QStringLiteral("21"));
        QCOMPARE(config.outputSize().text(), QStringLiteral("210mm"));
        // setText() does not emit this signal, so leaving the field is played by hand.
        emit edit->editingFinished();
        QCOMPARE(edit->text(), QStringLiteral("210mm"));
        edit->setText(QStringLiteral("source"));
        QVERIFY(config.outputSize().fromSource);
    }

    void addWritesTheEntriesForThisProgramAndRemoveDeletesThem()
    {
        TConfigDlg config;
        config.show();
        const FileManagerEntries entries(m_dataHome->path());
        // The dialog runs inside the test program, so that is the path the entries have to name.
        const QString program = QCoreApplication::applicationFilePath();

        QTest::mouseClick(button(config, "Button1"), Qt::LeftButton);
        QCOMPARE(read(entries.serviceMenuPath()), FileManagerEntries::serviceMenu(program));
        QCOMPARE(read(entries.nautilusScriptPath()), FileManagerEntries::script(program));
        QCOMPARE(read(entries.nemoScriptPath()), FileManagerEntries::script(program));
        QVERIFY(config.isVisible());

        QTest::mouseClick(button(config, "Button2"), Qt::LeftButton);
        QVERIFY(!QFile::exists(entries.serviceMenuPath()));
        QVERIFY(!QFile::exists(entries.nautilusScriptPath()));
        QVERIFY(!QFile::exists(entries.nemoScriptPath()));
        QVERIFY(config.isVisible());
    }

    // Nothing on Linux needs an administrator, so the texts say where the entries go instead.
    void textsSayWhatHappensOnLinuxAndFit()
    {
        TConfigDlg config;
        const auto *label1 = config.findChild<QLabel *>(QStringLiteral("Label1"));
        const auto *label2 = config.findChild<QLabel *>(QStringLiteral("Label2"));
        QCOMPARE(label1->text(), QStringLiteral("Add option to the file manager's context menu"));
        QVERIFY(label2->text().contains(QStringLiteral("your user account")));
        QVERIFY(!label2->text().contains(QStringLiteral("Administrator")));

        for (const QLabel *label : { label1, label2 }) {
            // Measured with the label's own wrapping; without the flag a wrapped text would count
            // as one long line and seem not to fit.
            const int wrap = label->wordWrap() ? Qt::TextWordWrap : 0;
            const QRect text = label->fontMetrics().boundingRect(label->contentsRect(), wrap, label->text());
            QVERIFY2(label->contentsRect().contains(text), qPrintable(label->text()));
            QVERIFY(config.rect().contains(label->geometry()));
        }
        QVERIFY(label1->geometry().bottom() < label2->geometry().top());
    }

private:
    static QPushButton *button(const TConfigDlg &config, const char *name)
    {
        return config.findChild<QPushButton *>(QString::fromLatin1(name));
    }

    static QString read(const QString &path)
    {
        QFile file(path);
        // A missing file reads as an empty string, which makes the comparison with the expected
        // text fail.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    std::unique_ptr<QTemporaryDir> m_dataHome;
};

QTEST_MAIN(TestConfigDialog)
#include "tst_configdialog.moc"
