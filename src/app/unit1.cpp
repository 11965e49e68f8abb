#include "unit1.h"

#include "ui_unit1.h"

#include "backgroundjob.h"
#include "engineargs.h"
#include "error.h"
#include "errorreport.h"
#include "imagebox.h"
#include "lateclickguard.h"
#include "messageboxes.h"
#include "openjob.h"
#include "panelink.h"
#include "pictureopening.h"
#include "saveasdialog.h"
#include "saving.h"
#include "screenplace.h"
#include "settingscolumn.h"
#include "settingswatch.h"
#include "svgpreview.h"
#include "tracejob.h"
#include "unit_conf.h"
#include "updown.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

namespace {

QStringList droppedFiles(const QMimeData *data)
{
    QStringList files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

// A box below the pane's title bar, taking all the room the title leaves.
TBox *newBoxIn(QWidget *pane)
{
    auto *box = new TBox(pane);
    qobject_cast<QBoxLayout *>(pane->layout())->addWidget(box, 1);
    box->show();
    return box;
}

// Each key presses the button as a click does, while the button is enabled; its tooltip names the keys.
void addShortcuts(QWidget *window, QAbstractButton *button, const QList<QKeySequence> &keys)
{
    QStringList names;
    for (const QKeySequence &key : keys) {
        auto *shortcut = new QShortcut(key, window);
        // click() does nothing while the button is disabled.
        QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
        names << key.toString(QKeySequence::NativeText);
    }
    button->setToolTip(QStringLiteral("%1 (%2)").arg(button->text(), names.join(QStringLiteral(", "))));
}

// As morvide-trace warns of it, naming the settings that decide what counts as ink here; short enough to be read
// whole beside the drawing's size in a window of the first size.
QString emptyDrawingHint(const Morvide::TraceSettings &settings, bool hasTransparency)
{
    QStringList helping = settings.inColour() ? QStringList { QStringLiteral("Background") }
                                              : QStringList { QStringLiteral("Threshold"), QStringLiteral("Invert") };
    if (hasTransparency)
        helping << QStringLiteral("Shape from transparency");
    const QString last = helping.takeLast();
    return QStringLiteral("Empty drawing: no ink (see %1 and %2)").arg(helping.join(QStringLiteral(", ")), last);
}

void showModeless(QWidget *dialog)
{
    if (!dialog)
        return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace

TForm1::TForm1(const QString &programFolder, const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::TForm1>())
    , CommandLine(arguments)
{
    ui->setupUi(this);
    Morvide::placeOnScreen(this, QPoint(460, 263));
    settingsColumn = new SettingsColumn(this, ui->SettingsScroll, ui->CheckBox3);
    ui->Splitter1->handle(1)->setCursor(Qt::SizeVerCursor);
    setUpStatusBar();
    setUpFileDialogs();
    connectHandler(ui->SpeedButton2, &QToolButton::clicked, &TForm1::SpeedButton2Click);
    connectHandler(ui->SpeedButton3, &QToolButton::clicked, &TForm1::SpeedButton3Click);
    connectHandler(ui->SpeedButton5, &QToolButton::clicked, &TForm1::SpeedButton5Click);
    connectHandler(ui->SpeedButton7, &QToolButton::clicked, &TForm1::SpeedButton7Click);
    connectHandler(ui->SpeedButton8, &QToolButton::clicked, &TForm1::SpeedButton8Click);
    connectHandler(ui->SpeedButton6, &QToolButton::clicked, &TForm1::SpeedButton6Click);
    connectHandler(ui->SpeedButton4, &QToolButton::clicked, &TForm1::SpeedButton4Click);
    setUpShortcuts();
    setUpSettingsWatch();
    // The second click of a double click on "Start!" would land on "Stop", which appears under the pointer.
    new LateClickGuard(ui->SpeedButton8);
    // When "Stop" goes, "Start!" moves into its place: a click meant for Stop that arrives just after would start
    // the next run.
    new LateClickGuard(ui->SpeedButton7, ui->SpeedButton8, QEvent::Hide);
    FormCreate(programFolder);
    updateControls();
}

TForm1::~TForm1()
{
    // The up-downs watch their edit boxes' events; they let go before the boxes are destroyed.
    for (UpDown *upDown : findChildren<UpDown *>())
        upDown->setAssociate(nullptr);
}

template <typename Sender, typename Signal>
void TForm1::connectHandler(Sender *sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this, [this, handler] { Morvide::reportingErrors([&] { (this->*handler)(); }); });
}

void TForm1::setDialogs(TConfigDlg *configDlg, QWidget *aboutDlg)
{
    ConfigDlg = configDlg;
    if (configDlg)
        settingsWatch->watch(configDlg->outputSizeEdit());
    AboutDlg = aboutDlg;
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    Morvide::reportingErrors([this] { FormShow(); });
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The engine is stopped and its temporary files removed before the window goes.
    Morvide::reportingErrors([this] { stopWork(); });
    QMainWindow::closeEvent(event);
}

// A drop is always taken as a copy: a source that offers to move the file must never be told it was moved.
void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (isBusy() || droppedFiles(event->mimeData()).isEmpty() || !(event->possibleActions() & Qt::CopyAction))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (isBusy() || files.isEmpty() || !(event->possibleActions() & Qt::CopyAction))
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Morvide::reportingErrors([&] { FormDropFiles(files); });
}

void TForm1::FormCreate(const QString &programFolder)
{
    EnginePath = Morvide::enginePathIn(programFolder);
    traceJob = new Morvide::TraceJob(EnginePath, this);
    connectHandler(traceJob, &Morvide::TraceJob::finished, &TForm1::traceFinished);
    openJob = new Morvide::OpenJob(this);
    connectHandler(openJob, &Morvide::OpenJob::finished, &TForm1::openingFinished);
    openingTicker = new QTimer(this);
    openingTicker->setInterval(100);
    connect(openingTicker, &QTimer::timeout, this, &TForm1::updateSettingsHint);
    // A directory of the engine's name does not count; a link to a file does.
    if (!QFileInfo(EnginePath).isFile()) {
        MessageBoxes::current().showMessage(QStringLiteral("RevodurEvozivi.exe not found"));
        // The event loop does not run yet: the window still shows once, then the program ends.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
    OpenPending = true;
}

void TForm1::FormShow()
{
    if (!OpenPending)
        return;
    if (!CommandLine.isEmpty())
        LoadImage(CommandLine.constFirst());
    OpenPending = false;
}

void TForm1::FormResize()
{
    // A window that is not shown yet lays out its children after its own resize: lay out the image area now.
    ui->centralwidget->layout()->activate();
    ui->Body->layout()->activate();
    const int height = ui->Panel3->height();
    const int half = height / 2;
    ui->Splitter1->setSizes({ half, height - ui->Splitter1->handleWidth() - half });
}

void TForm1::FormDropFiles(const QStringList &fileNames)
{
    LoadImage(fileNames.constFirst());
}

void TForm1::SpeedButton2Click()
{
    if (OpenDialog1->exec() == QDialog::Accepted)
        LoadImage(OpenDialog1->selectedFiles().constFirst());
}

void TForm1::SpeedButton6Click()
{
    showModeless(ConfigDlg);
}

void TForm1::SpeedButton4Click()
{
    showModeless(AboutDlg);
}

void TForm1::SpeedButton7Click()
{
    settingsColumn->takeTypedNumbers();
    const Morvide::TraceSettings settings = settingsFromControls();
    rememberFocus();
    traceJob->start(Morvide::SourcePicture { SourceBitmap, SourceOpacity }, settings);
    updateControls();
}

Morvide::TraceSettings TForm1::settingsFromControls() const
{
    Morvide::TraceSettings settings;
    settingsColumn->applyTo(settings);
    if (ConfigDlg)
        settings.outputSize = ConfigDlg->outputSize();
    return settings;
}

// Said in the first panel while a picture is being opened, while the drawing on screen was traced with other
// settings than those shown, and while it is empty.
void TForm1::updateSettingsHint()
{
    QString hint;
    if (openJob->isRunning()) {
        const int percent = openJob->percentDone();
        hint = QStringLiteral("Opening %1...").arg(QFileInfo(openJob->fileName()).fileName());
        if (percent > 0)
            hint += QStringLiteral(" %1%").arg(percent);
    } else if (resultMatchesSource && settingsFromControls() != ResultSettings) {
        hint = ui->CheckBox3->isChecked() ? QStringLiteral("Settings changed: tracing again soon")
                                          : QStringLiteral("Settings changed: press Start! to apply");
    } else if (resultMatchesSource && lastResult.paths == 0) {
        hint = emptyDrawingHint(ResultSettings, !SourceOpacity.isNull());
    }
    StatusBar1Panel0->setText(hint);
}

// Traces again with the settings shown, unless that drawing is on screen or on its way already.
void TForm1::liveTraceDue()
{
    if (!ui->CheckBox3->isChecked() || SourceBitmap.isNull() || (exportJob && exportJob->isRunning())
        || openJob->isRunning())
        return;
    const Morvide::TraceSettings settings = settingsFromControls();
    if (traceJob->isRunning() ? settings == traceJob->settings() : resultMatchesSource && settings == ResultSettings)
        return;
    SpeedButton7Click();
}

void TForm1::SpeedButton8Click()
{
    stopWork();
    updateControls();
}

// The run or the export ends as if it had not been started, so the previous result or file stays.
void TForm1::stopWork()
{
    openJob->cancel();
    traceJob->cancel();
    if (exportJob)
        exportJob->cancel();
}

void TForm1::SpeedButton3Click()
{
    try {
        Morvide::quickSave(SourceFileName, lastResult.svgData);
        SaveDialog1->rememberWritten(Morvide::quickSaveTarget(SourceFileName));
    } catch (const Morvide::Error &) {
        MessageBoxes::current().showMessage(QStringLiteral("Could not save"));
    }
}

// A format the drawing cannot be saved as is refused in a plain message; failures go to the error report.
void TForm1::SpeedButton5Click()
{
    const QString name = SaveDialog1->chooseName(SourceFileName, lastResult);
    if (name.isEmpty())
        return;
    Morvide::refuseUnsuitableFormat(name, lastResult);
    switch (Morvide::saveFormatFor(name)) {
    case Morvide::SaveFormat::Svg:
        Morvide::writeSvg(name, lastResult.svgData);
        break;
    case Morvide::SaveFormat::Svgz:
        Morvide::writeSvgz(name, lastResult.svgData);
        break;
    case Morvide::SaveFormat::Engine:
        ExportWithEngine(name, lastResult);
        return;
    }
    SaveDialog1->rememberWritten(name);
}

// Runs like a trace: in the background, with "Stop" shown, and reported when it has ended.
void TForm1::ExportWithEngine(const QString &fileName, const Morvide::TraceResult &drawing)
{
    const QImage source
        = Morvide::SourcePicture { SourceBitmap, SourceOpacity }.forTrace(ResultSettings.shapeFromTransparency);
    exportJob = std::make_unique<Morvide::BackgroundJob>(
        [fileName, enginePath = EnginePath, source, drawing](const std::atomic<bool> &cancel) {
            Morvide::exportWithEngine(fileName, enginePath, source, drawing, &cancel);
        });
    connect(exportJob.get(), &Morvide::BackgroundJob::finished, this,
        [this, fileName] { Morvide::reportingErrors([&] { exportFinished(fileName); }); });
    rememberFocus();
    exportJob->start();
    updateControls();
}

void TForm1::exportFinished(const QString &fileName)
{
    updateControls();
    exportJob->rethrowError();
    SaveDialog1->rememberWritten(fileName);
}

// Decoded on a worker: a picture of hundreds of megapixels takes seconds, and the window answers meanwhile.
void TForm1::LoadImage(const QString &fileName)
{
    rememberFocus();
    openJob->start(fileName);
    openingTicker->start();
    updateControls();
}

// A file that cannot be read as a picture changes nothing; the first panel says why for a moment.
void TForm1::openingFinished()
{
    updateControls();
    try {
        openJob->rethrowError();
    } catch (const Morvide::Error &error) {
        showForAMoment(
            QStringLiteral("Could not open %1: %2").arg(QFileInfo(openJob->fileName()).fileName(), error.message()));
        return;
    }
    openPicture(openJob->takePicture(), openJob->fileName());
}

bool TForm1::isOpening() const
{
    return openJob->isRunning();
}

// Then the first panel goes back to what it says otherwise, unless something else was said meanwhile.
void TForm1::showForAMoment(const QString &text)
{
    constexpr int MomentMilliseconds = 6000;
    StatusBar1Panel0->setText(text);
    QTimer::singleShot(MomentMilliseconds, this, [this, text] {
        if (StatusBar1Panel0->text() == text)
            updateSettingsHint();
    });
}

// A picture without a file name (pasted) has nowhere to be quick-saved.
void TForm1::openPicture(Morvide::SourcePicture picture, const QString &fileName)
{
    SourceBitmap = std::move(picture.picture);
    SourceOpacity = std::move(picture.opacity);
    SourceFileName = fileName;
    resultMatchesSource = false;
    SaveDialog1->forgetWritten();
    if (SourceOpacity.isNull())
        settingsColumn->showFlag(Morvide::settingOf(u"shape-from-transparency"), false);
    replaceBoxes();
    // The size and paths described the drawing that has just left the After pane.
    StatusBar1Panel1->clear();
    pathsPanel->clear();
    updateControls();
    // With "Live" ticked a picture is traced as it opens, as a change of a setting would trace it.
    liveTraceDue();
}

// An image on the clipboard opens like a file; so does a file copied in a file manager.
void TForm1::pasteImage()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (isBusy() || !data)
        return;
    if (data->hasImage()) {
        Morvide::SourcePicture picture = Morvide::sourcePicture(qvariant_cast<QImage>(data->imageData()));
        if (!picture.picture.isNull())
            openPicture(std::move(picture), QString());
        return;
    }
    const QStringList files = droppedFiles(data);
    if (!files.isEmpty())
        LoadImage(files.constFirst());
}

// The drawing goes to other programs as SVG, and as its text for editors.
void TForm1::copySvg()
{
    if (!resultMatchesSource)
        return;
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/svg+xml"), lastResult.svgData);
    data->setText(QString::fromUtf8(lastResult.svgData));
    QGuiApplication::clipboard()->setMimeData(data);
}

void TForm1::replaceBoxes()
{
    delete BeforeBox;
    delete AfterBox;
    BeforeBox = newBoxIn(ui->Panel4);
    BeforeBox->SetPicture(SourceBitmap, SourceOpacity);
    // Fitting needs the box's final size.
    ui->Panel4->layout()->activate();
    BeforeBox->FitToWindow();
    AfterBox = newBoxIn(ui->Panel5);
    paneLink->setBoxes(BeforeBox, AfterBox);
}

// The run's results are taken on together, and only when it has completed: a failed run leaves all of the
// previous result in place.
void TForm1::traceFinished()
{
    updateControls();
    traceJob->rethrowError();
    lastResult = traceJob->result();
    StatusBar1Panel1->setText(Morvide::svgSizeText(lastResult.svgData.size()));
    pathsPanel->setText(lastResult.strokes ? Morvide::strokeCountText(lastResult.paths, lastResult.strokeMetres)
                                           : Morvide::pathCountText(lastResult.paths));
    // With "Live" ticked, a new drawing of the picture on screen keeps the zoom and place the user is judging it
    // at; the first drawing of a picture is fitted to the pane.
    const bool keepView = resultMatchesSource && ui->CheckBox3->isChecked();
    AfterBox->SetPicture(traceJob->preview());
    AfterBox->SetDrawing(lastResult.svgData);
    if (!keepView)
        AfterBox->FitToWindow();
    ResultSettings = traceJob->settings();
    resultMatchesSource = true;
    updateControls();
}

void TForm1::rememberFocus()
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        focusBeforeRun = focused;
}

