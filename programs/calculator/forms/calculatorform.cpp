/*
 * Builds the calculator dialog around a CalcEngine: a top row with the memory mark and the pending
 * operation, a large display label, and a grid of buttons made from a table. Button clicks and
 * mapped key presses all go through press, which feeds the engine; refresh then copies its
 * display, pending text and memory state into the labels. Buttons never take focus, so keys reach
 * the dialog, where event claims them from shortcuts and keyPressEvent turns them into Keys
 * through calculatorKey.
 */
#include "programs/calculator/forms/calculatorform.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace calculator {

TCalculator::TCalculator(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TCalculator"));
    setWindowTitle(QStringLiteral("เครื่องคิดเลข"));
    // Non-modal, so the main window stays usable while the calculator is open.
    setModal(false);
    // The keys go to the window, never to a button: Enter is "=" wherever the mouse clicked.
    setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_memory = new QLabel(this);
    m_memory->setObjectName(QStringLiteral("MemoryLb"));
    m_memory->setToolTip(QStringLiteral("มีค่าในหน่วยความจำ"));
    // Wide enough for two M's, so showing "M" does not shift the pending label.
    m_memory->setMinimumWidth(m_memory->fontMetrics().horizontalAdvance(QStringLiteral("MM")));
    m_pending = new QLabel(this);
    m_pending->setObjectName(QStringLiteral("PendingLb"));
    m_pending->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(m_memory);
    top->addWidget(m_pending, 1);
    layout->addLayout(top);

    m_display = new QLabel(this);
    m_display->setObjectName(QStringLiteral("Display"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setFrameShape(QFrame::StyledPanel);
    m_display->setMinimumHeight(40);
    m_display->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = m_display->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_display->setFont(big);
    layout->addWidget(m_display);

    m_keys = new QGridLayout;
    layout->addLayout(m_keys);
    struct Pad {
        Key key;
        const char *name;
        const char *text;
        const char *tip;
        int row, column, span;
    };
    // Rows 0 to 4 by columns 0 to 4, each button one column wide; the copy button on row 5 spans
    // all five columns.
    static const Pad pads[] = {
        {Key::MemoryClear, "btMemoryClear", "ล้างจำ", "ล้างหน่วยความจำ (Ctrl+L)", 0, 0, 1},
        {Key::MemoryRecall, "btMemoryRecall", "เรียกจำ", "เรียกค่าจากหน่วยความจำ (Ctrl+R)", 0, 1, 1},
        {Key::MemoryAdd, "btMemoryAdd", "จำ +", "บวกค่าที่แสดงเข้าหน่วยความจำ (Ctrl+P)", 0, 2, 1},
        {Key::MemorySubtract, "btMemorySubtract", "จำ −", "ลบค่าที่แสดงออกจากหน่วยความจำ (Ctrl+Q)", 0,
         3, 1},
        {Key::Percent, "btPercent", "%", "ร้อยละ (%)", 0, 4, 1},
        {Key::Digit7, "bt7", "7", "", 1, 0, 1},
        {Key::Digit8, "bt8", "8", "", 1, 1, 1},
        {Key::Digit9, "bt9", "9", "", 1, 2, 1},
        {Key::Divide, "btDivide", "÷", "หาร (/)", 1, 3, 1},
        {Key::Backspace, "btBackspace", "←", "ลบตัวเลขตัวท้าย (Backspace)", 1, 4, 1},
        {Key::Digit4, "bt4", "4", "", 2, 0, 1},
        {Key::Digit5, "bt5", "5", "", 2, 1, 1},
        {Key::Digit6, "bt6", "6", "", 2, 2, 1},
        {Key::Multiply, "btMultiply", "×", "คูณ (*)", 2, 3, 1},
        {Key::ClearEntry, "btClearEntry", "ล้างตัวเลข", "ล้างตัวเลขที่กำลังป้อน (Delete)", 2, 4, 1},
        {Key::Digit1, "bt1", "1", "", 3, 0, 1},
        {Key::Digit2, "bt2", "2", "", 3, 1, 1},
        {Key::Digit3, "bt3", "3", "", 3, 2, 1},
        {Key::Subtract, "btSubtract", "−", "ลบ (-)", 3, 3, 1},
        {Key::Clear, "btClear", "ล้าง", "ล้างทั้งหมด (Esc)", 3, 4, 1},
        {Key::Digit0, "bt0", "0", "", 4, 0, 1},
        {Key::Point, "btPoint", ".", "จุดทศนิยม", 4, 1, 1},
        {Key::Sign, "btSign", "±", "กลับเครื่องหมาย (F9)", 4, 2, 1},
        {Key::Add, "btAdd", "+", "บวก (+)", 4, 3, 1},
        {Key::Equals, "btEquals", "=", "เท่ากับ (Enter)", 4, 4, 1},
    };
    for (const Pad &pad : pads) {
        QPushButton *button = addButton(QString::fromLatin1(pad.name), QString::fromUtf8(pad.text),
                                        QString::fromUtf8(pad.tip), pad.row, pad.column, pad.span);
        const Key key = pad.key;
        // The key is captured by value, one per button.
        connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
    }
    QPushButton *copy = addButton(QStringLiteral("btCopy"), QStringLiteral("คัดลอกผลลัพธ์"),
                                  QStringLiteral("คัดลอกตัวเลขที่แสดงไปวางที่อื่น (Ctrl+C)"), 5, 0, 5);
    connect(copy, &QPushButton::clicked, this, &TCalculator::copyResult);
    // Shows the engine's starting number before any key is pressed.
    refresh();
}

TCalculator::~TCalculator() = default;

QPushButton *TCalculator::addButton(const QString &name, const QString &text, const QString &tip,
                                    int row, int column, int columnSpan)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    // With no focus and no auto-default, no button takes Enter or the other keys; they reach
    // keyPressEvent.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setMinimumSize(64, 36);
    if (!tip.isEmpty())
        button->setToolTip(tip);
    m_keys->addWidget(button, row, column, 1, columnSpan);
    return button;
}

QString TCalculator::displayText() const
{
    return m_display->text();
}

void TCalculator::copyResult()
{
    const QString text = m_engine.copyText();
    // Nothing is copied after an error, so the clipboard keeps what it held.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void TCalculator::press(Key key)
{
    m_engine.press(key);
    refresh();
}

void TCalculator::refresh()
{
    m_display->setText(m_engine.display());
    m_pending->setText(m_engine.pending());
    // M while the memory holds anything but 0.
    m_memory->setText(m_engine.hasMemory() ? QStringLiteral("M") : QString());
}

namespace {

// The calculator key a key press stands for; none for keys the calculator leaves alone.
std::optional<Key> calculatorKey(const QKeyEvent &event)
{
    // Dropping the keypad flag makes keypad digits and signs count as plain keys.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    // Ctrl alone picks the memory keys; any other Ctrl key is left alone here.
    if (mods == Qt::ControlModifier) {
        switch (event.key()) {
        case Qt::Key_L:
            return Key::MemoryClear;
        case Qt::Key_R:
            return Key::MemoryRecall;
        case Qt::Key_P:
            return Key::MemoryAdd;
        case Qt::Key_Q:
            return Key::MemorySubtract;
        default:
            return std::nullopt;
        }
    }
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::Equals;
    case Qt::Key_Escape:
        return Key::Clear;
    case Qt::Key_Backspace:
        return Key::Backspace;
    case Qt::Key_Delete:
        return Key::ClearEntry;
    case Qt::Key_F9:
        return Key::Sign;
    default:
        // Shift stays allowed, so a shifted character such as "*" or "+" still maps; combinations
        // with Ctrl, Alt or Meta are not taken.
        if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return std::nullopt;
        // Only the first character of the typed text is mapped.
        return event.text().isEmpty() ? std::nullopt : KeyForChar(event.text().at(0));
    }
}

} // namespace

bool TCalculator::event(QEvent *event)
{
    // The calculator's keys are its own while it has the keyboard, also where the main
    // window gives the same key to a command (Ctrl+P, Ctrl+R, Ctrl+L).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver the key as a key press here instead of
        // triggering the shortcut; Copy is claimed too, so the calculator copies its own number.
        if (calculatorKey(*key) || key->matches(QKeySequence::Copy)) {
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

void TCalculator::keyPressEvent(QKeyEvent *event)
{
    // The platform's copy sequence copies the shown number.
    if (event->matches(QKeySequence::Copy)) {
        copyResult();
        return;
    }
    const std::optional<Key> key = calculatorKey(*event);
    if (!key) {
        // Unmapped keys go to QDialog; Escape never gets there, being mapped to Clear, so it does
        // not close the dialog.
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    press(*key);
}

void TCalculator::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the dialog each time it is shown, so typing works at once.
    setFocus(Qt::ActiveWindowFocusReason);
}

// Hiding keeps the window and its engine, so the next ShowCalculator brings back the same numbers
// and memory.
void TCalculator::reject()
{
    // Esc clears (keyPressEvent); the window's close button only hides it.
    hide();
}

} // namespace calculator
