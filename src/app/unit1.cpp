#include "unit1.h"

#include "ui_unit1.h"

#include "engineargs.h"
#include "messageboxes.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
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
    move(460, 263);
    ui->UpDown3->setAssociate(ui->Edit3);
    ui->UpDown2->setAssociate(ui->Edit2);
    ui->UpDown5->setAssociate(ui->Edit5);
    ui->Splitter1->handle(1)->setCursor(Qt::SizeVerCursor);
    setUpStatusBar();
    setUpFileDialogs();
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(ui->SpeedButton6, &QToolButton::clicked, this, &TForm1::SpeedButton6Click);
    connect(ui->SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    FormCreate(programFolder);
}

TForm1::~TForm1() = default;

void TForm1::setDialogs(QWidget *configDlg, QWidget *aboutDlg)
{
    ConfigDlg = configDlg;
    AboutDlg = aboutDlg;
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormShow();
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    FormDropFiles(files);
}

void TForm1::FormCreate(const QString &programFolder)
{
    EnginePath = Morvide::enginePathIn(programFolder);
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

// Decoding the file into SourceBitmap and filling the panes come with the image box; until then the file is
// only recorded.
void TForm1::LoadImage(const QString &fileName)
{
    SourceFileName = fileName;
}

void TForm1::setUpStatusBar()
{
    StatusBar1Panel0 = new QLabel(ui->StatusBar1);
    StatusBar1Panel0->setObjectName(QStringLiteral("StatusBar1Panel0"));
    StatusBar1Panel0->setFixedWidth(300);
    StatusBar1Panel1 = new QLabel(ui->StatusBar1);
    StatusBar1Panel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
    StatusBar1Panel1->setMinimumWidth(50);
    ui->StatusBar1->addWidget(StatusBar1Panel0);
    ui->StatusBar1->addWidget(StatusBar1Panel1, 1);
}

void TForm1::setUpFileDialogs()
{
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setNameFilters({
        QStringLiteral("All supported (*.png *.bmp *.gif *.jpe *.jpeg *.jpg)"),
        QStringLiteral("PNG image (*.png)"),
        QStringLiteral("JPEG image (*.jpg *.jpe *.jpeg)"),
        QStringLiteral("GIF image (*.gif)"),
        QStringLiteral("BMP image (*.bmp)"),
    });

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setDefaultSuffix(QStringLiteral("svg"));
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setNameFilters({
        QStringLiteral("SVG Image (*.svg)"),
        QStringLiteral("SVG Compressed (*.svgz)"),
        QStringLiteral("PDF Document (*.pdf)"),
        QStringLiteral("EPS Image (*.eps)"),
        QStringLiteral("PS Image (*.ps)"),
        QStringLiteral("DXF Image (*.dxf)"),
        QStringLiteral("GeoJSON Image (*.geojson)"),
        QStringLiteral("GimpPath (*.gimppath)"),
        QStringLiteral("XFIG Image (*.xfig)"),
        QStringLiteral("PGM Image (*.pgm)"),
    });
}
