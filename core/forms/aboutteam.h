#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QTextEdit;

namespace Ui {
class TAboutTeam;
}

namespace core {

// One member of the development team: the button's name and the text file shown for it
// (in the program folder).
struct TeamMember {
    QString name;
    QString fileName;
};

// The members as the installation lists them: "AboutTeam.ini" of the program folder,
// section "Members", one "name=file" line each, in order. Empty without the file.
QList<TeamMember> ReadTeamMembers(const QString &programpath);

// The team box: a button per member showing the member's text, and the thanks.
class TAboutTeam : public QDialog {
    Q_OBJECT
public:
    TAboutTeam(const QString &programpath, const QList<TeamMember> &members,
               QWidget *parent = nullptr);
    ~TAboutTeam() override;

    QList<QAbstractButton *> memberButtons() const;
    QLabel *pnTitle() const;
    QTextEdit *mmText() const;

    // Shows the member of the button with this Tag (1-based).
    void MemberButtonClick(int tag);
    void bbOthersClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showText(const QString &title, const QColor &color, const QString &fileName);

    std::unique_ptr<Ui::TAboutTeam> m_ui;
    QString m_programpath;
    QList<TeamMember> m_members;
    QButtonGroup *m_group = nullptr;
    bool m_activated = false;
};

// Creates the team box, shows it modally and frees it.
void ShowAboutTeam(const QString &programpath, QWidget *parent = nullptr);

} // namespace core
