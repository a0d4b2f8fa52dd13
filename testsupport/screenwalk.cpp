#include "testsupport/screenwalk.h"

#include <QGuiApplication>
#include <QScopeGuard>

#include "core/forms/windowskeys.h"
#include "core/product.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

namespace testsupport {

namespace {

QMap<QString, ScreenFactory> &screens()
{
    static QMap<QString, ScreenFactory> map;
    return map;
}

QString nameOf(const QWidget *widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

bool hasThai(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0E00 && c.unicode() <= 0x0E7F)
            return true;
    }
    return false;
}

QString plainText(QString text)
{
    return text.remove(QLatin1Char('&')).trimmed();
}

// Parts of Qt's own controls (the line edit of a combo, the editor of a grid cell, the
// buttons of a tab bar) are judged with the control they belong to.
bool insideAnotherControl(const QWidget *widget, const QWidget *window)
{
    if (widget->objectName().startsWith(QLatin1String("qt_")))
        return true;
    for (const QWidget *p = widget->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QTabBar *>(p) ||
            qobject_cast<const QCalendarWidget *>(p) || qobject_cast<const QLineEdit *>(p) ||
            p->objectName().startsWith(QLatin1String("qt_")))
            return true;
    }
    return false;
}

bool needsCaption(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        // A picture or an arrow speaks through its tooltip.
        const auto *tool = qobject_cast<const QToolButton *>(widget);
        const bool picture = !button->icon().isNull() || (tool && tool->arrowType() != Qt::NoArrow);
        return plainText(button->text()).isEmpty() && (!picture || button->toolTip().isEmpty());
    }
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) ||
           qobject_cast<const QAbstractItemView *>(widget) ||
           qobject_cast<const QAbstractSlider *>(widget);
}

// A grid whose column titles show says what it holds.
bool titledGrid(const QWidget *widget)
{
    const QHeaderView *header = nullptr;
    if (const auto *table = qobject_cast<const QTableView *>(widget))
        header = table->horizontalHeader();
    else if (const auto *tree = qobject_cast<const QTreeView *>(widget))
        header = tree->header();
    if (!header || header->isHidden() || !header->model())
        return false;
    for (int section = 0; section < header->count(); ++section) {
        if (!header->isSectionHidden(section) &&
            !header->model()->headerData(section, header->orientation()).toString().isEmpty())
            return true;
    }
    return false;
}

