#include "unit_conf.h"

#include "ui_unit_conf.h"

#include "errorreport.h"
#include "screenplace.h"
#include "secondarywindow.h"
#include "settingtable.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>

#ifdef Q_OS_WIN
#include "contextmenu.h"
#include "win32registry.h"

#include <QDir>
#else
#include "filemanagerentries.h"
#endif

namespace {

#ifdef Q_OS_WIN

// A failed value write throws Morvide::Shell::RegistryError, which the handler hands to the error report.
void addContextMenuCommand()
{
    Morvide::Shell::Win32Registry registry;
    Morvide::Shell::addContextMenu(
        registry, QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdU16String());
}

void removeContextMenuCommand()
{
    Morvide::Shell::Win32Registry registry;
    Morvide::Shell::removeContextMenu(registry);
}

void showPlatformTexts(Ui::TConfigDlg &)
{ }

#else

void addContextMenuCommand()
{
    Morvide::FileManagerEntries().add(QCoreApplication::applicationFilePath());
}

void removeContextMenuCommand()
{
    Morvide::FileManagerEntries().remove();
}

// The entries go to the user's own folders: nothing needs an administrator, and running as one would write
// them into the administrator's folders instead.
void showPlatformTexts(Ui::TConfigDlg &ui)
{
    ui.Label1->setText(QStringLiteral("Add option to the file manager's context menu"));
    // Too wide for one line: it wraps within the width of the text below it.
    ui.Label1->setWordWrap(true);
    ui.Label1->resize(ui.Label2->width(), ui.Label1->heightForWidth(ui.Label2->width()));
    ui.Label2->setText(QStringLiteral("This applies to your user account only; no administrator is needed"));
}

#endif

} // namespace

TConfigDlg::TConfigDlg(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TConfigDlg>())
{
    ui->setupUi(this);
    showPlatformTexts(*ui);
    Morvide::makeFixedSecondaryWindow(this);
    Morvide::placeOnScreen(this, QPoint(708, 413));
    connect(ui->Button1, &QPushButton::clicked, this, &TConfigDlg::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TConfigDlg::Button2Click);
    // The width a trace has unless given another, first among those offered.
    ui->ComboBox1->insertItem(0, Morvide::settingOf(u"size").defaultValue());
    ui->ComboBox1->setCurrentIndex(0);
    connect(ui->ComboBox1, &QComboBox::editTextChanged, this, &TConfigDlg::readOutputSize);
    // Leaving text that cannot be read shows the width in force again.
    connect(ui->ComboBox1->lineEdit(), &QLineEdit::editingFinished, this,
        [this] { ui->ComboBox1->setEditText(m_outputSize.text()); });
}

QLineEdit *TConfigDlg::outputSizeEdit() const
{
    return ui->ComboBox1->lineEdit();
}

void TConfigDlg::readOutputSize(const QString &text)
{
    if (const auto size = Morvide::OutputSize::parse(text))
        m_outputSize = *size;
}

TConfigDlg::~TConfigDlg() = default;

void TConfigDlg::Button1Click()
{
    Morvide::reportingErrors(addContextMenuCommand);
}

void TConfigDlg::Button2Click()
{
    Morvide::reportingErrors(removeContextMenuCommand);
}