bool TForm1::isBusy() const
{
    return openJob->isRunning() || traceJob->isRunning() || (exportJob && exportJob->isRunning());
}

void TForm1::updateControls()
{
    const bool busy = isBusy();
    const bool exporting = exportJob && exportJob->isRunning();
    // With "Live" ticked the settings stay open during a trace: a change starts the next one.
    const bool settingsOpen = !exporting && (!busy || ui->CheckBox3->isChecked());
    ui->SpeedButton2->setEnabled(!busy);
    ui->SpeedButton7->setEnabled(!busy && !SourceBitmap.isNull());
    ui->SpeedButton3->setEnabled(!busy && resultMatchesSource && !SourceFileName.isEmpty());
    ui->SpeedButton5->setEnabled(!busy && resultMatchesSource);
    ui->SpeedButton8->setVisible(busy);
    settingsColumn->updateEnabled(settingsOpen, settingsFromControls(), !SourceOpacity.isNull());
    ui->CheckBox3->setEnabled(!exporting);
    if (!openJob->isRunning())
        openingTicker->stop();
    updateSettingsHint();
    if (busy) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
        // The controls that were disabled meanwhile lost the focus: it goes back, for the next value and F5.
        if (focusBeforeRun && focusBeforeRun->isEnabled() && focusBeforeRun->isVisible())
            focusBeforeRun->setFocus();
        focusBeforeRun = nullptr;
    }
}