QRect rectIn(const QWidget *widget, const QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

bool visibleLabel(const QLabel *label, const QWidget *window)
{
    return label->isVisibleTo(window) && !plainText(label->text()).isEmpty();
}

// A label that names the control: its buddy, or a label just left of it on its line or
// just above it.
bool labelled(const QWidget *control, const QWidget *window, const QList<QLabel *> &labels)
{
    const QRect c = rectIn(control, window);
    for (const QLabel *label : labels) {
        if (!visibleLabel(label, window))
            continue;
        if (label->buddy() == control)
            return true;
        const QRect l = rectIn(label, window);
        const int verticalOverlap = qMin(l.bottom(), c.bottom()) - qMax(l.top(), c.top());
        const int horizontalOverlap = qMin(l.right(), c.right()) - qMax(l.left(), c.left());
        const bool leftOf = l.right() <= c.left() + 4 && c.left() - l.right() <= 80 &&
                            verticalOverlap >= qMin(l.height(), c.height()) / 2;
        const bool above = l.bottom() <= c.top() + 4 && c.top() - l.bottom() <= 12 &&
                           horizontalOverlap > 0 && l.left() >= c.left() - 24;
        if (leftOf || above)
            return true;
    }
    return false;
}

// The only captionless control of a titled group box is named by the title.
bool namedByGroup(const QWidget *control, const QWidget *window, const QList<QWidget *> &bare)
{
    for (const QWidget *p = control->parentWidget(); p && p != window; p = p->parentWidget()) {
        const auto *group = qobject_cast<const QGroupBox *>(p);
        if (!group)
            continue;
        if (plainText(group->title()).isEmpty())
            return false;
        int inGroup = 0;
        for (const QWidget *other : bare)
            inGroup += group->isAncestorOf(other) ? 1 : 0;
        return inGroup == 1;
    }
    return false;
}

// A caption in English: no Thai at all, or an English word in brackets after the Thai.
bool inEnglish(const QString &text)
{
    static const QRegularExpression latin(QStringLiteral("[A-Za-z].*[A-Za-z]"));
    static const QRegularExpression bracketed(QStringLiteral("\\(\\s*[A-Za-z]{3,}\\s*\\)"));
    return (!hasThai(text) && latin.match(text).hasMatch()) || bracketed.match(text).hasMatch();
}

// A field's name shown as it is in the table ("FarmName", "SubClass").
bool isFieldName(const QString &text)
{
    static const QRegularExpression camel(QStringLiteral("^[A-Z][a-z]{2,}(?:[A-Z][a-z]{2,})+$"));
    return camel.match(text.trimmed()).hasMatch();
}

void checkControls(QWidget &window, const QString &name, QStringList &problems)
{
    static const QRegularExpression rawName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]+$"));
    const QList<QLabel *> labels = window.findChildren<QLabel *>();
    QList<QWidget *> bare;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window) || insideAnotherControl(widget, &window))
            continue;
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            const QString text = plainText(button->text());
            if (inEnglish(text))
                problems << QStringLiteral("%1: button %2 says \"%3\" in English")
                                .arg(name, nameOf(widget), text);
        }
        if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
            const QString text = plainText(group->title());
            if (inEnglish(text))
                problems << QStringLiteral("%1: group %2 says \"%3\" in English")
                                .arg(name, nameOf(widget), text);
        }
        if (const auto *label = qobject_cast<const QLabel *>(widget);
            label && isFieldName(label->text()))
            problems << QStringLiteral("%1: label %2 shows the field name \"%3\"")
                            .arg(name, nameOf(widget), label->text());
        if (const auto *list = qobject_cast<const QAbstractItemView *>(widget);
            list && !qobject_cast<const QTableView *>(widget) && list->model()) {
            const QAbstractItemModel *model = list->model();
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
                const QString item = model->index(row, 0, list->rootIndex()).data().toString();
                if (isFieldName(item))
                    problems << QStringLiteral("%1: list %2 shows the field name \"%3\"")
                                    .arg(name, nameOf(widget), item);
            }
        }
        if (const auto *view = qobject_cast<const QTableView *>(widget)) {
            const QHeaderView *header = view->horizontalHeader();
            for (int section = 0;
                 header->isVisibleTo(&window) && header->model() && section < header->count();
                 ++section) {
                const QString title =
                    header->model()->headerData(section, Qt::Horizontal).toString();
                if (!header->isSectionHidden(section) && rawName.match(title).hasMatch())
                    problems << QStringLiteral("%1: grid %2 is headed by the field name \"%3\"")
                                    .arg(name, nameOf(widget), title);
            }
        }
        // A label narrower than its text shows a word cut off (once the window is laid out).
        if (const auto *label = qobject_cast<const QLabel *>(widget);
            label && label->isVisible() && !label->wordWrap() &&
            !plainText(label->text()).isEmpty() && label->textFormat() != Qt::RichText &&
            label->pixmap().isNull() && label->width() + 1 < label->sizeHint().width())
            problems << QStringLiteral("%1: label \"%2\" is cut off (%3 of %4 pixels)")
                            .arg(name, plainText(label->text()))
                            .arg(label->width())
                            .arg(label->sizeHint().width());
        if (needsCaption(widget) && !titledGrid(widget) && !labelled(widget, &window, labels))
            bare << widget;
    }
    for (const QWidget *widget : bare) {
        if (!namedByGroup(widget, &window, bare))
            problems << QStringLiteral("%1: %2 has no text and no label beside it")
                            .arg(name, nameOf(widget));
    }
}

void checkSize(QWidget &window, const QString &name, QStringList &problems)
{
    const QSize room(SmallestScreen.width(), SmallestScreen.height() - TitleAndTaskbarHeight);
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
    if (window.width() > room.width() || window.height() > room.height())
        problems << QStringLiteral("%1: opens %2 x %3, more than the %4 x %5 of a small screen")
                        .arg(name)
                        .arg(window.width())
                        .arg(window.height())
                        .arg(room.width())
                        .arg(room.height());
    if (smallest.width() > room.width() || smallest.height() > room.height())
        problems << QStringLiteral("%1: needs at least %2 x %3")
                        .arg(name)
                        .arg(smallest.width())
                        .arg(smallest.height());
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen && !screen->availableGeometry().contains(window.frameGeometry()))
        problems << QStringLiteral("%1: lies partly off the screen at %2, %3")
                        .arg(name)
                        .arg(window.frameGeometry().x())
                        .arg(window.frameGeometry().y());
}

