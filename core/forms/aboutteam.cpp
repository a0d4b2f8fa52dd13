/*
 * Shows the about-the-team dialog. ReadTeamMembers turns the [Members] section of the program
 * folder's team file into pairs of a name and a text file. TAboutTeam builds one checkable button
 * per member in an exclusive group. Clicking a member, or the dialog's first show, loads that
 * member's file through showText. The thanks button unchecks every member and shows the thanks
 * file instead.
 */
#include "core/forms/aboutteam.h"

#include "core/codec.h"
#include "core/global.h"
#include "core/inifile.h"
#include "core/forms/maincommands.h"

#include "ui_aboutteam.h"

#include <QButtonGroup>
#include <QFile>
#include <QToolButton>

namespace core {

namespace {

const QString TeamFileName = QStringLiteral("AboutTeam.ini");
const QString MembersSection = QStringLiteral("Members");
const QString ThanksFileName = QStringLiteral("Thanks.txt");

} // namespace

QList<TeamMember> ReadTeamMembers(const QString &programpath)
{
    const QString folder = Global::WithSeparator(programpath);
    const IniFile ini(Global::ResolveFile(folder, TeamFileName));
    QList<TeamMember> members;
    // Each key of the section is a member's name and its value is the file holding that member's
    // text, taken in the section's order.
    for (const QString &name : ini.ReadSection(MembersSection))
        members.append({name, ini.ReadString(MembersSection, name)});
    return members;
}

TAboutTeam::TAboutTeam(const QString &programpath, const QList<TeamMember> &members,
                       QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TAboutTeam>()),
      m_programpath(Global::WithSeparator(programpath)), m_members(members)
{
    m_ui->setupUi(this);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    for (int i = 0; i < m_members.size(); ++i) {
        auto *button = new QToolButton(m_ui->pnMembers);
        button->setObjectName(QStringLiteral("Member%1").arg(i + 1));
        button->setText(m_members.at(i).name);
        button->setToolTip(m_members.at(i).name);
        button->setCheckable(true);
        m_ui->MembersLayout->addWidget(button);
        // Ids start at 1 to match MemberButtonClick's tags: button i + 1 stands for m_members[i].
        m_group->addButton(button, i + 1); // the Tag
    }
    m_ui->MembersLayout->addStretch();
    connect(m_group, &QButtonGroup::idClicked, this, &TAboutTeam::MemberButtonClick);
    connect(m_ui->bbOthers, &QPushButton::clicked, this, &TAboutTeam::bbOthersClick);
    connect(m_ui->bbDone, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutTeam::~TAboutTeam() = default;

QList<QAbstractButton *> TAboutTeam::memberButtons() const
{
    return m_group->buttons();
}

QLabel *TAboutTeam::pnTitle() const
{
    return m_ui->pnTitle;
}

QTextEdit *TAboutTeam::mmText() const
{
    return m_ui->mmText;
}

void TAboutTeam::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs again each time the dialog is shown again; the flag limits the automatic
    // first selection to the first show.
    if (m_activated)
        return;
    m_activated = true;
    // With no members there is no button 1, and the text box stays empty.
    if (QAbstractButton *first = m_group->button(1)) {
        first->setChecked(true);
        MemberButtonClick(1);
    }
}

void TAboutTeam::showText(const QString &title, const QColor &color, const QString &fileName)
{
    m_ui->pnTitle->setText(title);
    m_ui->pnTitle->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(color.name()));
    m_ui->mmText->clear();
    m_ui->mmText->setStyleSheet(QStringLiteral("QTextEdit { color: %1; }").arg(color.name()));
    QFile file(Global::ResolveFile(m_programpath, fileName));
    // The file is read as UTF-8 when valid and otherwise as Windows-874. A file that cannot be
    // opened shows a not-found line with its name.
    if (file.open(QIODevice::ReadOnly))
        m_ui->mmText->setPlainText(decodeTextFile(file.readAll()));
    else
        m_ui->mmText->setPlainText(QStringLiteral("ไม่พบไฟล์ ") + fileName);
    m_ui->bbDone->setFocus();
}

void TAboutTeam::MemberButtonClick(int tag)
{
    // Ids outside the member list are ignored.
    if (tag < 1 || tag > m_members.size())
        return;
    const TeamMember &member = m_members.at(tag - 1);
    showText(QStringLiteral("ประวัติ : ") + member.name, QColor(Qt::darkBlue), member.fileName);
}

void TAboutTeam::bbOthersClick()
{
    // An exclusive group will not leave its checked button unchecked, so exclusivity is turned off
    // to clear every button, then turned back on.
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(true);
    showText(QStringLiteral("ขอขอบพระคุณผู้ให้การสนับสนุน ดังรายนามต่อไปนี้"), QColor(128, 0, 128),
             ThanksFileName);
}

void ShowAboutTeam(const QString &programpath, QWidget *parent)
{
    TAboutTeam box(programpath, ReadTeamMembers(programpath), parent);
    MainCommands::ExecModal(box);
}

} // namespace core