void TForm1::setUpShortcuts()
{
    addShortcuts(this, ui->SpeedButton2, { QKeySequence(Qt::CTRL | Qt::Key_O) });
    addShortcuts(this, ui->SpeedButton3, { QKeySequence(Qt::CTRL | Qt::Key_S) });
    addShortcuts(this, ui->SpeedButton5, { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) });
    addShortcuts(this, ui->SpeedButton7, { QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_Return) });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_0), this), &QShortcut::activated, paneLink,
        &PaneLink::fitLastUsed);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_1), this), &QShortcut::activated, paneLink,
        &PaneLink::showLastUsedAtFullSize);
    // A focused edit box keeps these keys for its own text.
    connectHandler(new QShortcut(QKeySequence::Paste, this), &QShortcut::activated, &TForm1::pasteImage);
    connectHandler(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, &TForm1::copySvg);
}

void TForm1::setUpSettingsWatch()
{
    settingsWatch = new SettingsWatch(ui->CheckBox3, this);
    settingsWatch->watch(settingsColumn, &SettingsColumn::changed);
    settingsWatch->watch(ui->CheckBox3);
    // Each setting may decide whether others apply.
    connectHandler(settingsColumn, &SettingsColumn::changed, &TForm1::updateControls);
    connectHandler(settingsWatch, &SettingsWatch::changed, &TForm1::updateSettingsHint);
    connectHandler(settingsWatch, &SettingsWatch::rested, &TForm1::liveTraceDue);
    // Ticking "Live" during a run opens the settings at once.
    connectHandler(ui->CheckBox3, &QAbstractButton::toggled, &TForm1::updateControls);
}

