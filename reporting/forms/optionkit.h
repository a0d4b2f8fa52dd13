#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace core {
class TjxEdit;
}

// Builds the option controls of a report form into a form's option
// area: radio groups, edits and lists with their Thai captions (above them in a column, or
// beside them as form rows), each with the Tag its form's exit handler dispatches on.
// Leaving a control for another one of the form calls the handler with that Tag (a
// control's own check runs first); a radio group can instead call it on each choice.
namespace reporting {

class OptionKit : public QObject {
    Q_OBJECT
public:
    using ExitHandler = std::function<void(int tag)>;

    // Captions above their controls in `area`.
    OptionKit(QWidget *form, QVBoxLayout *area, ExitHandler onExit);
    // Captions beside their controls, one row of `rows` each.
    OptionKit(QWidget *form, QFormLayout *rows, ExitHandler onExit);

    // When a radio group's handler runs: on leaving the group, or on each item chosen.
    enum class RadioExit { Leaving, Choosing };
    // A group box of radio buttons; the button group's ids are the item indexes. The group is
    // named `groupName`, or `name` + "Group" when none is given.
    QButtonGroup *Radio(const QString &name, const QString &caption, const QStringList &items,
                        int tag, const QString &hint = QString(),
                        RadioExit exit = RadioExit::Leaving,
                        const QString &groupName = QString());
    // An edit under its label; at most `maxLength` characters.
    core::TjxEdit *Edit(const QString &name, const QString &label, int tag,
                        const QString &hint = QString(), int maxLength = 20);
    // A drop-down list under its label.
    QComboBox *Combo(const QString &name, const QString &label, int tag,
                     const QString &hint = QString());
    // One place whose control changes with a choice, under a label whose text changes too.
    QStackedWidget *Place(const QString &labelName, QLabel **label);
    // Adds a control made elsewhere to a place; its exits reach the handler with `tag`.
    void AddToPlace(QStackedWidget *place, QWidget *control, const QString &name, int tag,
                    const QString &hint = QString());
    // Where the caption of a control made elsewhere goes: where this kit puts captions, or
    // above it with the control across the whole row (a grid among form rows).
    enum class CaptionAt { Kit, Above };
    // Places a control made by the caller under its caption, with its name and hint. The kit
    // does not watch it: the caller runs its checks (Watch makes it the kit's).
    QLabel *Put(QWidget *control, const QString &name, const QString &caption,
                const QString &hint = QString(), CaptionAt at = CaptionAt::Kit);
    // Watches a control for exits.
    void Watch(QWidget *control, int tag);
    // The tag this kit gave a control (a watched one, a radio box); 0 for any other.
    static int TagOf(const QObject *control);
    // The label of the last control made.
    QLabel *LastLabel() const { return m_lastLabel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *label(const QString &text);
    // A caption and its control, or a control alone, where this kit puts them.
    void place(QLabel *caption, QWidget *control);
    void placeWhole(QWidget *control);

    QWidget *m_form;
    QVBoxLayout *m_area = nullptr;
    QFormLayout *m_rows = nullptr;
    ExitHandler m_onExit;
    QLabel *m_lastLabel = nullptr;
};

} // namespace reporting