// The control a focused part belongs to (the combo of its line edit, the grid of a cell
// editor); the outermost such control below the form.
QWidget *owningControl(QWidget *widget, const QWidget *form)
{
    QWidget *control = widget;
    for (QWidget *p = widget->parentWidget(); p && p != form; p = p->parentWidget()) {
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p) ||
            qobject_cast<QAbstractItemView *>(p) || qobject_cast<QCalendarWidget *>(p))
            control = p;
    }
    return control;
}

bool anyFocusable(QWidget &form)
{
    for (QWidget *w = form.nextInFocusChain(); w && w != &form; w = w->nextInFocusChain()) {
        if (w->window() == &form && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(&form))
            return true;
    }
    return false;
}

// Qt's own dialogs (file, colour, message) keep the field they choose.
bool qtsOwn(const QWidget &form)
{
    for (const char *dialog : {"QFileDialog", "QColorDialog", "QFontDialog", "QMessageBox",
                               "QInputDialog", "QProgressDialog", "QErrorMessage"}) {
        if (form.inherits(dialog))
            return true;
    }
    return false;
}

QWidget *firstInput(QWidget &form)
{
    for (QWidget *w = form.nextInFocusChain(); w && w != &form; w = w->nextInFocusChain()) {
        if (w->window() == &form && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(&form) && owningControl(w, &form) == w && core::IsField(w))
            return w;
    }
    return nullptr;
}

// Swallows the focus events of the control while the check takes its focus away and gives
// it back, so that the form's own reactions to leaving a field do not run.
class FocusEventsHeld : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    }
};

// The control painted with the focus and without it: the same picture means the user
// cannot see where the focus is.
bool focusShows(QWidget *focus, QWidget *control)
{
    // A push button with the focus is the one Enter presses: its default frame is the mark.
    if (const auto *button = qobject_cast<const QPushButton *>(control);
        button && button->isDefault())
        return true;
    // Read-only text marks the focus with a keyboard cursor, when it has one.
    if (const auto *text = qobject_cast<const QTextEdit *>(control); text && text->isReadOnly())
        return text->textInteractionFlags() & Qt::TextSelectableByKeyboard;
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(control);
        text && text->isReadOnly())
        return text->textInteractionFlags() & Qt::TextSelectableByKeyboard;
    // An empty grid has no cell to mark.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(control);
        view && (!view->model() || view->model()->rowCount(view->rootIndex()) == 0))
        return true;
    FocusEventsHeld held;
    focus->installEventFilter(&held);
    if (control != focus)
        control->installEventFilter(&held);
    const QImage focused = control->grab().toImage();
    focus->clearFocus();
    const QImage unfocused = control->grab().toImage();
    focus->setFocus(Qt::OtherFocusReason);
    return focused != unfocused;
}

bool isCancel(const QWidget *widget)
{
    const auto *button = qobject_cast<const QPushButton *>(widget);
    return button && plainText(button->text()) == QStringLiteral("ยกเลิก");
}

// Enter presses the button Tab reaches after the fields (or the default button): from a
// field it must never be the one that throws the entry away. The order is the one the
// window is built with, whichever of its buttons are enabled at the moment.
void checkEnterFromFields(QWidget &window, const QString &name, QStringList &problems)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->isVisibleTo(&window) && button->isDefault() && isCancel(button))
            problems << QStringLiteral("%1: Enter in a field presses %2 (ยกเลิก)")
                            .arg(name, nameOf(button));
    }
    for (QWidget *field : window.findChildren<QWidget *>()) {
        if (!field->isVisibleTo(&window) || !(field->focusPolicy() & Qt::TabFocus) ||
            insideAnotherControl(field, &window) || !core::IsField(field) ||
            qobject_cast<QAbstractItemView *>(field) || qobject_cast<QCheckBox *>(field) ||
            qobject_cast<QRadioButton *>(field))
            continue;
        for (QWidget *w = field->nextInFocusChain(); w && w != field; w = w->nextInFocusChain()) {
            if (w->window() != &window || !w->isVisibleTo(&window) ||
                !(w->focusPolicy() & Qt::TabFocus) || field->isAncestorOf(w) ||
                insideAnotherControl(w, &window))
                continue;
            if (core::IsField(w))
                break;
            if (qobject_cast<QPushButton *>(w)) {
                if (isCancel(w))
                    problems << QStringLiteral("%1: Tab from %2 reaches %3 (ยกเลิก) before any "
                                               "other button")
                                    .arg(name, nameOf(field), nameOf(w));
                break;
            }
        }
    }
}

} // namespace

