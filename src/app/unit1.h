#pragma once

#include "sourcepicture.h"
#include "trace.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class QFileDialog;
class SaveAsDialog;
class SettingsColumn;
class SettingsWatch;
class TConfigDlg;
class QLabel;
class QTimer;
class PaneLink;
class TBox;

namespace Morvide {
class BackgroundJob;
class OpenJob;
class TraceJob;
} // namespace Morvide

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
    void setDialogs(TConfigDlg *configDlg, QWidget *aboutDlg);

    const QString &sourceFileName() const { return SourceFileName; }
    const QImage &sourceBitmap() const { return SourceBitmap; }
    // A picture file is being decoded; the window keeps its previous state until that has ended.
    bool isOpening() const;
    // The settings as the controls show them, typed text included, changing nothing.
    Morvide::TraceSettings settingsFromControls() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormCreate(const QString &programFolder);
    void FormShow();
    void FormResize();
    void FormDropFiles(const QStringList &fileNames);
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton6Click();
    void SpeedButton4Click();

    void LoadImage(const QString &fileName);
    void openingFinished();
    void showForAMoment(const QString &text);
    void openPicture(Morvide::SourcePicture picture, const QString &fileName);
    void pasteImage();
    void copySvg();
    void replaceBoxes();
    void traceFinished();
    void ExportWithEngine(const QString &fileName, const Morvide::TraceResult &drawing);
    void exportFinished(const QString &fileName);

    void updateSettingsHint();
    void liveTraceDue();

    // An opening, a trace or an export is running: what would interfere with it is disabled, and "Stop" is shown.
    bool isBusy() const;
    void rememberFocus();
    void stopWork();
    void updateControls();

    // Connects a signal to a handler whose failures go to the error report, caught at the handler's edge.
    template <typename Sender, typename Signal>
    void connectHandler(Sender *sender, Signal signal, void (TForm1::*handler)());

    void setUpShortcuts();
    void setUpSettingsWatch();
    void setUpStatusBar();
    void setUpFileDialogs();

    std::unique_ptr<Ui::TForm1> ui;
    QLabel *StatusBar1Panel0 = nullptr;
    QLabel *StatusBar1Panel1 = nullptr;
    QLabel *StatusBar1Panel2 = nullptr; // the zoom of the pane last used
    QLabel *pathsPanel = nullptr; // the drawing's paths, beside its size
    QFileDialog *OpenDialog1 = nullptr;
    SaveAsDialog *SaveDialog1 = nullptr;
    TConfigDlg *ConfigDlg = nullptr;
    QWidget *AboutDlg = nullptr;
    const QStringList CommandLine;

    QString EnginePath;
    TBox *BeforeBox = nullptr;
    TBox *AfterBox = nullptr;
    QString SourceFileName;
    QImage SourceBitmap;
    QImage SourceOpacity; // the opened picture's opacity, when it has transparency
    bool OpenPending = false;

    Morvide::TraceJob *traceJob = nullptr;
    Morvide::OpenJob *openJob = nullptr;
    QTimer *openingTicker = nullptr; // shows how far the opening has come
    SettingsWatch *settingsWatch = nullptr;
    SettingsColumn *settingsColumn = nullptr;
    PaneLink *paneLink = nullptr;
    // The drawing on screen as its trace gave it, which the core saves.
    Morvide::TraceResult lastResult;
    // The settings of the drawing on screen: exports use its picture, and the status bar says when the controls
    // have moved away from them.
    Morvide::TraceSettings ResultSettings;
    QPointer<QWidget> focusBeforeRun;
    std::unique_ptr<Morvide::BackgroundJob> exportJob;
    // Whether the stored result was traced from the picture now open; saving is allowed only then.
    bool resultMatchesSource = false;
};