void TForm1::setUpStatusBar()
{
    StatusBar1Panel0 = new QLabel(ui->StatusBar1);
    StatusBar1Panel0->setObjectName(QStringLiteral("StatusBar1Panel0"));
    // 300 wide, and wider while a message needs more, so that it is read whole.
    StatusBar1Panel0->setMinimumWidth(300);
    StatusBar1Panel1 = new QLabel(ui->StatusBar1);
    StatusBar1Panel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
    StatusBar1Panel1->setMinimumWidth(50);
    pathsPanel = new QLabel(ui->StatusBar1);
    pathsPanel->setObjectName(QStringLiteral("PathsPanel"));
    ui->StatusBar1->addWidget(StatusBar1Panel0);
    ui->StatusBar1->addWidget(StatusBar1Panel1);
    ui->StatusBar1->addWidget(pathsPanel, 1);
    StatusBar1Panel2 = new QLabel(ui->StatusBar1);
    StatusBar1Panel2->setObjectName(QStringLiteral("StatusBar1Panel2"));
    auto *linkPanes = new QCheckBox(QStringLiteral("Link panes"), ui->StatusBar1);
    linkPanes->setObjectName(QStringLiteral("CheckBox4"));
    ui->StatusBar1->addPermanentWidget(StatusBar1Panel2);
    ui->StatusBar1->addPermanentWidget(linkPanes);
    paneLink = new PaneLink(linkPanes, StatusBar1Panel2, this);
}

void TForm1::setUpFileDialogs()
{
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    // Every picture the installed image plugins read; scanners write TIFF.
    const QStringList suffixes = Morvide::pictureSuffixes();
    QStringList filters = {
        QStringLiteral("All supported (*.%1)").arg(suffixes.join(QStringLiteral(" *."))),
        QStringLiteral("PNG image (*.png)"),
        QStringLiteral("JPEG image (*.jpg *.jpe *.jpeg)"),
        QStringLiteral("GIF image (*.gif)"),
        QStringLiteral("BMP image (*.bmp)"),
    };
    if (suffixes.contains(QStringLiteral("tiff")))
        filters << QStringLiteral("TIFF image (*.tif *.tiff)");
    if (suffixes.contains(QStringLiteral("webp")))
        filters << QStringLiteral("WebP image (*.webp)");
    OpenDialog1->setNameFilters(filters);

    SaveDialog1 = new SaveAsDialog(this);
}