ScreenFixture::~ScreenFixture() = default;

bool registerScreen(const QString &name, ScreenFactory factory)
{
    screens().insert(name, std::move(factory));
    return true;
}

QStringList registeredScreens()
{
    return screens().keys();
}

// Besides the layout, the keyboard's way out of the fields: Enter from a field (the default
// button, or the first button Tab reaches after the fields) never presses "ยกเลิก".
QStringList CheckScreen(QWidget &window, const QString &name)
{
    QStringList problems;
    checkSize(window, name, problems);
    // The desktop shows the program's name after the title: the title names it no more.
    if (ShownTitle(window).count(core::productName()) > 1)
        problems << name + QStringLiteral(": the title names the program twice: ") +
                        ShownTitle(window);
    checkControls(window, name, problems);
    checkEnterFromFields(window, name, problems);
    // Every page of every tab widget, in turn.
    for (QTabWidget *tabs : window.findChildren<QTabWidget *>()) {
        if (!tabs->isVisibleTo(&window))
            continue;
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (page == shown)
                continue;
            const bool enabled = tabs->isTabEnabled(page);
            tabs->setTabEnabled(page, true);
            tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            checkControls(window, name + QLatin1Char('/') + tabs->tabText(page), problems);
            checkEnterFromFields(window, name + QLatin1Char('/') + tabs->tabText(page), problems);
            tabs->setTabEnabled(page, enabled);
        }
        tabs->setCurrentIndex(shown);
    }
    problems.removeDuplicates();
    return problems;
}

QStringList CheckFocus(QWidget &form, const QString &name)
{
    QStringList problems;
    form.activateWindow();
    QCoreApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != &form)
        focus = form.focusWidget();
    if (!focus || focus->window() != &form) {
        if (anyFocusable(form))
            problems << name + QStringLiteral(": opens with the focus nowhere in it");
        return problems;
    }
    QWidget *control = owningControl(focus, &form);
    QWidget *first = firstInput(form);
    if (first && qtsOwn(form) && !core::IsField(control))
        problems << QStringLiteral("%1: opens with the focus on %2, not on a field")
                        .arg(name, nameOf(control));
    else if (first && !qtsOwn(form) && control != first)
        problems << QStringLiteral("%1: opens with the focus on %2, not on its first field %3")
                        .arg(name, nameOf(control), nameOf(first));
    if (control->focusPolicy() == Qt::NoFocus || !focusShows(focus, control))
        problems << QStringLiteral("%1: the focus on %2 does not show").arg(name, nameOf(control));
    return problems;
}

namespace {

// Shown as a user meets it; a dialog is shown, not run, so nothing waits on it.
void showForCheck(QWidget &window)
{
    if (auto *dialog = qobject_cast<QDialog *>(&window))
        dialog->setModal(false);
    window.show();
    QCoreApplication::processEvents();
}

} // namespace

QStringList CheckFocusOfForms(const std::vector<FocusForm> &forms)
{
    QStringList problems;
    for (const FocusForm &f : forms) {
        std::unique_ptr<QWidget> form = f.make();
        showForCheck(*form);
        problems << CheckFocus(*form, QString::fromLatin1(f.name));
        form->hide();
    }
    return problems;
}

QStringList WalkScreens(WalkChecks checks)
{
    QStringList problems;
    // As the main program runs: the desktop shows its name after every title.
    const QString display = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(core::productCaption());
    const auto restore = qScopeGuard([&] { QGuiApplication::setApplicationDisplayName(display); });
    for (auto it = screens().cbegin(); it != screens().cend(); ++it) {
        ScreenFixture fixture;
        std::unique_ptr<QWidget> window = it.value()(fixture);
        if (!window) {
            problems << it.key() + QStringLiteral(": could not be built");
            continue;
        }
        showForCheck(*window);
        if (checks == WalkChecks::LayoutAndFocus)
            problems << CheckFocus(*window, it.key());
        problems << CheckScreen(*window, it.key());
        window->close();
        window.reset();
        QCoreApplication::processEvents();
    }
    return problems;
}

bool SaveScreenshot(QWidget &widget, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    if (!QDir().mkpath(folder))
        return false;
    return widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString ShownTitle(const QWidget &window)
{
    QString shown = window.windowTitle();
    const QString display = QGuiApplication::applicationDisplayName();
    if (!display.isEmpty() && !shown.endsWith(display))
        shown += QStringLiteral(" — ") + display;
    return shown;
}

} // namespace testsupport
