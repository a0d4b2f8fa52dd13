#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace core {
class TjxEdit;
}

// Builds the option controls of a report form into a form's option
// area: radio groups, edits and lists under their Thai captions, each with the Tag its
// form's exit handler dispatches on. Leaving a control for another one of the form calls
// the handler with that Tag (a control's own check runs first).
namespace reporting {

class OptionKit : public QObject {
    Q_OBJECT
public:
    using ExitHandler = std::function<void(int tag)>;

    OptionKit(QWidget *form, QVBoxLayout *area, ExitHandler onExit);

    // A group box of radio buttons; the button group's ids are the item indexes.
    QButtonGroup *Radio(const QString &name, const QString &caption, const QStringList &items,
                        int tag, const QString &hint = QString());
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
    // Watches a control for exits.
    void Watch(QWidget *control, int tag);
    // The label of the last control made.
    QLabel *LastLabel() const { return m_lastLabel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *label(const QString &text);

    QWidget *m_form;
    QVBoxLayout *m_area;
    ExitHandler m_onExit;
    QLabel *m_lastLabel = nullptr;
};

} // namespace reporting
