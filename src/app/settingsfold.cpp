#include "settingsfold.h"

#include <QGridLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The rows start where the header's title does, right of its arrow, keep clear of the scroll bar, and leave a little
// room before the next fold's header.
constexpr int RowIndent = 20;
constexpr int RowEnd = 4;
constexpr int FoldEnd = 4;

} // namespace

SettingsFold::SettingsFold(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_header(new QToolButton(this))
{
    m_header->setObjectName(title + QStringLiteral("Fold"));
    m_header->setText(title);
    m_header->setCheckable(true);
    m_header->setChecked(true);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A title over its rows rather than a button: flat whether folded or not, marked when Tab reaches it.
    m_header->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 2px; }"
                                           "QToolButton:focus { background: palette(highlight);"
                                           " color: palette(highlighted-text); }"));
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);

    auto *body = new QWidget(this);
    m_rows = new QGridLayout(body);
    m_rows->setContentsMargins(RowIndent, 0, RowEnd, FoldEnd);
    m_rows->setColumnStretch(0, 1);
    connect(m_header, &QToolButton::toggled, this, [this, body](bool unfolded) {
        m_header->setArrowType(unfolded ? Qt::DownArrow : Qt::RightArrow);
        body->setVisible(unfolded);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(body);
}
