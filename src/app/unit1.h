#pragma once

#include <QImage>
#include <QMainWindow>
#include <QStringList>

#include <memory>

class QFileDialog;
class QLabel;
class TBox;

namespace Ui {
class TForm1;
}

// The main window: toolbar, the settings column, the Before and After panes and the status bar. It holds
// the state that opening, tracing and saving share.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // programFolder is where the engine must lie; arguments are the command line without the program's name.
    TForm1(const QString &programFolder, const QStringList &arguments, QWidget *parent = nullptr);
    ~TForm1() override;

    // The dialogs that "Options" and "About" show; they are made after this window.
    void setDialogs(QWidget *configDlg, QWidget *aboutDlg);

    const QString &sourceFileName() const { return SourceFileName; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormCreate(const QString &programFolder);
    void FormShow();
    void FormResize();
    void FormDropFiles(const QStringList &fileNames);
    void SpeedButton2Click();
    void SpeedButton6Click();
    void SpeedButton4Click();

    void LoadImage(const QString &fileName);

    void setUpStatusBar();
    void setUpFileDialogs();

    std::unique_ptr<Ui::TForm1> ui;
    QLabel *StatusBar1Panel0 = nullptr;
    QLabel *StatusBar1Panel1 = nullptr;
    QFileDialog *OpenDialog1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;
    QWidget *ConfigDlg = nullptr;
    QWidget *AboutDlg = nullptr;
    const QStringList CommandLine;

    QString EnginePath;
    TBox *BeforeBox = nullptr;
    TBox *AfterBox = nullptr;
    QString SourceFileName;
    QImage SourceBitmap;
    QByteArray SvgData;
    qint32 SvgSize = 0;
    bool OpenPending = false;
    QString EngineArgs;
    qint32 TraceWidth = 0;
    qint32 TraceHeight = 0;
};
